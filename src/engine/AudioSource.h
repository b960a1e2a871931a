#pragma once

#include <memory>

#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace eng {

/// Plays one clip on a channel of its own, from the start at each Play.
class AudioSource : public Component {
  public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnStart = false;

    void Register() override;
    void Restore() override;
    void OnDestroyed() override;
    /// Starts a loop asked for while its clip was still being made, once it is there.
    void Update(float dt) override;

    void Play();
    void Stop();
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    /// Whether its channel is playing now (never without a device).
    bool Playing() const;
    /// Number of Play calls, for tests and dumps (counted even without a device).
    int PlayCount() const { return playCount_; }

  private:
    int channel_ = -1;
    float volume_ = 1.f;
    int playCount_ = 0;
    bool loopWaiting_ = false;  // Play found the clip not made yet
};

}  // namespace eng
