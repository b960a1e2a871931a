/*
 * Stores a press position with the zoom of that moment, so later screen positions convert to a
 * world distance that zooming does not alter.
 */
#include "camera/PointerTravel.h"

#include "engine/Camera.h"
#include "engine/Engine.h"

namespace farm {

float PointerTravel::PixelsPerUnit(const eng::Engine& engine) {
    const eng::Camera* cam = engine.MainCamera();
    const float ppu = cam ? cam->PixelsPerUnit() : 1.f;
    // Keeps the divisor in WorldDistance above zero.
    return ppu > 0.f ? ppu : 1.f;
}

void PointerTravel::Begin(const eng::Engine& engine, eng::Vec2 screenPixels) {
    pressPixels_ = screenPixels;
    pressPixelsPerUnit_ = PixelsPerUnit(engine);
    active_ = true;
}

float PointerTravel::WorldDistance(const eng::Engine&, eng::Vec2 screenPixels) const {
    return WorldDistance(screenPixels);
}

float PointerTravel::WorldDistance(eng::Vec2 screenPixels) const {
    if (!active_)
        return 0.f;
    // At 100 pixels per unit, 25 pixels of travel give 0.25.
    return eng::Vec2::Distance(screenPixels, pressPixels_) / pressPixelsPerUnit_;
}

}  // namespace farm
