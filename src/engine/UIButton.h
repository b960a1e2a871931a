#pragma once

#include <functional>

#include "engine/Component.h"

namespace eng {

/// A pressable UI element. A click fires on release while the pointer is still inside the button's rect;
/// while pressed the button and its children draw slightly smaller and darker.
class UIButton : public Component {
  public:
    std::function<void()> onClick;
    /// A button that is not interactable still blocks presses but never clicks.
    bool interactable = true;

    /// Held down by a pointer right now.
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDeactivated() override;

  private:
    bool Inside(const PointerEvent& e) const;
    bool pressed_ = false;
};

}  // namespace eng
