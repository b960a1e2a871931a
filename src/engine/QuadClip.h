#pragma once

namespace eng {

/// A textured quad as the renderer copies it: the texels (whole ones) and the screen box they fill.
struct TexturedQuad {
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
};

/// Cuts a quad down to the whole texels that show on a screen of that size, keeping each texel where it
/// was: the software renderer scales a quad that crosses the screen's edge whole before clipping it, so a
/// large one (a composed sprite) would cost its full size. False when nothing of it shows.
bool ClipQuadToScreen(TexturedQuad& quad, bool flipX, bool flipY, float screenWidth, float screenHeight);

}  // namespace eng
