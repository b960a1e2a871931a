#pragma once

#include <cstddef>
#include <vector>

#include "core/Audio.h"
#include "core/Sounds.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Ref.h"

namespace farm {

/// Background music and one source per sound effect; one switch turns all sound on or off, saved under
/// "StatusAudio". Survives scene loads.
class ManagerAudio : public eng::Component, public Sounds {
  public:
    static eng::Ref<ManagerAudio> ins;

    eng::Ref<eng::AudioSource> Music;
    std::vector<eng::Ref<eng::AudioSource>> Sound;  ///< indexed by Audio
    bool blSilent = false;

    void Register() override;
    void Restore() override;

    void PlayAudio(Audio audio) override;
    void ChangeAudio();
    bool CheckAudio() const { return blSilent; }
    /// Effects played since the last call (the latest kKeptPlayed), for the harness's dump.
    std::vector<Audio> TakePlayed();
    /// Normal play never takes the list, so it keeps only this many.
    static constexpr std::size_t kKeptPlayed = 256;

  private:
    void InitData();
    void SetAllVolumes(float volume);
    std::vector<Audio> played_;
};

}  // namespace farm
