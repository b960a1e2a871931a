/*
 * Turns a press on an icon into a raised icon and, past a small travel, into a copy that follows
 * the pointer. The flag pressed_ spans the whole contact and dragging its second part; release and
 * deactivation both finish in EndPress. ManagerTool mirrors the drag and holds the animal kind for
 * other code to read.
 */
#include "tools/ToolAnimal.h"

#include "camera/MainCamera.h"
#include "engine/Engine.h"
#include "tools/DragAwayCopy.h"
#include "tools/IconCopy.h"
#include "tools/ManagerTool.h"

namespace farm {

void ToolAnimal::Restore() {
    if (!sprRenderer)
        if (auto* sr = GetComponent<eng::SpriteRenderer>())
            sprRenderer = sr->RefTo(sr);
}

void ToolAnimal::Review() {
    oldPos = Object().Position();
    oldLocalPos_ = Object().LocalPosition();
    oldScale = Object().LocalScale();
    Object().SetPosition({oldPos.x, oldPos.y + kRaise, oldPos.z});
}

void ToolAnimal::DisReview() {
    Object().SetLocalScale(oldScale);
    Object().SetLocalPosition(oldLocalPos_);
}

void ToolAnimal::OnPointerDown(const eng::PointerEvent& e) {
    // A second press must not run Review again: it would save the raised place as the resting one,
    // so an icon at y 1.0 would come back at 1.1.
    if (pressed_)
        return;
    pressed_ = true;
    if (MainCamera::instance)
        MainCamera::instance->lockCam(Object(), "animal drag");
    Review();
    if (ManagerTool::ins)
        ManagerTool::ins->idAnimal = idAnimal;
    origin = eng::Vec3{e.world.x, e.world.y, 0.f};
    travel_.Begin(GetEngine(), e.screenPixels);
}

void ToolAnimal::OnPointerDrag(const eng::PointerEvent& e) {
    if (!pressed_)
        return;
    if (dragging) {
        if (Animal)
            Animal->SetPosition({e.world.x, e.world.y, oldPos.z});
        return;
    }
    if (!travel_.Beyond(e.screenPixels, kDragThreshold))
        return;
    dragging = true;
    if (ManagerTool::ins)
        ManagerTool::ins->dragging = true;
    // Lowered first, so that the copy starts from the icon's resting position and not from the
    // raised one.
    DisReview();
    if (eng::SceneObject* copy =
            LiftIconCopy(GetEngine(), AnimalPrefabs, Object().Position(), sprRenderer.get()))
        Animal = copy->MakeRef();
}

void ToolAnimal::OnPointerUp(const eng::PointerEvent&) {
    EndPress(true);
}

void ToolAnimal::OnDeactivated() {
    EndPress(false);
}

// A release clears ManagerTool.dragging before the copy goes, so the pen under it reads the end of the
// contact as a drop. A popup closed under the finger leaves it set until the copy is freed.
void ToolAnimal::EndPress(bool released) {
    // Whichever of release and deactivation comes second stops here, so the camera is unlocked
    // once per press.
    if (!pressed_)
        return;
    pressed_ = false;
    travel_.Reset();
    if (MainCamera::instance)
        MainCamera::instance->unlockCam(Object());
    if (!dragging) {
        DisReview();
        return;
    }
    dragging = false;
    if (ManagerTool::ins && released)
        ManagerTool::ins->dragging = false;
    if (sprRenderer)
        sprRenderer->color = eng::Color::White();
    if (Animal) {
        if (!released)
            Animal->AddComponent<DragAwayCopy>();
        GetEngine().Destroy(Animal.get());
    } else if (ManagerTool::ins) {
        ManagerTool::ins->dragging = false;
    }
    Animal = nullptr;
}

}  // namespace farm
