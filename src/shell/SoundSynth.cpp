/*
 * Builds the effects and the music loop by summing decaying sine partials into a float stereo
 * buffer and then converting it to 16-bit samples. Data flows one way: a recipe creates a Mix, Add
 * and AddNoise sum sounds into it, and ToPcm rescales the finished sum to a set peak, so gains
 * inside a recipe matter only relative to each other. Effects use one-shot buffers, which shorten
 * a note that would overrun; the music uses looping buffers, which wrap it to the start. Renders
 * share no state except the sine table, which is built on first use and only read afterwards.
 */
#include "shell/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>

namespace farm {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = SoundSynth::kSampleRate;
constexpr double kPhaseUnit = 4294967296.0;  // one full cycle of a 32-bit phase accumulator

/// Interpolated sine lookup: the tune needs tens of millions of oscillator steps at start-up.
class SineTable {
  public:
    // Fills one entry past the full cycle, so that interpolating from the last index, 2047, can
    // still read its right-hand neighbour.
    SineTable() {
        for (int i = 0; i <= kSize; ++i) {
            values_[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * i / kSize));
        }
    }

    // The top 11 bits of the phase pick the entry and the low 21 bits blend towards the next one.
    // A quarter cycle, 0x40000000, gives index 512 with no fraction, which is sin(pi/2) = 1.
    float operator()(uint32_t phase) const {
        const uint32_t index = phase >> kFracBits;
        const float frac = static_cast<float>(phase & kFracMask) * kFracScale;
        const float a = values_[index];
        return a + (values_[index + 1] - a) * frac;
    }

  private:
    static constexpr int kBits = 11;
    static constexpr int kSize = 1 << kBits;
    static constexpr int kFracBits = 32 - kBits;
    static constexpr uint32_t kFracMask = (1u << kFracBits) - 1;
    static constexpr float kFracScale = 1.0f / static_cast<float>(1u << kFracBits);
    std::array<float, kSize + 1> values_{};
};

// The function-local static is initialised exactly once even if two threads arrive together, so
// renders on different threads can share the table.
const SineTable& Sine() {
    static const SineTable table;
    return table;
}

/// Small fixed-seed generator, so noise and sparkles are identical on every run and platform.
class Noise {
  public:
    // The seed must not be zero: the shifts and XORs below would keep a zero state at zero for
    // good.
    explicit Noise(uint32_t seed) : state_(seed) {}

    /// Uniform in [0, 1).
    double Uniform() {
        // The three shift-and-XOR steps are the whole generator. Changing a shift or their order
        // changes every sound that draws from it.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / kPhaseUnit;
    }

    /// Uniform in [-1, 1).
    float Signed() { return static_cast<float>(Uniform() * 2.0 - 1.0); }

  private:
    uint32_t state_;
};

// Equal temperament: 12 steps double the frequency. Note 69 gives 440 Hz, 81 gives 880 Hz and 60
// about 261.6 Hz.
double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

/// One sine component of a timbre; `decay` is the time in seconds to fall to 1/e, 0 holds.
struct Partial {
    double ratio;
    double gain;
    double decay;
};

// In the tables whose partials decay, the higher ones die sooner than the first, so a note starts
// bright and mellows. Partials with decay 0 keep their level and leave the shaping to the note's
// attack and release.
constexpr Partial kWood[] = {{1.0, 1.0, 0.010}, {2.76, 0.45, 0.005}, {5.4, 0.12, 0.003}};
constexpr Partial kTick[] = {{1.0, 1.0, 0.005}, {2.3, 0.3, 0.003}};
constexpr Partial kPop[] = {{1.0, 1.0, 0.045}, {2.0, 0.12, 0.02}};
constexpr Partial kChime[] = {{1.0, 1.0, 0.32}, {2.0, 0.3, 0.16}, {3.0, 0.1, 0.08}, {4.2, 0.05, 0.04}};
constexpr Partial kBlip[] = {{1.0, 1.0, 0.0}, {2.0, 0.12, 0.04}};
constexpr Partial kSoft[] = {{1.0, 1.0, 0.35}, {2.0, 0.1, 0.15}, {3.0, 0.06, 0.1}};
constexpr Partial kHorn[] = {{1.0, 1.0, 1.2}, {2.0, 0.45, 0.6}, {3.0, 0.22, 0.35}, {4.0, 0.1, 0.2}};
constexpr Partial kSparkle[] = {{1.0, 1.0, 0.07}, {2.0, 0.18, 0.03}};
constexpr Partial kMarimba[] = {{1.0, 1.0, 0.55}, {4.0, 0.2, 0.06}, {10.0, 0.04, 0.02}};
constexpr Partial kPad[] = {{1.0, 1.0, 0.0}, {2.0, 0.16, 0.0}, {3.0, 0.05, 0.0}};
constexpr Partial kBass[] = {{1.0, 1.0, 1.0}, {2.0, 0.3, 0.35}, {3.0, 0.08, 0.15}};
// Size of the oscillator array in Add, equal to the longest table above. Partials beyond it would
// be silently dropped, so raise it along with any longer table.
constexpr std::size_t kMaxPartials = 4;

/// One note: a timbre under a linear attack and release, optionally gliding in pitch.
struct Tone {
    double freq = 440.0;
    double length = 0.5;    ///< seconds, release included
    double attack = 0.005;  ///< seconds
    double release = 0.05;  ///< seconds
    double gain = 1.0;
    double pan = 0.0;    ///< -1 left .. 1 right
    double glide = 1.0;  ///< pitch factor reached at the end of the note
    std::span<const Partial> partials;
};

/// Float stereo mix buffer. A looping buffer wraps writes past its end round to its start.
class Mix {
  public:
    // Two floats per frame, left then right, all starting at silence because every write adds to
    // what is there.
    Mix(std::size_t frames, bool loop) : data_(frames * 2, 0.0f), loop_(loop) {}

    // Rounds to the nearest frame: 0.18 s becomes 7938.
    static std::size_t Frames(double seconds) {
        return static_cast<std::size_t>(std::lround(seconds * kRate));
    }

    std::size_t Frames() const { return data_.size() / 2; }
    std::vector<float>& Data() { return data_; }

    // Sums one note into the buffer from frame `start`, leaving earlier notes in place. Each
    // partial has its own oscillator; the envelope, gain and pan are applied to their sum.
    void Add(std::size_t start, const Tone& tone) {
        const std::size_t frames = Frames();
        std::size_t length = Frames(tone.length);
        if (!loop_) {
            // The shortened length also drives the release ramp below. A 22050-frame note started
            // 10000 frames before the end plays 10000 frames and still finishes at zero instead of
            // being chopped.
            length = start < frames ? std::min(length, frames - start) : 0;
        }
        // Must come before the glide step, which divides by the length. It also stops a note that
        // starts past the end of a one-shot buffer, which the modulo below would otherwise move to
        // the front.
        if (length == 0) {
            return;
        }
        struct Osc {
            uint32_t phase;
            uint32_t step;
            double baseStep;
            float amp;
            float fall;
        };
        std::array<Osc, kMaxPartials> osc{};
        const std::size_t count = std::min(tone.partials.size(), kMaxPartials);
        for (std::size_t p = 0; p < count; ++p) {
            const Partial& part = tone.partials[p];
            // Per-sample multiplier that reaches 1/e after `decay` seconds: for 0.010 s that is
            // 441 samples. Decay 0 is handled apart to avoid dividing by zero.
            const double fall = part.decay > 0.0 ? std::exp(-1.0 / (part.decay * kRate)) : 1.0;
            // Fraction of a cycle per sample, in units of 2^-32 cycle: 440 Hz gives about 42.85
            // million. Unsigned overflow of the phase is the wrap to the next cycle, so no range
            // check is needed.
            const double step = tone.freq * part.ratio / kRate * kPhaseUnit;
            osc[p] = {0, static_cast<uint32_t>(step), step, static_cast<float>(part.gain),
                      static_cast<float>(fall)};
        }
        // Pitch glides in small steps: cheap, and far too fine to hear.
        constexpr std::size_t kGlideBlock = 64;
        const bool gliding = tone.glide != 1.0;
        // Factor for one 64-frame block, chosen so that the product over the whole note comes to
        // `glide`. For 0.45 over 7938 frames there are 124 steps, which take 540 Hz down to about
        // 243 Hz.
        const double glideStep =
            std::pow(tone.glide, static_cast<double>(kGlideBlock) / static_cast<double>(length));
        double pitch = 1.0;
        // At least one frame, so a zero attack or release does not divide by zero.
        const float attackStep = 1.0f / static_cast<float>(std::max<std::size_t>(1, Frames(tone.attack)));
        const float releaseStep = 1.0f / static_cast<float>(std::max<std::size_t>(1, Frames(tone.release)));
        // Equal-power panning: -1..1 maps to 0..90 degrees, and cosine and sine give the two
        // sides. Centre gives each side about 0.707, so loudness stays even as a sound moves
        // across.
        const double angle = (std::clamp(tone.pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
        const float left = static_cast<float>(tone.gain * std::cos(angle));
        const float right = static_cast<float>(tone.gain * std::sin(angle));
        const SineTable& sine = Sine();

        std::size_t index = start % frames;
        for (std::size_t i = 0; i < length; ++i) {
            // Ramps end exactly at zero so no note can click in or out.
            float env = std::min(1.0f, static_cast<float>(i) * attackStep);
            // The two ramps multiply, so if attack and release overlap the note never reaches full
            // level.
            env *= std::min(1.0f, static_cast<float>(length - 1 - i) * releaseStep);
            if (gliding && i % kGlideBlock == 0 && i > 0) {
                pitch *= glideStep;
                for (std::size_t p = 0; p < count; ++p) {
                    // Starts from the unrounded base step each time, so truncation does not build
                    // up. The phase is left alone, which keeps the waveform continuous across the
                    // change.
                    osc[p].step = static_cast<uint32_t>(osc[p].baseStep * pitch);
                }
            }
            float sum = 0.0f;
            for (std::size_t p = 0; p < count; ++p) {
                Osc& o = osc[p];
                sum += o.amp * sine(o.phase);
                o.phase += o.step;
                o.amp *= o.fall;
            }
            sum *= env;
            data_[2 * index] += sum * left;
            data_[2 * index + 1] += sum * right;
            // Reached mid-note only in a looping buffer; a one-shot note was already shortened to
            // end here at the latest.
            if (++index == frames) {
                index = 0;
            }
        }
    }

    /// Adds a looping mix whose length divides this one's, repeated end to end.
    void AddRepeated(const Mix& cycle) {
        // Counted in floats, not frames. It is always even, so left samples stay on the left in
        // every repeat.
        const std::size_t period = cycle.data_.size();
        for (std::size_t i = 0; i < data_.size(); ++i) {
            data_[i] += cycle.data_[i % period];
        }
    }

    /// High-passed noise burst with an exponential decay, for the grain of ticks.
    void AddNoise(std::size_t start, double length, double decay, double gain, uint32_t seed) {
        // Noise is cut at the buffer's end even when the mix loops, and a start past the end
        // leaves zero frames.
        const std::size_t frames = std::min(Frames(length), Frames() - std::min(start, Frames()));
        Noise noise(seed);
        const float fall = static_cast<float>(std::exp(-1.0 / (decay * kRate)));
        // Ramp of 23 samples, about half a millisecond, used at both ends of the burst. The added
        // one keeps the divisor above zero.
        const float attack = static_cast<float>(Frames(0.0005) + 1);
        float amp = static_cast<float>(gain);
        float low = 0.0f;
        for (std::size_t i = 0; i < frames; ++i) {
            const float white = noise.Signed();
            // `low` follows the noise by a quarter of the gap per sample, making a simple
            // low-pass. Subtracting it from the noise leaves the high part.
            low += 0.25f * (white - low);
            const float env = std::min(1.0f, static_cast<float>(i) / attack) *
                              std::min(1.0f, static_cast<float>(frames - 1 - i) / attack);
            const float s = (white - low) * amp * env;
            amp *= fall;
            data_[2 * (start + i)] += s;
            data_[2 * (start + i) + 1] += s;
        }
    }

  private:
    std::vector<float> data_;
    bool loop_;
};

/// Scales the mix to the wanted peak and quantises it; one-shot sounds also get short edge fades.
std::vector<int16_t> ToPcm(Mix& mix, double peakDb, bool fadeEdges) {
    // Works on the mix in place, so converting the same mix twice with fades would fade it twice.
    std::vector<float>& data = mix.Data();
    const std::size_t frames = mix.Frames();
    // Runs before the peak is measured, so a peak that lies inside a fade does not lower the final
    // level. The music passes false, because fading its ends would make a dip at the loop point.
    if (fadeEdges) {
        const std::size_t fadeIn = std::min(frames, Mix::Frames(0.001));
        const std::size_t fadeOut = std::min(frames, Mix::Frames(0.010));
        for (std::size_t i = 0; i < fadeIn; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fadeIn);
            data[2 * i] *= g;
            data[2 * i + 1] *= g;
        }
        for (std::size_t i = 0; i < fadeOut; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fadeOut);
            data[2 * (frames - 1 - i)] *= g;
            data[2 * (frames - 1 - i) + 1] *= g;
        }
    }
    float peak = 0.0f;
    for (float s : data) {
        peak = std::max(peak, std::abs(s));
    }
    // At -6 dB the factor is about 0.501, so the loudest sample lands near 16422. A silent mix
    // gets scale 0 rather than a division by zero.
    const double scale = peak > 0.0f ? std::pow(10.0, peakDb / 20.0) * 32767.0 / peak : 0.0;
    std::vector<int16_t> out(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const long v = std::lround(data[i] * scale);
        // The peak levels used here are negative, so this only bites if a level above 0 dB is ever
        // asked for. The range is symmetric and leaves out -32768.
        out[i] = static_cast<int16_t>(std::clamp(v, -32767L, 32767L));
    }
    return out;
}

std::size_t At(double seconds) {
    return Mix::Frames(seconds);
}

// A short inharmonic knock with 20 ms of noise on its front for the attack.
Mix Click() {
    Mix mix(Mix::Frames(0.06), false);
    mix.Add(0, {.freq = 1150.0, .length = 0.06, .attack = 0.0008, .release = 0.015, .partials = kWood});
    mix.AddNoise(0, 0.02, 0.003, 0.25, 0x1234567u);
    return mix;
}

// A single tone whose pitch falls to 0.45 of its start, from 540 to about 243 Hz.
Mix Crop() {
    Mix mix(Mix::Frames(0.18), false);
    mix.Add(
        0,
        {.freq = 540.0, .length = 0.18, .attack = 0.003, .release = 0.05, .glide = 0.45, .partials = kPop});
    return mix;
}

Mix Harvest() {
    Mix mix(Mix::Frames(0.8), false);
    mix.Add(0, {.freq = Midi(84),
                .length = 0.7,
                .attack = 0.002,
                .release = 0.2,
                .gain = 0.8,
                .pan = -0.15,
                .partials = kChime});
    // Starts 0.1 s in and lasts 0.7 s, ending exactly with the 0.8 s buffer. Lengthening either
    // value alone would shorten the note.
    mix.Add(
        At(0.1),
        {.freq = Midi(88), .length = 0.7, .attack = 0.002, .release = 0.25, .pan = 0.15, .partials = kChime});
    return mix;
}

Mix Seccess() {
    Mix mix(Mix::Frames(1.0), false);
    constexpr int kNotes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) {
        const bool last = i == 4;
        // Notes enter 70 ms apart, growing from gain 0.7 to 0.94 while moving from left to right.
        // The last begins at 0.28 s and its 0.72 s fills the buffer to the end.
        mix.Add(At(0.07 * i), {.freq = Midi(kNotes[i]),
                               .length = last ? 0.72 : 0.5,
                               .attack = 0.002,
                               .release = 0.2,
                               .gain = 0.7 + 0.06 * i,
                               .pan = -0.3 + 0.15 * i,
                               .partials = kChime});
    }
    return mix;
}

Mix Select() {
    Mix mix(Mix::Frames(0.09), false);
    // The glide of 1.12 raises the pitch by nearly two semitones, from about 1047 to 1172 Hz.
    mix.Add(0, {.freq = Midi(84),
                .length = 0.09,
                .attack = 0.004,
                .release = 0.05,
                .glide = 1.12,
                .partials = kBlip});
    return mix;
}

Mix StartGame() {
    Mix mix(Mix::Frames(1.0), false);
    constexpr int kNotes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        const std::size_t start = At(0.13 * i);
        // The third note starts at 0.26 s, so 0.74 s lets it ring to the end of the one-second
        // buffer.
        const double length = i == 2 ? 0.74 : 0.4;
        mix.Add(start, {.freq = Midi(kNotes[i]),
                        .length = length,
                        .attack = 0.003,
                        .release = 0.2,
                        .pan = -0.2 + 0.2 * i,
                        .partials = kMarimba});
        // Doubles the note an octave higher and quieter, panned opposite: the first pair sits at
        // -0.2 and 0.2, the last the other way round.
        mix.Add(start, {.freq = Midi(kNotes[i] + 12),
                        .length = length,
                        .attack = 0.003,
                        .release = 0.2,
                        .gain = 0.3,
                        .pan = 0.2 - 0.2 * i,
                        .partials = kChime});
    }
    return mix;
}

Mix Fail() {
    Mix mix(Mix::Frames(0.8), false);
    mix.Add(0, {.freq = Midi(67), .length = 0.32, .attack = 0.012, .release = 0.12, .partials = kSoft});
    // Enters 0.1 s before the first note ends, so the two cross over without a gap. The glide lets
    // it sag by about a quarter of a semitone.
    mix.Add(At(0.22), {.freq = Midi(64),
                       .length = 0.58,
                       .attack = 0.012,
                       .release = 0.3,
                       .glide = 0.985,
                       .partials = kSoft});
    return mix;
}

Mix LevelUp() {
    Mix mix(Mix::Frames(1.1), false);
    constexpr int kPickup[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) {
        // Each note lasts 30 ms past the start of the next, inside its own 40 ms release, so the
        // run is joined up. The third overlaps the chord at 0.3 s in the same way.
        mix.Add(At(0.1 * i), {.freq = Midi(kPickup[i]),
                              .length = 0.13,
                              .attack = 0.01,
                              .release = 0.04,
                              .gain = 0.8,
                              .partials = kHorn});
    }
    // Closing chord under the top note, spread a little across the stereo field.
    constexpr int kChord[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        mix.Add(At(0.3), {.freq = Midi(kChord[i]),
                          .length = 0.8,
                          .attack = 0.015,
                          .release = 0.4,
                          .gain = i == 2 ? 0.9 : 0.45,
                          .pan = 0.3 * (i - 1),
                          .partials = kHorn});
    }
    // Note 91 is an octave above the chord's top note, 79, and adds a bright edge at low gain.
    mix.Add(
        At(0.3),
        {.freq = Midi(91), .length = 0.8, .attack = 0.003, .release = 0.4, .gain = 0.25, .partials = kChime});
    return mix;
}

Mix Magic() {
    const double length = 1.0;
    Mix mix(Mix::Frames(length), false);
    constexpr int kScale[] = {0, 2, 4, 7, 9};
    // One generator feeds time, degree, octave, gain and pan, in that order. Adding, removing or
    // moving a draw changes all the sparkles after it.
    Noise rng(0xC0FFEEu);
    constexpr int kSparkles = 30;
    for (int i = 0; i < kSparkles; ++i) {
        const double t = 0.7 * i / kSparkles + 0.02 * rng.Uniform();
        // Uniform stays below 1, so the index runs from 0 to 4 and never leaves the scale.
        const int degree = kScale[static_cast<int>(rng.Uniform() * 5)];
        const int octave = 84 + 12 * static_cast<int>(rng.Uniform() * 2);
        // Swells in and dies away so the shimmer has no hard edges.
        const double swell = std::sin(kPi * (t + 0.05) / 0.8);
        mix.Add(At(t), {.freq = Midi(octave + degree),
                        .length = 0.28,
                        .attack = 0.002,
                        .release = 0.1,
                        .gain = (0.35 + 0.3 * rng.Uniform()) * swell,
                        .pan = rng.Uniform() * 1.6 - 0.8,
                        .partials = kSparkle});
    }
    // A faint tone under the sparkles, rising one octave over its length.
    mix.Add(0, {.freq = Midi(84),
                .length = 0.8,
                .attack = 0.25,
                .release = 0.4,
                .gain = 0.15,
                .glide = 2.0,
                .partials = kBlip});
    return mix;
}

Mix Tap() {
    Mix mix(Mix::Frames(0.035), false);
    mix.Add(0, {.freq = 1900.0, .length = 0.035, .attack = 0.0006, .release = 0.01, .partials = kTick});
    return mix;
}

// The tune: 84 beats a minute keeps every eighth note a whole number of frames.
constexpr std::size_t kBeat = 31500;
// Melody positions are counted in this unit, so kBeat must stay even. 31500 halves to 15750
// frames.
constexpr std::size_t kEighth = kBeat / 2;
constexpr std::size_t kBar = kBeat * 4;
constexpr std::size_t kBars = 24;

// Notes are MIDI numbers. The pulse also picks its notes from `pad`, so a changed chord alters
// both.
struct Chord {
    int bass;
    std::array<int, 3> pad;
};

// C, Am, Dsus4, Gsus4: every chord tone stays inside C major pentatonic.
constexpr Chord kChords[] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {50, {62, 67, 69}}, {43, {55, 60, 62}}};

// One string per bar, one character per eighth: c d e g a from middle C, upper case an octave up.
constexpr std::string_view kMelody[kBars] = {
    "--------", "--------", "--------", "--------",  // intro: pulse only
    "g---e-g-", "a---C-a-", "a-g-d---", "g-----d-",  // theme
    "C-D-E---", "E-D-C-a-", "D---a-g-", "g-a-D---",  // answer, higher
    "g-e-g-C-", "a---e-a-", "g-a-D---", "C---g---",  // theme again
    "E---D-C-", "a---C-E-", "D-C-a-g-", "g-------",  // close
    "G-------", "E-------", "D-------", "--------",  // outro: pulse and a few high notes
};

// Returns a MIDI note, or 0 for a rest. Any character not listed, such as '-', counts as a rest.
int MelodyNote(char c) {
    switch (c) {
        case 'c':
            return 60;
        case 'd':
            return 62;
        case 'e':
            return 64;
        case 'g':
            return 67;
        case 'a':
            return 69;
        case 'C':
            return 72;
        case 'D':
            return 74;
        case 'E':
            return 76;
        case 'G':
            return 79;
        case 'A':
            return 81;
        default:
            return 0;
    }
}

// True for the first and last four bars, counted from 0: 0 to 3 and 20 to 23.
bool HasPulse(std::size_t bar) {
    return bar < 4 || bar >= 20;
}

}  // namespace

std::vector<int16_t> SoundSynth::Effect(Audio which) {
    // One silent frame as a starting value; it is what comes out if `which` matches no case.
    Mix mix(1, false);
    switch (which) {
        case Audio::Click:
            mix = Click();
            break;
        case Audio::Crop:
            mix = Crop();
            break;
        case Audio::Harvest:
            mix = Harvest();
            break;
        case Audio::Seccess:
            mix = Seccess();
            break;
        case Audio::Select:
            mix = Select();
            break;
        case Audio::StartGame:
            mix = StartGame();
            break;
        case Audio::Fail:
            mix = Fail();
            break;
        case Audio::LevelUp:
            mix = LevelUp();
            break;
        case Audio::Magic:
            mix = Magic();
            break;
        case Audio::Tap:
            mix = Tap();
            break;
    }
    // The tiniest sound sits a little under the others.
    const double peakDb = which == Audio::Tap ? -9.0 : -6.0;
    return ToPcm(mix, peakDb, true);
}

std::vector<int16_t> SoundSynth::Music() {
    // 24 bars of 126000 frames make 3024000 frames, or about 68.6 s. Looping is on so that late
    // notes wrap round to the start.
    Mix mix(kBar * kBars, true);
    const double bar = static_cast<double>(kBar) / kRate;
    constexpr std::size_t kCycleBars = std::size(kChords);

    // Pad and bass repeat with the chord cycle, so one cycle is rendered and laid end to end.
    Mix backing(kBar * kCycleBars, true);
    for (std::size_t b = 0; b < kCycleBars; ++b) {
        const Chord& chord = kChords[b];
        const std::size_t start = b * kBar;
        // Two slightly detuned voices per note, one each side, swelling over the next chord's start.
        for (int note : chord.pad) {
            // A pad note outlasts its bar by 0.9 s, exactly its release, so it starts to fade as
            // the next chord swells in. The last chord's tail wraps into the first bar of the
            // cycle.
            const double f = Midi(note);
            backing.Add(start, {.freq = f,
                                .length = bar + 0.9,
                                .attack = 0.7,
                                .release = 0.9,
                                .gain = 0.08,
                                .pan = -0.6,
                                .partials = kPad});
            // A ratio of 1.0035 is about 6 cents: at middle C the voices differ by 0.9 Hz, giving
            // a slow drift rather than an out-of-tune sound.
            backing.Add(start, {.freq = f * 1.0035,
                                .length = bar + 0.9,
                                .attack = 0.7,
                                .release = 0.9,
                                .gain = 0.08,
                                .pan = 0.6,
                                .partials = kPad});
        }
        backing.Add(start, {.freq = Midi(chord.bass),
                            .length = 1.4,
                            .attack = 0.012,
                            .release = 0.3,
                            .gain = 0.5,
                            .partials = kBass});
        // Half a bar is about 1.43 s, so the first bass note, 1.4 s long, is over before this
        // softer one starts.
        backing.Add(start + 2 * kBeat, {.freq = Midi(chord.bass),
                                        .length = 1.4,
                                        .attack = 0.012,
                                        .release = 0.3,
                                        .gain = 0.32,
                                        .partials = kBass});
    }
    // Six copies of the four-bar cycle fill the 24 bars. kBars must stay a multiple of the chord
    // count, or the last copy is cut short and the harmony jumps at the loop point.
    mix.AddRepeated(backing);

    for (std::size_t b = 0; b < kBars; ++b) {
        const Chord& chord = kChords[b % kCycleBars];
        const std::size_t start = b * kBar;
        if (HasPulse(b)) {
            // Walks up the chord and back: in a C bar the beats play 60, 64, 67, 64.
            constexpr std::size_t kOrder[] = {0, 1, 2, 1};
            for (std::size_t beat = 0; beat < 4; ++beat) {
                const Tone pulse{.freq = Midi(chord.pad[kOrder[beat]]),
                                 .length = 1.2,
                                 .attack = 0.003,
                                 .release = 0.3,
                                 .gain = beat == 0 ? 0.3 : 0.22,
                                 .pan = 0.25,
                                 .partials = kMarimba};
                // In the last bar, the fourth beat's note runs about half a second past the end
                // and sounds over the start of the loop.
                mix.Add(start + beat * kBeat, pulse);
            }
        }

        const std::string_view line = kMelody[b];
        for (std::size_t e = 0; e < line.size(); ++e) {
            const int note = MelodyNote(line[e]);
            if (note == 0) {
                continue;
            }
            // In bar 4, "g---e-g-", the first g falls on frame 504000 and the e, four eighths
            // later, on 567000.
            const std::size_t at = start + e * kEighth;
            const Tone lead{.freq = Midi(note),
                            .length = 1.6,
                            .attack = 0.003,
                            .release = 0.35,
                            .gain = 0.5,
                            .pan = -0.2,
                            .partials = kMarimba};
            mix.Add(at, lead);
            // A quiet echo a dotted quarter later on the other side gives the room some depth.
            Tone echo = lead;
            echo.gain = 0.16;
            echo.pan = 0.5;
            // Three eighths are 47250 frames, about 1.07 s. Echoes late in the tune may start past
            // the end, which Add's modulo brings back to the beginning.
            mix.Add(at + 3 * kEighth, echo);
        }
    }
    return ToPcm(mix, -12.0, false);
}

}  // namespace farm
