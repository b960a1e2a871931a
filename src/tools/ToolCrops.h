#pragma once

#include "camera/PointerTravel.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Vec2.h"

namespace farm {

/// One seed icon of the seed popup. Dragging it out makes a seed copy follow the finger; every empty field
/// the copy touches is planted (the field does the planting). Locked seeds cannot be picked up.
class ToolCrops : public eng::Component {
  public:
    /// Catalog index of the seed this icon stands for.
    int idSeed = 0;
    /// The icon's own sprite; made transparent while its copy is dragged.
    eng::Ref<eng::SpriteRenderer> sprRenderer;
    /// The lock badge shown over a locked seed (optional).
    eng::Ref<eng::SceneObject> lockIcon;
    /// A press on this icon was accepted and not yet released.
    bool blStatus = false;
    /// The press has turned into a drag.
    bool dragging = false;
    /// The icon's world position before it was raised.
    eng::Vec3 oldPos;
    /// The icon's local scale before the press.
    eng::Vec2 oldScale{1.f, 1.f};
    /// The world point under the pointer when the press began.
    eng::Vec3 origin;
    /// The seed copy following the finger during a drag.
    eng::Ref<eng::SceneObject> SeedPrefabs;

    /// How far the pointer must travel (world units at the press zoom) before a press becomes a drag.
    static constexpr float kDragThreshold = 0.1f;
    /// How far a pressed icon rises.
    static constexpr float kRaise = 0.1f;

    void Restore() override;
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerDrag(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;
    /// A popup closed mid-drag never delivers the release: end the drag here so nothing stays locked.
    void OnDeactivated() override;

    /// Remembers the icon's place and scale and raises it.
    void Review();
    /// Puts the icon back at its remembered place and scale.
    void DisReview();
    /// Whether the market has unlocked this seed.
    bool Unlocked() const;
    /// Greys a locked icon and shows its lock badge; an unlocked one shows plain.
    void RefreshLock();

  private:
    void EndDrag();
    void EndPress(bool released);
    eng::SpriteRenderer* Sprite() const;
    PointerTravel travel_;
    eng::Vec3 oldLocalPos_;
};

}  // namespace farm
