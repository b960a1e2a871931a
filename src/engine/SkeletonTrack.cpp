/*
 * Samples a track: the cursor moves to the last key at or before the time, and Shape bends the
 * progress from there to the next key.
 */
#include "engine/SkeletonTrack.h"

namespace eng {

float SkeletonTrack::Shape(Curve curve, float u) {
    switch (curve) {
        case Curve::Step:
            return 0.f;
        case Curve::Ease:
            return u * u * (3.f - 2.f * u);
        case Curve::Linear:
            break;
    }
    return u;
}

Vec2 SkeletonTrack::Sample(float time, std::uint32_t& cursor) const {
    const auto count = static_cast<std::uint32_t>(keys.size());
    if (count == 0)
        return {};
    if (cursor >= count || time < keys[cursor].time)
        cursor = 0;
    while (cursor + 1 < count && keys[cursor + 1].time <= time) ++cursor;
    const Key& from = keys[cursor];
    if (cursor + 1 == count || time <= from.time)
        return from.value;
    const Key& to = keys[cursor + 1];
    // The divisor is above zero: the search leaves to.time > time, and the test above leaves time
    // > from.time.
    const float u = (time - from.time) / (to.time - from.time);
    return Vec2::Lerp(from.value, to.value, Shape(from.curve, u));
}

}  // namespace eng
