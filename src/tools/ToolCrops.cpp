/*
 * Lets an unlocked seed icon be pressed, raised and dragged out as a copy. OnPointerDown sets
 * blStatus and stores the seed index in ManagerTool, OnPointerDrag swaps the popup's icons for the
 * copy once the pointer has travelled far enough, and EndPress undoes it all on release or
 * deactivation. ManagerTool's collidered flag reports back whether the drag planted anything.
 */
#include "tools/ToolCrops.h"

#include "camera/MainCamera.h"
#include "core/Market.h"
#include "core/ProductKind.h"
#include "engine/Engine.h"
#include "tools/IconCopy.h"
#include "tools/ManagerTool.h"

namespace farm {

namespace {
constexpr eng::Color kLockedTint{0.45f, 0.45f, 0.45f, 1.f};
}

void ToolCrops::Restore() {
    if (!sprRenderer)
        if (auto* sr = GetComponent<eng::SpriteRenderer>())
            sprRenderer = sr->RefTo(sr);
}

// Falls back to a lookup, so callers such as RefreshLock get a sprite even before Restore has
// filled sprRenderer.
eng::SpriteRenderer* ToolCrops::Sprite() const {
    if (sprRenderer)
        return sprRenderer.get();
    return GetComponent<eng::SpriteRenderer>();
}

// With no market present a seed counts as locked, so it is greyed and cannot be picked up.
bool ToolCrops::Unlocked() const {
    return Market::ins && Market::ins->StatusProduct(kKindSeed, idSeed) == 1;
}

void ToolCrops::RefreshLock() {
    if (dragging)
        return;  // the icon is invisible while its copy is out
    const bool unlocked = Unlocked();
    if (eng::SpriteRenderer* sr = Sprite())
        sr->color = unlocked ? eng::Color::White() : kLockedTint;
    if (lockIcon)
        lockIcon->SetActive(!unlocked);
}

void ToolCrops::Review() {
    oldPos = Object().Position();
    oldLocalPos_ = Object().LocalPosition();
    oldScale = Object().LocalScale();
    Object().SetPosition({oldPos.x, oldPos.y + kRaise, oldPos.z});
}

void ToolCrops::DisReview() {
    Object().SetLocalScale(oldScale);
    // Local, so that putting the icon back works even inside a popup shrunk to nothing.
    Object().SetLocalPosition(oldLocalPos_);
}

void ToolCrops::OnPointerDown(const eng::PointerEvent& e) {
    if (blStatus || !Unlocked())
        return;
    blStatus = true;
    if (MainCamera::instance)
        MainCamera::instance->lockCam(Object(), "seed drag");
    if (ManagerTool::ins)
        ManagerTool::ins->idSeed = idSeed;
    Review();
    origin = eng::Vec3{e.world.x, e.world.y, 0.f};
    travel_.Begin(GetEngine(), e.screenPixels);
}

void ToolCrops::OnPointerDrag(const eng::PointerEvent& e) {
    if (!blStatus)
        return;
    if (dragging) {
        if (SeedPrefabs)
            SeedPrefabs->SetPosition({e.world.x, e.world.y, oldPos.z});
        return;
    }
    // Measured on screen: a world distance would shrink to nothing if the camera followed the finger.
    if (!travel_.Beyond(e.screenPixels, kDragThreshold))
        return;
    dragging = true;
    // The icon goes back down before its position is read for the copy, which would otherwise
    // start 0.1 too high.
    DisReview();
    ManagerTool* tool = ManagerTool::ins.get();
    const std::string templateName = tool ? tool->SeedsPrefabs : std::string("SeedDrag");
    if (eng::SceneObject* copy = LiftIconCopy(GetEngine(), templateName, Object().Position(), Sprite()))
        SeedPrefabs = copy->MakeRef();
    if (tool) {
        tool->HideToolCrops();
        tool->dragging = true;
    }
}

void ToolCrops::OnPointerUp(const eng::PointerEvent&) {
    EndPress(true);
}

// Ends a press: on release a drag that planted closes the popups; a popup closed under the finger just
// puts everything back.
void ToolCrops::EndPress(bool released) {
    if (!blStatus)
        return;
    // Cleared before anything else: if closing the popups below deactivates this icon, the nested
    // EndPress returns at once.
    blStatus = false;
    travel_.Reset();
    if (MainCamera::instance)
        MainCamera::instance->unlockCam(Object());
    if (!dragging) {
        DisReview();
        return;
    }
    EndDrag();
    ManagerTool* tool = ManagerTool::ins.get();
    if (!tool)
        return;
    // Read and reset on both ways out, so that a drag cut short after planting does not make the
    // next one close the popups.
    const bool planted = tool->collidered;
    tool->collidered = false;
    if (released && planted)
        tool->DisableTool();
}

void ToolCrops::EndDrag() {
    dragging = false;
    if (ManagerTool::ins) {
        ManagerTool::ins->dragging = false;
        ManagerTool::ins->AppearToolCrops();
    }
    // White is the right tint without asking the market, since a locked seed never gets past
    // OnPointerDown.
    if (eng::SpriteRenderer* sr = Sprite())
        sr->color = eng::Color::White();
    if (SeedPrefabs)
        GetEngine().Destroy(SeedPrefabs.get());
    SeedPrefabs = nullptr;
}

void ToolCrops::OnDeactivated() {
    EndPress(false);
}

}  // namespace farm
