#include <gtest/gtest.h>

#include "engine/AudioSystem.h"
#include "shell/SoundBank.h"
#include "shell/SoundSynth.h"

namespace farm {
namespace {

// The bank makes every clip off the starting thread; each arrives whole, as the synthesiser renders it.
TEST(SoundBankTest, EveryEffectArrivesFromTheBackgroundAsRendered) {
    SoundBank bank;
    for (int i = 0; i < kAudioCount; ++i) {
        const auto which = static_cast<Audio>(i);
        const double seconds =
            static_cast<double>(SoundSynth::Effect(which).size()) / 2.0 / eng::AudioSystem::kSampleRate;
        EXPECT_GT(seconds, 0.0);
        EXPECT_DOUBLE_EQ(bank.Effect(which)->Seconds(), seconds) << "effect " << i;
        EXPECT_TRUE(bank.Effect(which)->Ready());
    }
}

}  // namespace
}  // namespace farm
