#pragma once

#include <cstdint>
#include <vector>

#include "core/Audio.h"

namespace farm {

/// Renders the game's sound effects and background music from code, so no audio samples ship with it.
/// Every buffer is interleaved stereo (left, right), signed 16-bit, at `kSampleRate`; output is
/// deterministic.
class SoundSynth {
  public:
    /// Frames per second of every rendered buffer.
    static constexpr int kSampleRate = 44100;

    /// Renders one short effect: peak about -6 dBFS, silent at both ends.
    static std::vector<int16_t> Effect(Audio which);

    /// Renders the looping background tune (about 69 s, peak about -12 dBFS). Notes ringing past the end
    /// are folded into the start, so playing it on repeat has no seam.
    static std::vector<int16_t> Music();
};

}  // namespace farm
