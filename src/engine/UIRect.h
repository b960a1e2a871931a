#pragma once

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace eng {

class SceneObject;

/// An axis-aligned rectangle in output pixels, origin top-left, y down.
struct RectF {
    float x = 0.f;
    float y = 0.f;
    float w = 0.f;
    float h = 0.f;
    /// Inclusive of the top-left edges, exclusive of the bottom-right ones.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

/// Places a UI element inside its parent rect (the nearest ancestor UIRect, or the canvas). All lengths are
/// reference pixels, scaled by the canvas; the object's local scale scales the element about its pivot.
class UIRect : public Component {
  public:
    /// Point of the parent rect the element hangs from: (0,0) top-left, (1,1) bottom-right.
    Vec2 anchor{0.5f, 0.5f};
    /// Point of the element placed at the anchor, as a fraction of its own size.
    Vec2 pivot{0.5f, 0.5f};
    /// Offset from the anchor, y down.
    Vec2 position;
    /// Element size; when stretching, the inset on each side instead (x left and right, y top and bottom).
    Vec2 size{100.f, 100.f};
    /// Fill the parent rect (minus the inset in size, moved by position).
    bool stretch = false;
    /// Its descendants draw and take presses only inside this rect.
    bool clip = false;

    /// The element's rect in output pixels, laid out for the current screen size.
    RectF ScreenRect() const;
    /// Output pixels per reference pixel at this element (canvas scale times local scales).
    Vec2 ScaleFactor() const;

    /// The rect a UI object draws in: its own UIRect's, else its parent's, else the whole screen.
    static RectF RectOf(const SceneObject& object);
    /// Output pixels per reference pixel for a UI object (see RectOf).
    static Vec2 ScaleOf(const SceneObject& object);

  private:
    struct Layout {
        RectF rect;
        Vec2 scale;
    };
    static Layout LayoutOf(const SceneObject& object);
};

}  // namespace eng
