#pragma once

#include <functional>
#include <string>
#include <vector>

#include "camera/PointerTravel.h"
#include "core/OrderPro.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/PointerEvent.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"

namespace farm {

/// Which object a move belongs to; each has its own row of MoveVariant.
enum class MoveKind { Field, Tree, Breed, Decorate, Review };

/// What differs between the objects that move from cell to cell. Distances are pointer travel on screen
/// since the press, in world units at the press zoom (PointerTravel), so a pan never reads as a tap.
struct MoveVariant {
    MoveKind kind = MoveKind::Decorate;
    /// Placed objects start a move with a long press; the preview starts one with a drag.
    bool longPress = true;
    /// Tint applied at the press (none for the preview).
    bool pressTinted = true;
    eng::Color pressTint{0.6f, 0.6f, 0.6f, 1.f};
    /// Height of the hold-to-move indicator above the press point.
    float indicatorLift = 0.2f;
    /// The long press also closes open tools and a pending preview when the move starts.
    bool closesToolsAtMove = false;
    /// A kinematic body is added for the move (the preview's template carries its own).
    bool addsBody = true;
    /// The preview locks the camera at the press, not at the start of a move.
    bool locksAtPress = false;
    /// The crop field asks for a full-screen advert before its press.
    bool interstitialAtPress = false;
    /// The pen's drag also whitens it at "0.2 or more" of travel, armed or not.
    bool whitensAtThreshold = false;
    /// The preview counts foot contacts whether or not it is moving, and greys when the last one ends.
    bool countsWhileIdle = false;
    /// Click plays before the tap hook (decorations); otherwise the hook plays it where it needs it.
    bool clickBeforeTap = false;
    /// The move, cancel and tap distance.
    float threshold = 0.2f;

    /// The row of a kind.
    static const MoveVariant& Of(MoveKind kind);
};

/// The press, long press, cell-to-cell move, foot overlap tint, drop and draw order shared by every
/// placed object and the placement preview. Owned by the object's component, which forwards its pointer
/// handlers and its foot's reports and answers the hooks.
class MoveMechanism {
  public:
    // Move state.
    bool dragging = false;
    bool overlap = false;
    bool isRunIE = false;
    int coutTrigger = 0;
    eng::Vec3 oldPos;
    eng::Vec3 camfirstPos;
    eng::RoutineId onDrag = 0;
    eng::Ref<eng::KinematicBody> rgb2D;
    /// Sprite groups that are tinted, layered and ordered.
    std::vector<OrderPro> orderPro;
    /// Colliders that receive presses; off during a move.
    std::vector<eng::Ref<eng::Collider>> collider2Ds;
    /// The preview's grey once a contact has ended (127/255).
    float pointColor = 127.f / 255.f;

    // Hooks answered by the owner.
    /// A release without a move within the tap distance (after the tint went back to white).
    std::function<void()> onTap;
    /// A free drop: save the position keys.
    std::function<void()> onFreeDrop;
    /// Replaces the group draw order (pens order named renderers).
    std::function<void()> onOrder;
    /// Called with every colour set, for renderers outside orderPro (a pen's skeletons).
    std::function<void(eng::Color)> onColor;
    /// Called with every sorting layer set at a move's start and end, for renderers outside orderPro.
    std::function<void(const std::string&)> onLayer;
    /// The preview ignores everything once it is building.
    std::function<bool()> ignoring;

    /// Binds to the owning component, the object that moves and the object that receives the body.
    void Attach(eng::Component& owner, MoveKind kind, eng::SceneObject& moved,
                eng::SceneObject* bodyHost = nullptr);
    const MoveVariant& Variant() const { return *variant_; }
    eng::SceneObject* Moved() const { return moved_.get(); }

    /// Sets the colour on every renderer of every group.
    void ColorS(float r, float g, float b, float a);
    /// The colour the first renderer shows (white when there is none).
    eng::Color CurrentColor() const;
    /// The sorting layer of the first renderer.
    std::string CurrentLayer() const;
    /// The base draw order of the moved object's y.
    int CurrentBaseOrder() const;
    /// The draw order of the first renderer.
    int CurrentOrder() const;
    /// Recomputes the draw order from the moved object's y.
    void Order();
    void StartMove();
    void DoneMove();
    /// Another foot started touching this object's foot.
    void Overlap();
    /// Another foot stopped touching it.
    void UnOverlap();

    /// The three pointer handlers, forwarded by the owner.
    void PointerDown(const eng::PointerEvent& e);
    void PointerDrag(const eng::PointerEvent& e);
    void PointerUp(const eng::PointerEvent& e);

    /// The long press routine.
    eng::Routine waitDrag();
    /// Pointer travel since the press.
    const PointerTravel& Travel() const { return travel_; }

  private:
    void FollowCell(eng::Vec2 world);
    void StopLongPress();

    eng::Component* owner_ = nullptr;
    const MoveVariant* variant_ = &MoveVariant::Of(MoveKind::Decorate);
    eng::Ref<eng::SceneObject> moved_;
    eng::Ref<eng::SceneObject> bodyHost_;
    PointerTravel travel_;
    eng::Vec2 lastPointer_;
};

/// A foot sensor: the trigger collider tagged "Foot" under an object, reporting other feet to its owner.
class FootSensor : public eng::Component {
  public:
    void OnTriggerEnter(eng::Collider& mine, eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& mine, eng::Collider& other) override;

  protected:
    /// The owner's mechanism, or nullptr once the owner is gone.
    virtual MoveMechanism* Mechanism() const = 0;
};

}  // namespace farm
