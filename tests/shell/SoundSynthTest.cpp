/*
 * Measures the synthesised effects and music as raw samples: length, peak, edges, loudness and the
 * jump at the music's loop point. The samples are 16-bit stereo with left and right interleaved,
 * so frame f sits at 2 * f and 2 * f + 1, and the helpers rely on that layout. Effects are
 * rendered anew in each test, while the music is rendered once and shared.
 */
#include "shell/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace farm {
namespace {

constexpr int kRate = SoundSynth::kSampleRate;

// Looks at both channels together. The result is an int because -32768 has a magnitude of 32768,
// which int16_t cannot hold; an empty clip gives 0.
int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

/// Largest step between neighbouring frames of one channel over frames [from, to).
int LargestStep(const std::vector<int16_t>& samples, std::size_t channel, std::size_t from, std::size_t to) {
    int step = 0;
    // Starts one frame in, as each frame is compared with the one before it. A range of fewer than
    // two frames gives 0.
    for (std::size_t f = from + 1; f < to; ++f) {
        step = std::max(step, std::abs(samples[2 * f + channel] - samples[2 * (f - 1) + channel]));
    }
    return step;
}

/// Root-mean-square level of the left channel over frames [from, from + count).
double Rms(const std::vector<int16_t>& samples, std::size_t from, std::size_t count) {
    double sum = 0.0;
    for (std::size_t f = from; f < from + count; ++f) {
        const double v = samples[2 * f];
        sum += v * v;
    }
    // The count must not be zero, and the range must lie inside the clip.
    return std::sqrt(sum / static_cast<double>(count));
}

TEST(SoundSynthTest, EveryEffectIsShortUnclippedAndSilentAtItsEdges) {
    constexpr int kNearSilence = 328;  // 1% of full scale
    for (int i = 0; i < kAudioCount; ++i) {
        SCOPED_TRACE(i);
        const std::vector<int16_t> effect = SoundSynth::Effect(static_cast<Audio>(i));
        // Two whole frames at least: the edge loop below reads four samples from each end, and a
        // shorter clip would be read out of bounds. ASSERT stops the test before that.
        ASSERT_GE(effect.size(), 4u);
        ASSERT_EQ(effect.size() % 2, 0u);
        const std::size_t frames = effect.size() / 2;
        EXPECT_LT(frames, static_cast<std::size_t>(kRate * 3 / 2));

        const int peak = Peak(effect);
        EXPECT_LT(peak, 32767);
        // A quarter of full scale, 8191, is the least an effect's peak must exceed.
        EXPECT_GT(peak, 32767 / 4) << "too quiet to be heard over the music";

        // Four samples are the first two frames, left and right, and likewise the last two. An
        // effect that starts or stops away from zero would click.
        for (std::size_t s : {0u, 1u, 2u, 3u}) {
            EXPECT_LT(std::abs(effect[s]), kNearSilence) << "start sample " << s;
            EXPECT_LT(std::abs(effect[effect.size() - 1 - s]), kNearSilence) << "end sample " << s;
        }
    }
}

TEST(SoundSynthTest, EffectsAreRepeatableAndEachIsItsOwnSound) {
    std::vector<std::vector<int16_t>> effects;
    for (int i = 0; i < kAudioCount; ++i) {
        effects.push_back(SoundSynth::Effect(static_cast<Audio>(i)));
        // Rendered a second time and compared sample by sample, so no state or randomness may
        // carry over from one call to the next.
        EXPECT_EQ(effects.back(), SoundSynth::Effect(static_cast<Audio>(i))) << i;
    }
    for (int a = 0; a < kAudioCount; ++a) {
        // Starting at a + 1 takes each pair once and leaves out comparing an effect with itself.
        for (int b = a + 1; b < kAudioCount; ++b) {
            EXPECT_NE(effects[static_cast<std::size_t>(a)], effects[static_cast<std::size_t>(b)])
                << a << " " << b;
        }
    }
}

// Renders the minute of music once for the whole suite. The tests see it only through a const
// reference, so none can change it for the next, and it is valid only between the suite's set-up
// and tear-down.
class SoundSynthMusicTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { music_ = new std::vector<int16_t>(SoundSynth::Music()); }
    static void TearDownTestSuite() {
        delete music_;
        music_ = nullptr;
    }
    static const std::vector<int16_t>& Music() { return *music_; }

  private:
    static std::vector<int16_t>* music_;
};

std::vector<int16_t>* SoundSynthMusicTest::music_ = nullptr;

TEST_F(SoundSynthMusicTest, LastsAMinuteOrMoreOfStereo) {
    ASSERT_EQ(Music().size() % 2, 0u);
    // Halved for the two channels before dividing by the rate, which counts frames.
    const double seconds = static_cast<double>(Music().size() / 2) / kRate;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 75.0);
}

TEST_F(SoundSynthMusicTest, SitsAudiblyBelowEveryEffect) {
    const int peak = Peak(Music());
    EXPECT_GT(peak, 32767 / 16);
    for (int i = 0; i < kAudioCount; ++i) {
        // Checked against each effect in turn, so the quietest one sets the limit for the music.
        EXPECT_LT(peak, Peak(SoundSynth::Effect(static_cast<Audio>(i)))) << i;
    }
}

TEST_F(SoundSynthMusicTest, WrapsAroundWithoutASeam) {
    // Compared with the steepest step in the 50 ms either side of the loop point: a note cut off at the
    // end, or missing its tail at the start, jumps far more than the waveform ever moves on its own.
    const std::vector<int16_t>& music = Music();
    const std::size_t frames = music.size() / 2;
    const std::size_t window = kRate / 20;
    constexpr int kTolerance = 4;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        // Looping plays the first frame straight after the last, so this difference is the step
        // heard at the wrap, for one channel.
        const int seam = std::abs(music[channel] - music[2 * (frames - 1) + channel]);
        // The larger step of the two windows is taken, so a lively passage on either side allows
        // an equally steep seam.
        const int nearby = std::max(LargestStep(music, channel, 0, window),
                                    LargestStep(music, channel, frames - window, frames));
        EXPECT_LE(seam, nearby + kTolerance);
        EXPECT_LE(seam, LargestStep(music, channel, 0, frames) + kTolerance);
    }
}

TEST_F(SoundSynthMusicTest, KeepsPlayingThroughTheLoopPoint) {
    // Notes that fade out before the end, or only begin after the start, leave an audible dip there.
    const std::vector<int16_t>& music = Music();
    const std::size_t frames = music.size() / 2;
    // A hundredth of a second, 10 ms: short enough that a dip right at the edge is not averaged
    // away by the notes around it.
    const std::size_t window = kRate / 100;
    const double overall = Rms(music, 0, frames);
    // Each edge must keep more than a fifth of the whole piece's level. The limit is relative, so
    // changing the overall volume does not upset it.
    EXPECT_GT(Rms(music, frames - window, window), overall / 5);
    EXPECT_GT(Rms(music, 0, window), overall / 5);
}

}  // namespace
}  // namespace farm
