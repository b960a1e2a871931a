/*
 * Converts between output pixels and world units around the camera object's position, using one
 * scale for both axes.
 */
#include "engine/Camera.h"

#include <algorithm>

#include "engine/Engine.h"

namespace eng {

float Camera::PixelsPerUnit() const {
    // The floor keeps the division below finite when the size is zero or negative. A 720 pixel
    // high screen at size 3.6 gives 720 / 7.2 = 100 pixels per unit.
    const float size = std::max(orthographicSize, 1e-4f);
    return static_cast<float>(GetEngine().ScreenHeight()) / (2.f * size);
}

Vec2 Camera::ViewHalfExtents() const {
    const float ppu = PixelsPerUnit();
    return {static_cast<float>(GetEngine().ScreenWidth()) * 0.5f / ppu, orthographicSize};
}

Vec2 Camera::ScreenToWorld(Vec2 px) const {
    const Engine& e = GetEngine();
    const float ppu = PixelsPerUnit();
    const Vec2 c = Object().Position().xy();
    return {c.x + (px.x - static_cast<float>(e.ScreenWidth()) * 0.5f) / ppu,
            c.y - (px.y - static_cast<float>(e.ScreenHeight()) * 0.5f) / ppu};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    const Engine& e = GetEngine();
    const float ppu = PixelsPerUnit();
    const Vec2 c = Object().Position().xy();
    return {static_cast<float>(e.ScreenWidth()) * 0.5f + (world.x - c.x) * ppu,
            static_cast<float>(e.ScreenHeight()) * 0.5f - (world.y - c.y) * ppu};
}

void Camera::Register() {
    // The first camera to register stays the main one; later ones leave it alone.
    if (!GetEngine().MainCamera())
        GetEngine().SetMainCamera(this);
}

}  // namespace eng
