#include "shell/SoundBank.h"

#include <string>
#include <utility>
#include <vector>

#include "shell/SoundSynth.h"

namespace farm {

SoundBank::SoundBank() {
    // Nothing is made on the starting thread, so the first frame waits for no sound: the effects are made
    // on one worker (a few milliseconds, done before the scene is built and long before a player can
    // tap), the loop on another (it takes most of the start) and starts playing when it is there. An
    // effect asked for before its samples are there is skipped.
    std::vector<std::promise<std::vector<std::int16_t>>> effects(kAudioCount);
    for (int i = 0; i < kAudioCount; ++i)
        effects_[static_cast<std::size_t>(i)] = std::make_shared<eng::AudioClip>(
            "effect" + std::to_string(i), effects[static_cast<std::size_t>(i)].get_future());
    makingEffects_ = std::async(std::launch::async, [made = std::move(effects)]() mutable {
        // The farm's own scene plays this one as it opens: it is made first.
        const auto first = static_cast<std::size_t>(Audio::StartGame);
        made[first].set_value(SoundSynth::Effect(Audio::StartGame));
        for (std::size_t i = 0; i < made.size(); ++i)
            if (i != first)
                made[i].set_value(SoundSynth::Effect(static_cast<Audio>(i)));
    });
    music_ = std::make_shared<eng::AudioClip>(
        "music", std::async(std::launch::async, [] { return SoundSynth::Music(); }));
}

}  // namespace farm
