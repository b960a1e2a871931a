#pragma once

#include "core/Audio.h"
#include "engine/Ref.h"

namespace farm {

/// Sound effects as the farm core plays them; the sound manager answers.
class Sounds {
  public:
    /// The live sound manager, or none.
    inline static eng::Ref<Sounds> ins;

    virtual ~Sounds() = default;
    virtual void PlayAudio(Audio audio) = 0;
};

/// Plays a sound effect when there is a sound manager.
inline void PlaySound(Audio audio) {
    if (Sounds::ins)
        Sounds::ins->PlayAudio(audio);
}

}  // namespace farm
