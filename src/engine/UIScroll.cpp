/*
 * Scrolls a content element inside its view by drag or wheel. Both change offset_, in reference
 * pixels, and go through ScrollTo, which clamps it and has Apply write it into the content's
 * position.
 */
#include "engine/UIScroll.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/PointerEvent.h"
#include "engine/SceneObject.h"

namespace eng {

namespace {

float ViewScale(const SceneObject& o) {
    // Callers divide by this, so a zero scale falls back to 1.
    const float s = UIRect::ScaleOf(o).y;
    return s > 0.f ? s : 1.f;
}

// The lowest bottom edge among the active elements under o.
void Reach(const SceneObject& o, float& bottom) {
    for (const SceneObject* child : o.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed())
            continue;
        const RectF r = UIRect::RectOf(*child);
        bottom = std::max(bottom, r.y + r.h);
        Reach(*child, bottom);
    }
}

}  // namespace

float UIScroll::ContentHeight() const {
    if (!content)
        return 0.f;
    const RectF top = content->ScreenRect();
    // Starts at the content's top, so its own height does not count, only how far its descendants
    // reach.
    float bottom = top.y;
    Reach(content->Object(), bottom);
    return (bottom - top.y) / ViewScale(Object());
}

float UIScroll::MaxOffset() const {
    const float view = UIRect::RectOf(Object()).h / ViewScale(Object());
    return std::max(0.f, ContentHeight() - view);
}

void UIScroll::ScrollTo(float offset) {
    offset_ = std::clamp(offset, 0.f, MaxOffset());
    Apply();
}

void UIScroll::OnPointerDrag(const PointerEvent& e) {
    const float dy = (e.screenPixels.y - lastY_) / ViewScale(Object());
    lastY_ = e.screenPixels.y;
    // Dragging 30 pixels up at scale 1.5 raises the offset by 20.
    ScrollTo(offset_ - dy);
}

void UIScroll::Update(float) {
    const Input& input = GetEngine().GetInput();
    if (const float notches = input.ScrollDelta();
        notches != 0.f && UIRect::RectOf(Object()).Contains(input.MousePosition()))
        offset_ -= notches * wheelStep;
    // Runs even without input, so the offset is clamped again when the content or view changes
    // size.
    ScrollTo(offset_);
}

void UIScroll::Apply() {
    if (!content)
        return;
    content->anchor = {0.5f, 0.f};
    content->pivot = {0.5f, 0.f};
    const float view = UIRect::RectOf(Object()).h / ViewScale(Object());
    const float spare = view - ContentHeight();
    // Content shorter than the view is centred: 400 in a view of 600 sits 100 down.
    content->position = {0.f, spare > 0.f ? spare * 0.5f : -offset_};
}

}  // namespace eng
