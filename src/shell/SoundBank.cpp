#include "shell/SoundBank.h"

#include <future>

#include <string>

#include "shell/SoundSynth.h"

namespace farm {

SoundBank::SoundBank() {
    for (int i = 0; i < kAudioCount; ++i)
        effects_[static_cast<std::size_t>(i)] = std::make_shared<eng::AudioClip>(
            "effect" + std::to_string(i), SoundSynth::Effect(static_cast<Audio>(i)));
    // The loop takes most of the start to make: it is made on a worker thread and starts playing when
    // it is there, so the first frame does not wait for it.
    music_ = std::make_shared<eng::AudioClip>(
        "music", std::async(std::launch::async, [] { return SoundSynth::Music(); }));
}

}  // namespace farm
