#include "engine/QuadClip.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// One axis: texels from `start` (count `texels`) fill the screen span from `at` (length `span`).
bool ClipAxis(int& start, int& texels, float& at, float& span, bool flipped, float screen) {
    if (texels <= 0 || span <= 0.f)
        return false;
    const float texelsPerPixel = static_cast<float>(texels) / span;
    const int cutLow = static_cast<int>(std::floor(std::max(0.f, -at) * texelsPerPixel));
    const int cutHigh = static_cast<int>(std::floor(std::max(0.f, at + span - screen) * texelsPerPixel));
    if (cutLow + cutHigh >= texels)
        return false;
    if (cutLow == 0 && cutHigh == 0)
        return true;
    // A mirrored quad shows its last texels at the screen's low side.
    start += flipped ? cutHigh : cutLow;
    texels -= cutLow + cutHigh;
    at += static_cast<float>(cutLow) / texelsPerPixel;
    span = static_cast<float>(texels) / texelsPerPixel;
    return true;
}

}  // namespace

bool ClipQuadToScreen(TexturedQuad& quad, bool flipX, bool flipY, float screenWidth, float screenHeight) {
    return ClipAxis(quad.srcX, quad.srcW, quad.x, quad.w, flipX, screenWidth) &&
           ClipAxis(quad.srcY, quad.srcH, quad.y, quad.h, flipY, screenHeight);
}

}  // namespace eng
