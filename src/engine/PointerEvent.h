#pragma once

#include "engine/Vec2.h"

namespace eng {

/// One pointer event delivered to the object (or UI element) the first touch pressed.
struct PointerEvent {
    Vec2 screenPixels;  ///< pointer position in output pixels, origin top-left, y down
    Vec2 world;         ///< the same point in world units under the main camera
    int fingerId = 0;   ///< touch id; the mouse is finger 0
};

}  // namespace eng
