#pragma once

#include <cmath>

#include "engine/Vec2.h"

namespace eng {

/// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty. Composes translation, rotation and
/// non-uniform (possibly negative) scale, so a child under a squashed parent shears as it should.
struct Affine2 {
    float a = 1.f;
    float b = 0.f;
    float c = 0.f;
    float d = 1.f;
    float tx = 0.f;
    float ty = 0.f;

    /// Translate × rotate (degrees, counter-clockwise) × scale: the usual local transform of a bone.
    static Affine2 FromParts(Vec2 position, float degrees, Vec2 scale) {
        constexpr float kRadiansPerDegree = 3.14159265358979f / 180.f;
        const float r = degrees * kRadiansPerDegree;
        const float cs = std::cos(r);
        const float sn = std::sin(r);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
    }
    /// Translate × scale, without rotation (a scene object's placement).
    static constexpr Affine2 FromPositionScale(Vec2 position, Vec2 scale) {
        return {scale.x, 0.f, 0.f, scale.y, position.x, position.y};
    }

    /// This transform applied after `inner` (this × inner).
    constexpr Affine2 operator*(const Affine2& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 Origin() const { return {tx, ty}; }
    /// Negative when the transform mirrors.
    constexpr float Determinant() const { return a * d - b * c; }
    constexpr bool operator==(const Affine2&) const = default;
};

}  // namespace eng
