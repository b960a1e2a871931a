#pragma once

#include <cstdint>
#include <vector>

#include "engine/Vec2.h"

namespace eng {

/// The keys of one animated channel of a bone (rotation, translation or scale) and how it moves between
/// them. A rotation keeps its value in x.
class SkeletonTrack {
  public:
    /// How a key moves toward the next one.
    enum class Curve : std::uint8_t { Linear, Ease, Step };
    struct Key {
        float time = 0.f;
        Vec2 value;
        Curve curve = Curve::Linear;
    };

    /// Keys by rising time (equal times make a jump).
    std::vector<Key> keys;

    /// The value at `time`: the first key holds before it, the last after it. `cursor` is the key the
    /// previous sample stopped at; the search goes on from there (a time earlier than that key, as after a
    /// loop wraps, starts again from the first key), so playing forward costs no search.
    Vec2 Sample(float time, std::uint32_t& cursor) const;
    /// The same without a remembered cursor.
    Vec2 Sample(float time) const {
        std::uint32_t cursor = 0;
        return Sample(time, cursor);
    }
    /// The 0..1 progress along a curve for a linear progress u in 0..1.
    static float Shape(Curve curve, float u);
};

}  // namespace eng
