#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UIRect.h"

namespace eng {

/// A scrolling view: its content (a child UIRect hung from the view's top) moves up and down under a
/// drag or the wheel, as far as the content's elements reach; content shorter than the view is centred.
/// The view clips what it draws and what takes presses to its own rect, and a press on a plain image
/// inside it (not a button) presses the view, so a drag from anywhere in it scrolls.
class UIScroll : public Component {
  public:
    Ref<UIRect> content;
    /// Reference pixels per wheel notch.
    float wheelStep = 60.f;

    /// How far the content is scrolled, in reference pixels from its top.
    float Offset() const { return offset_; }
    /// The farthest the content can scroll now.
    float MaxOffset() const;
    void ScrollTo(float offset);

    void OnActivated() override { offset_ = 0.f; }
    void Update(float dt) override;
    void OnPointerDown(const PointerEvent& e) override { lastY_ = e.screenPixels.y; }
    void OnPointerDrag(const PointerEvent& e) override;

  private:
    /// Height of the content's elements below the content's top, in reference pixels.
    float ContentHeight() const;
    void Apply();
    float offset_ = 0.f;
    float lastY_ = 0.f;
};

}  // namespace eng
