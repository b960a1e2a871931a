#include "shell/SoundBank.h"

#include <string>

#include "shell/SoundSynth.h"

namespace farm {

SoundBank::SoundBank() {
    for (int i = 0; i < kAudioCount; ++i)
        effects_[static_cast<std::size_t>(i)] = std::make_shared<eng::AudioClip>(
            "effect" + std::to_string(i), SoundSynth::Effect(static_cast<Audio>(i)));
    music_ = std::make_shared<eng::AudioClip>("music", SoundSynth::Music());
}

}  // namespace farm
