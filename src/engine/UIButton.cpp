#include "engine/UIButton.h"

#include "engine/SceneObject.h"
#include "engine/UIRect.h"

namespace eng {

bool UIButton::Inside(const PointerEvent& e) const {
    return UIRect::RectOf(Object()).Contains(e.screenPixels);
}

void UIButton::OnPointerDown(const PointerEvent& e) {
    pressed_ = interactable && Inside(e);
}

void UIButton::OnPointerDrag(const PointerEvent&) {
    if (!interactable)
        pressed_ = false;
}

void UIButton::OnPointerUp(const PointerEvent& e) {
    const bool wasPressed = pressed_;
    pressed_ = false;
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
