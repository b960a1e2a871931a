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

    void Play();
    void Stop();
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    /// Number of Play calls, for tests and dumps (counted even without a device).
    int PlayCount() const { return playCount_; }

  private:
    int channel_ = -1;
    float volume_ = 1.f;
    int playCount_ = 0;
};

}  // namespace eng
