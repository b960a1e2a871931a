#pragma once

#include <string>

#include "camera/PointerTravel.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Vec2.h"

namespace farm {

/// The animal icon of a pen kind's animal popup. Dragging it out makes a copy of the animal (tag "Animal")
/// follow the finger; the pen whose popups are open shows it in its next place and buys it when it is let
/// go there (the pen decides).
class ToolAnimal : public eng::Component {
  public:
    /// A copy of the animal is being dragged.
    bool dragging = false;
    /// The icon's world position and local scale when pressed.
    eng::Vec3 oldPos;
    eng::Vec2 oldScale{1.f, 1.f};
    /// The world point under the pointer when pressed.
    eng::Vec3 origin;
    /// The dragged copy.
    eng::Ref<eng::SceneObject> Animal;
    /// Animal kind of the icon (a pen kind).
    int idAnimal = 0;
    /// The icon's sprite; transparent while its copy is dragged.
    eng::Ref<eng::SpriteRenderer> sprRenderer;
    /// What the dragged copy is made from.
    std::string AnimalPrefabs = "AnimalDrag";

    /// How far the pointer must travel (world units at the press zoom) before a press becomes a drag.
    static constexpr float kDragThreshold = 0.1f;
    /// How far a pressed icon rises.
    static constexpr float kRaise = 0.1f;

    void Restore() override;
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerDrag(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;
    /// The popup closed while the icon was held (another finger, a dialog, the market): a dragged copy
    /// goes as if dragged away, so no pen buys it.
    void OnDeactivated() override;

    /// Remembers the icon's place and scale and raises it.
    void Review();
    /// Puts the icon back at its place and scale.
    void DisReview();

  private:
    void EndPress(bool released);
    bool pressed_ = false;
    PointerTravel travel_;
    eng::Vec3 oldLocalPos_;
};

}  // namespace farm
