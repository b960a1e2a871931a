/*
 * Scales the font size by its rect's vertical scale and rounds it, giving at least 1.
 */
#include "engine/UIText.h"

#include <algorithm>
#include <cmath>

#include "engine/UIRect.h"

namespace eng {

int UIText::PixelSize() const {
    const float px = fontSize * UIRect::ScaleOf(Object()).y;
    return std::max(1, static_cast<int>(std::lround(px)));
}

}  // namespace eng
