/*
 * Turns a press into a click on release, or hands it to the nearest UIScroll above the button once
 * it travels too far. From then on each drag is forwarded and the release clicks nothing.
 */
#include "engine/UIButton.h"

#include "engine/PointerEvent.h"
#include "engine/SceneObject.h"
#include "engine/UIRect.h"
#include "engine/UIScroll.h"

namespace eng {

bool UIButton::Inside(const PointerEvent& e) const {
    return UIRect::RectOf(Object()).Contains(e.screenPixels);
}

void UIButton::OnPointerDown(const PointerEvent& e) {
    pressed_ = interactable && Inside(e);
    downAt_ = e.screenPixels;
    scrolling_ = {};
}

void UIButton::OnPointerDrag(const PointerEvent& e) {
    // Turning interactable back on during the same press does not restore the click.
    if (!interactable)
        pressed_ = false;
    if (!scrolling_ && Vec2::Distance(e.screenPixels, downAt_) > kScrollSlop) {
        for (SceneObject* up = Object().Parent(); up && !scrolling_; up = up->Parent())
            if (auto* view = up->GetComponent<UIScroll>())
                scrolling_ = view->RefTo(view);
        if (scrolling_) {
            pressed_ = false;
            // The view starts from the original press point, not the current one, so the distance
            // already travelled is not lost to it.
            scrolling_->OnPointerDown({downAt_, e.world, e.fingerId});
        }
    }
    if (scrolling_)
        scrolling_->OnPointerDrag(e);
}

void UIButton::OnPointerUp(const PointerEvent& e) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    scrolling_ = {};
    if (!wasPressed || !interactable || !Inside(e))
        return;
    // A copy, so that a handler replacing onClick (or destroying the button) does not pull the rug.
    auto handler = onClick;
    if (handler)
        handler();
}

void UIButton::OnDeactivated() {
    pressed_ = false;
}

}  // namespace eng
