#pragma once

#include "camera/PointerTravel.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vec2.h"

namespace farm {

/// A popup icon the finger drags out over the map and that goes back into its popup when let go: the
/// pen's food and its harvest tool. Its trigger collider carries the tag its receivers test; its body is
/// on only while it is dragged, so it touches animals on the way and never while it rests in the popup.
class DraggedTool : public eng::Component {
  public:
    /// The icon follows the finger.
    bool dragging = false;
    /// The icon's world position when pressed.
    eng::Vec3 oldPos;
    /// The world point under the pointer when pressed.
    eng::Vec3 camfirstPos;
    /// The body that makes the icon's contacts report while it is dragged.
    eng::Ref<eng::KinematicBody> body;

    /// How far the pointer must travel (world units at the press zoom) before a press becomes a drag.
    static constexpr float kDragThreshold = 0.1f;
    /// How far a pressed icon rises.
    static constexpr float kRaise = 0.1f;

    void Restore() override;
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerDrag(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;
    /// A popup closed under the finger never delivers the release: the icon goes back at once.
    void OnDeactivated() override;

  protected:
    /// The tool's own part of the press (after oldPos and camfirstPos are taken).
    virtual void Pressed() {}
    /// The tool's own part of putting the icon back.
    virtual void PutBack() {}

  private:
    void End();
    bool pressed_ = false;
    PointerTravel travel_;
    eng::Vec3 oldLocalPos_;
};

}  // namespace farm
