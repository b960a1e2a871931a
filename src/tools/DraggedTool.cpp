/*
 * Lets a tool icon be picked up, dragged over the map and put back in its popup. A press locks the
 * camera and raises the icon; past the threshold the icon follows the finger with its body
 * switched on. End undoes this for a release and a deactivation alike, and pressed_ keeps it from
 * running twice for one press.
 */
#include "tools/DraggedTool.h"

#include "camera/MainCamera.h"
#include "engine/SceneObject.h"
#include "tools/ManagerTool.h"

namespace farm {

void DraggedTool::Restore() {
    if (!body)
        if (auto* b = GetComponent<eng::KinematicBody>())
            body = b->RefTo(b);
    if (body)
        body->enabled = false;
}

void DraggedTool::OnPointerDown(const eng::PointerEvent& e) {
    if (pressed_)
        return;
    pressed_ = true;
    if (MainCamera::instance)
        MainCamera::instance->lockCam(Object(), "tool drag");
    // Both positions are taken before the icon is raised, or it would return too high.
    oldPos = Object().Position();
    oldLocalPos_ = Object().LocalPosition();
    camfirstPos = eng::Vec3{e.world.x, e.world.y, 0.f};
    travel_.Begin(GetEngine(), e.screenPixels);
    Pressed();
    Object().SetPosition({oldPos.x, oldPos.y + kRaise, oldPos.z});
}

void DraggedTool::OnPointerDrag(const eng::PointerEvent& e) {
    if (!pressed_)
        return;
    if (!dragging && travel_.Beyond(e.screenPixels, kDragThreshold)) {
        dragging = true;
        if (ManagerTool::ins)
            ManagerTool::ins->dragging = true;
        if (body)
            body->enabled = true;
    }
    if (dragging)
        Object().SetPosition({e.world.x, e.world.y, oldPos.z});
}

void DraggedTool::OnPointerUp(const eng::PointerEvent&) {
    End();
}

void DraggedTool::OnDeactivated() {
    End();
}

void DraggedTool::End() {
    if (!pressed_)
        return;
    pressed_ = false;
    travel_.Reset();
    if (MainCamera::instance)
        MainCamera::instance->unlockCam(Object());
    if (dragging) {
        dragging = false;
        // Cleared before the body goes off, since a contact ending while the flag is set reads as
        // a drag-away, not a drop.
        if (ManagerTool::ins)
            ManagerTool::ins->dragging = false;
        if (body)
            body->enabled = false;
    }
    Object().SetLocalScale({1.f, 1.f});
    // Local, so the icon finds its place in the popup wherever the popup stands.
    Object().SetLocalPosition(oldLocalPos_);
    PutBack();
}

}  // namespace farm
