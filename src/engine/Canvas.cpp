/*
 * Works out the scale, root rect and sort position of a UI tree. Screen mode depends on the output
 * size, while world mode goes through the main camera and so follows its zoom and position.
 */
#include "engine/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace eng {

float Canvas::ScaleFactor() const {
    const Engine& e = GetEngine();
    if (renderMode == RenderMode::World) {
        const Camera* cam = e.MainCamera();
        // Without a camera, 100 times the default 0.01 gives a scale of 1 for an unscaled object.
        const float ppu = cam ? cam->PixelsPerUnit() : 100.f;
        return ppu * worldUnitsPerPixel * std::fabs(Object().WorldScale().y);
    }
    const float sx = static_cast<float>(e.ScreenWidth()) / std::max(1.f, referenceResolution.x);
    const float sy = static_cast<float>(e.ScreenHeight()) / std::max(1.f, referenceResolution.y);
    // The smaller ratio fits both axes: 1600x720 against 1280x720 gives min(1.25, 1) = 1.
    return std::min(sx, sy);
}

RectF Canvas::RootRect() const {
    const Engine& e = GetEngine();
    if (renderMode == RenderMode::Screen)
        return {0.f, 0.f, static_cast<float>(e.ScreenWidth()), static_cast<float>(e.ScreenHeight())};
    const Camera* cam = e.MainCamera();
    const Vec2 world = Object().Position().xy();
    const Vec2 c = cam ? cam->WorldToScreen(world) : world;
    const auto* own = GetComponent<UIRect>();
    const float s = ScaleFactor();
    const float w = own ? own->size.x * s : 0.f;
    const float h = own ? own->size.y * s : 0.f;
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

SortKey Canvas::Key() const {
    return {SortingLayerIndex(sortingLayer), sortingOrder, Object().Sequence()};
}

}  // namespace eng
