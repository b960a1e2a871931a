/*
 * Computes UI rects and scales by recursing from an object up to its canvas or root, then applying
 * each UIRect on the way back down. Nothing is cached, so each query sees the current values and
 * costs one walk up the parents.
 */
#include "engine/UIRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Engine.h"

namespace eng {

UIRect::Layout UIRect::LayoutOf(const SceneObject& object) {
    // A canvas ends the walk, so a UIRect on the same object has no effect on the layout.
    if (const auto* canvas = object.GetComponent<Canvas>()) {
        const float s = canvas->ScaleFactor();
        return {canvas->RootRect(), {s, s}};
    }
    Layout parent;
    if (object.Parent()) {
        parent = LayoutOf(*object.Parent());
    } else {
        // Loose UI outside any canvas lays out like a screen canvas.
        const Engine& e = object.GetEngine();
        const float w = static_cast<float>(e.ScreenWidth());
        const float h = static_cast<float>(e.ScreenHeight());
        const float s = std::min(w / 1280.f, h / 720.f);
        parent = {{0.f, 0.f, w, h}, {s, s}};
    }
    const auto* r = object.GetComponent<UIRect>();
    // Without a UIRect the object's local scale is skipped too.
    if (!r)
        return parent;

    const RectF& p = parent.rect;
    const Vec2 ps = parent.scale;
    RectF rect;
    if (r->stretch) {
        // With a parent 400 wide at x 0 and scale 2, an inset of 10 and a position of 5 give x 30
        // and width 360: position shifts the rect without resizing it.
        rect = {p.x + (r->size.x + r->position.x) * ps.x, p.y + (r->size.y + r->position.y) * ps.y,
                std::max(0.f, p.w - 2.f * r->size.x * ps.x), std::max(0.f, p.h - 2.f * r->size.y * ps.y)};
    } else {
        rect.w = r->size.x * ps.x;
        rect.h = r->size.y * ps.y;
        rect.x = p.x + r->anchor.x * p.w + r->position.x * ps.x - r->pivot.x * rect.w;
        rect.y = p.y + r->anchor.y * p.h + r->position.y * ps.y - r->pivot.y * rect.h;
    }
    // Absolute values, so a mirrored object keeps a rect of positive size.
    const Vec2 ls{std::fabs(object.LocalScale().x), std::fabs(object.LocalScale().y)};
    if (ls.x != 1.f || ls.y != 1.f) {
        // The pivot's screen point stays fixed while the size changes around it.
        const float px = rect.x + r->pivot.x * rect.w;
        const float py = rect.y + r->pivot.y * rect.h;
        rect.w *= ls.x;
        rect.h *= ls.y;
        rect.x = px - r->pivot.x * rect.w;
        rect.y = py - r->pivot.y * rect.h;
    }
    return {rect, {ps.x * ls.x, ps.y * ls.y}};
}

RectF UIRect::ScreenRect() const {
    return LayoutOf(Object()).rect;
}
Vec2 UIRect::ScaleFactor() const {
    return LayoutOf(Object()).scale;
}
RectF UIRect::RectOf(const SceneObject& object) {
    return LayoutOf(object).rect;
}
Vec2 UIRect::ScaleOf(const SceneObject& object) {
    return LayoutOf(object).scale;
}

}  // namespace eng
