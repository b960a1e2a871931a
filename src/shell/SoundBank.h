#pragma once

#include <array>
#include <future>
#include <memory>

#include "core/Audio.h"
#include "engine/AudioClip.h"

namespace farm {

/// The game's synthesised clips, made once per process and shared by every audio manager.
class SoundBank {
  public:
    /// Starts making the ten effects and the music loop in the background.
    SoundBank();
    std::shared_ptr<eng::AudioClip> Effect(Audio which) const { return effects_[static_cast<int>(which)]; }
    std::shared_ptr<eng::AudioClip> Music() const { return music_; }

  private:
    std::array<std::shared_ptr<eng::AudioClip>, kAudioCount> effects_;
    std::shared_ptr<eng::AudioClip> music_;
    std::future<void> makingEffects_;  // the effects' worker; the bank waits for it when destroyed
};

}  // namespace farm
