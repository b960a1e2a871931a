#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vec2.h"

namespace eng {

class UIScroll;

/// A pressable UI element. A click fires on release while the pointer is still inside the button's rect;
/// while pressed the button and its children draw slightly smaller and darker. Inside a scrolling view a
/// press that travels more than kScrollSlop pixels becomes a scroll of that view and clicks nothing.
class UIButton : public Component {
  public:
    std::function<void()> onClick;
    /// A button that is not interactable still blocks presses but never clicks.
    bool interactable = true;
    static constexpr float kScrollSlop = 12.f;

    /// Held down by a pointer right now.
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDeactivated() override;

  private:
    bool Inside(const PointerEvent& e) const;
    bool pressed_ = false;
    Vec2 downAt_;
    /// The scrolling view this press became a scroll of, if any.
    Ref<UIScroll> scrolling_;
};

}  // namespace eng
