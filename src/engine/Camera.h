#pragma once

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace eng {

/// Orthographic camera looking at its object's world position. World y points up, screen y down.
class Camera : public Component {
  public:
    /// Half the view height in world units (the zoom).
    float orthographicSize = 3.84f;
    /// Clear colour behind the world.
    Color background{0.f, 0.f, 0.f, 1.f};

    /// Output pixel (origin top-left) to world units.
    Vec2 ScreenToWorld(Vec2 px) const;
    /// World units to output pixels.
    Vec2 WorldToScreen(Vec2 world) const;
    /// Output pixels per world unit at the current zoom and screen height.
    float PixelsPerUnit() const;
    /// Half the visible width and height in world units.
    Vec2 ViewHalfExtents() const;

    /// Becomes the main camera when the engine has none.
    void Register() override;
};

}  // namespace eng
