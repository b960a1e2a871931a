/*
 * Turns pointer events on a placed object or the placement preview into a tap or a cell-by-cell
 * move. PointerDown stores the start position and, for placed objects, starts waitDrag, which
 * calls StartMove if the pointer stayed near the press; the preview starts from PointerDrag once
 * it has travelled far enough. During a move, FootSensor reports change a contact count that
 * drives the tint. PointerUp then drops a placed object or sends it back, and DoneMove restores
 * layer, colliders and draw order. Attach must run first, because the pointer handlers return at
 * once without an owner.
 */
#include "objects/MoveMechanism.h"

#include <array>

#include "camera/MainCamera.h"
#include "camera/MapGrid.h"
#include "core/Market.h"
#include "engine/Engine.h"
#include "shell/AdmobManager.h"
#include "shell/ManagerAudio.h"
#include "tools/ManagerTool.h"

namespace farm {

namespace {

// Sets only the values that the callers pass for each kind; the other switches keep the defaults
// of MoveVariant until BuildTable changes them.
MoveVariant Row(MoveKind kind, eng::Color tint, float lift, bool closesTools) {
    MoveVariant v;
    v.kind = kind;
    v.pressTint = tint;
    v.indicatorLift = lift;
    v.closesToolsAtMove = closesTools;
    return v;
}

std::array<MoveVariant, 5> BuildTable() {
    const eng::Color dark{0.3f, 0.3f, 0.3f, 1.f};
    MoveVariant field = Row(MoveKind::Field, dark, 0.5f, true);
    field.interstitialAtPress = true;
    MoveVariant tree = Row(MoveKind::Tree, dark, 0.2f, true);
    MoveVariant breed = Row(MoveKind::Breed, dark, 0.3f, true);
    breed.whitensAtThreshold = true;
    MoveVariant decorate = Row(MoveKind::Decorate, {0.6f, 0.6f, 0.6f, 1.f}, 0.2f, false);
    decorate.clickBeforeTap = true;
    MoveVariant review = Row(MoveKind::Review, eng::Color::White(), 0.f, false);
    review.longPress = false;
    review.pressTinted = false;
    review.addsBody = false;
    review.locksAtPress = true;
    review.countsWhileIdle = true;
    // Of indexes this array by enum value, so the rows must keep the order of MoveKind: Breed has
    // value 2 and must be third.
    return {field, tree, breed, decorate, review};
}

}  // namespace

const MoveVariant& MoveVariant::Of(MoveKind kind) {
    // Built on the first call and kept until the program ends, so the pointers that mechanisms
    // hold to a row stay valid.
    static const std::array<MoveVariant, 5> table = BuildTable();
    return table[static_cast<std::size_t>(kind)];
}

void MoveMechanism::Attach(eng::Component& owner, MoveKind kind, eng::SceneObject& moved,
                           eng::SceneObject* bodyHost) {
    owner_ = &owner;
    variant_ = &MoveVariant::Of(kind);
    moved_ = moved.MakeRef();
    // Without a separate host, the moved object itself receives the kinematic body.
    bodyHost_ = bodyHost ? bodyHost->MakeRef() : moved.MakeRef();
}

void MoveMechanism::ColorS(float r, float g, float b, float a) {
    const eng::Color c{r, g, b, a};
    for (auto& group : orderPro)
        for (auto& sr : group.SprRenderer)
            if (sr)
                sr->color = c;
    if (onColor)
        onColor(c);
}

eng::Color MoveMechanism::CurrentColor() const {
    for (const auto& group : orderPro)
        for (const auto& sr : group.SprRenderer)
            if (sr)
                return sr->color;
    return eng::Color::White();
}

std::string MoveMechanism::CurrentLayer() const {
    for (const auto& group : orderPro)
        for (const auto& sr : group.SprRenderer)
            if (sr)
                return sr->sortingLayer;
    return "Default";
}

int MoveMechanism::CurrentOrder() const {
    for (const auto& group : orderPro)
        for (const auto& sr : group.SprRenderer)
            if (sr)
                return sr->order;
    // With no live renderer to read, the order is computed from the object's y instead.
    return CurrentBaseOrder();
}

int MoveMechanism::CurrentBaseOrder() const {
    return moved_ ? BaseOrder(moved_->Position().y) : 0;
}

void MoveMechanism::Order() {
    if (onOrder) {
        onOrder();
        return;
    }
    if (moved_)
        ApplyOrder(orderPro, moved_->Position().y);
}

void MoveMechanism::StartMove() {
    dragging = true;
    for (auto& group : orderPro)
        for (auto& sr : group.SprRenderer)
            if (sr)
                sr->sortingLayer = "Move";
    if (onLayer)
        onLayer("Move");
    for (auto& c : collider2Ds)
        if (c)
            c->enabled = false;
    if (variant_->addsBody && bodyHost_) {
        // The engine has no component removal: the body is added once and switched on for each move.
        auto* body = bodyHost_->GetComponent<eng::KinematicBody>();
        if (!body)
            body = bodyHost_->AddComponent<eng::KinematicBody>();
        body->enabled = true;
        // Kept so that DoneMove can switch the body off; it stays null for the preview, which adds
        // none.
        rgb2D = body->RefTo(body);
    }
}

void MoveMechanism::DoneMove() {
    dragging = false;
    for (auto& group : orderPro)
        for (auto& sr : group.SprRenderer)
            if (sr)
                sr->sortingLayer = "Default";
    if (onLayer)
        onLayer("Default");
    for (auto& c : collider2Ds)
        if (c)
            c->enabled = true;
    // Uses the y the object has now, so a refused drop must put the old position back before
    // calling DoneMove.
    Order();
    if (rgb2D)
        rgb2D->enabled = false;
    rgb2D = nullptr;
}

void MoveMechanism::Overlap() {
    if (ignoring && ignoring())
        return;
    // A resting placed object ignores contacts, so one that is touched by a moving neighbour is
    // not tinted as well.
    if (!dragging && !variant_->countsWhileIdle)
        return;
    // Counting keeps the tint while any contact remains: touching two feet gives 1 then 2, leaving
    // one gives 1 and stays tinted, and leaving the other gives 0 and clears it.
    coutTrigger += 1;
    if (coutTrigger == 1) {
        overlap = true;
        const float p = variant_->countsWhileIdle ? pointColor : 127.f / 255.f;
        ColorS(1.f, p, p, 1.f);
    }
}

void MoveMechanism::UnOverlap() {
    if (ignoring && ignoring())
        return;
    if (!dragging && !variant_->countsWhileIdle)
        return;
    coutTrigger -= 1;
    if (coutTrigger == 0) {
        overlap = false;
        if (variant_->countsWhileIdle)
            ColorS(pointColor, pointColor, pointColor, 1.f);
        else
            ColorS(1.f, 1.f, 1.f, 1.f);
    }
}

void MoveMechanism::StopLongPress() {
    if (owner_ && onDrag)
        owner_->StopRoutine(onDrag);
    // Zero means no routine is pending, so a second call does not stop anything.
    onDrag = 0;
    isRunIE = false;
}

void MoveMechanism::PointerDown(const eng::PointerEvent& e) {
    if (!owner_ || !moved_ || (ignoring && ignoring()))
        return;
    if (variant_->interstitialAtPress && AdmobManager::Instance)
        AdmobManager::Instance->ShowInterstitial();
    oldPos = moved_->Position();
    camfirstPos = eng::Vec3(e.world);
    travel_.Begin(owner_->GetEngine(), e.screenPixels);
    lastPointer_ = e.screenPixels;
    if (variant_->locksAtPress && MainCamera::instance)
        MainCamera::instance->lockCam(*moved_, "move");
    if (variant_->pressTinted) {
        const eng::Color t = variant_->pressTint;
        ColorS(t.r, t.g, t.b, t.a);
    }
    if (variant_->longPress) {
        // Ends a wait left from an earlier press, so two routines can't both start a move.
        StopLongPress();
        onDrag = owner_->StartRoutine(waitDrag());
    }
}

eng::Routine MoveMechanism::waitDrag() {
    isRunIE = true;
    // The indicator is requested after 0.1 s, so a quick tap is over before it shows. The move
    // follows 0.55 s later, 0.65 s of waiting in total.
    co_await eng::WaitSeconds{0.1};
    if (ManagerTool::ins)
        ManagerTool::ins->RegisterTimeMove(
            eng::Vec3(camfirstPos.x, camfirstPos.y + variant_->indicatorLift, 0.f));
    co_await eng::WaitSeconds{0.55};
    // The routine is about to end, so its id is dropped. isRunIE stays set, which lets the release
    // still close the indicator if no move starts.
    onDrag = 0;
    // The routine has no event of its own, so it measures to the last position stored by the
    // pointer handlers.
    if (travel_.WorldDistance(lastPointer_) < variant_->threshold) {
        if (MainCamera::instance)
            MainCamera::instance->lockCam(*moved_, "move");
        if (ManagerTool::ins)
            ManagerTool::ins->CloseTimeMove();
        if (variant_->closesToolsAtMove) {
            if (ManagerTool::ins)
                ManagerTool::ins->DisableTool();
            if (Market::ins)
                Market::ins->CanelReview();
        }
        ColorS(1.f, 1.f, 1.f, 1.f);
        StartMove();
    }
}

void MoveMechanism::FollowCell(eng::Vec2 world) {
    if (!moved_ || !MapGrid::ins)
        return;
    // Off the map the object stays on the last cell it reached.
    if (const auto cell = MapGrid::ins->CellAt(world)) {
        const eng::Vec2 at = MapGrid::ins->CellCenter(*cell);
        moved_->SetPosition({at.x, at.y, 0.f});
    }
}

void MoveMechanism::PointerDrag(const eng::PointerEvent& e) {
    if (!owner_ || !moved_ || (ignoring && ignoring()))
        return;
    lastPointer_ = e.screenPixels;
    const float travel = travel_.WorldDistance(e.screenPixels);
    if (!variant_->longPress) {
        // Starting and following are separate tests, so the event that starts the move also places
        // the preview. Travel of exactly 0.2 does not start one and still counts as a tap on
        // release.
        if (!dragging && travel > variant_->threshold)
            StartMove();
        if (dragging)
            FollowCell(e.world);
        return;
    }
    if (dragging) {
        FollowCell(e.world);
        return;
    }
    // Only before a move: during one the colour is the overlap tint.
    if (variant_->whitensAtThreshold && !(CurrentColor() == eng::Color::White()) &&
        travel >= variant_->threshold)
        ColorS(1.f, 1.f, 1.f, 1.f);
    // Moving away during the wait cancels it: at 0.25 of travel the routine stops, the press tint
    // clears and the indicator closes.
    if (isRunIE && travel > variant_->threshold) {
        StopLongPress();
        ColorS(1.f, 1.f, 1.f, 1.f);
        if (ManagerTool::ins)
            ManagerTool::ins->CloseTimeMove();
    }
}

void MoveMechanism::PointerUp(const eng::PointerEvent& e) {
    if (!owner_ || !moved_ || (ignoring && ignoring()))
        return;
    lastPointer_ = e.screenPixels;
    // Measured before Reset ends the tracking of this press.
    const bool tap = travel_.WorldDistance(e.screenPixels) <= variant_->threshold;
    travel_.Reset();
    if (!variant_->longPress) {
        if (MainCamera::instance)
            MainCamera::instance->unlockCam(*moved_);
        if (dragging) {
            // The preview stays where it was released, even over another foot, and its contacts go
            // on being counted.
            DoneMove();
            return;
        }
        if (tap && onTap)
            onTap();
        return;
    }
    if (isRunIE) {
        StopLongPress();
        if (ManagerTool::ins)
            ManagerTool::ins->CloseTimeMove();
    }
    if (dragging) {
        if (overlap) {
            overlap = false;
            // Must be cleared here: once DoneMove ends the drag, UnOverlap ignores the exit
            // reports. A leftover 1 would make the next move's first contact count as 2 and leave
            // it untinted.
            coutTrigger = 0;
            moved_->SetPosition(oldPos);
            ColorS(1.f, 1.f, 1.f, 1.f);
        } else if (onFreeDrop) {
            // Runs at the final position but before DoneMove, so dragging is still true and the
            // sprites are still on the Move layer.
            onFreeDrop();
        }
        if (MainCamera::instance)
            MainCamera::instance->unlockCam(*moved_);
        DoneMove();
        return;
    }
    // No move took place, so the press tint is removed whether or not this was a tap.
    ColorS(1.f, 1.f, 1.f, 1.f);
    if (!tap)
        return;
    if (variant_->clickBeforeTap && ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
    if (onTap)
        onTap();
}

void FootSensor::OnTriggerEnter(eng::Collider&, eng::Collider& other) {
    // Enter and exit must filter by the same tag, or the contact count would drift and the tint
    // could stick.
    if (other.Tag() != "Foot")
        return;
    if (MoveMechanism* m = Mechanism())
        m->Overlap();
}

void FootSensor::OnTriggerExit(eng::Collider&, eng::Collider& other) {
    if (other.Tag() != "Foot")
        return;
    if (MoveMechanism* m = Mechanism())
        m->UnOverlap();
}

}  // namespace farm
