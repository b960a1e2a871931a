/*
 * Runs a wild tree from its saved state to its removal. Restore reads or creates the saved status
 * and destroys a tree that was already cleared, then the first Update hides one that overlaps a
 * saved object. Pointer events pass through the tap gesture, and a completed tap acts according to
 * the current market mode.
 */
#include "land/ForsestTree.h"

#include "core/Market.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "land/LandFoot.h"
#include "shell/ManagerAudio.h"
#include "tools/ManagerTool.h"
#include "tools/Notification.h"

namespace farm {

void ForsestTree::Restore() {
    auto& store = Store(*this);
    const std::string key = SaveKeys::StatusWild(idWild);
    if (store.HasKey(key)) {
        status = store.GetInt(key);
        if (status != kStanding && status != kRemoved) {
            // A damaged value never clears a tree the player did not clear.
            Log(*this, "saved " + key + " is " + std::to_string(status) + "; read and stored as 0");
            status = kStanding;
            store.SetInt(key, status);
        }
        if (status == kRemoved) {
            // Returning here skips the draw order, which a tree about to be destroyed does not
            // need.
            GetEngine().Destroy(&Object());
            return;
        }
    } else {
        status = kStanding;
        store.SetInt(key, status);
    }
    ApplyOrder(sprWild, Object().Position().y);
}

// The saved objects exist from the first frame on: a tree the map data put over one stays hidden.
void ForsestTree::Update(float) {
    // The overlap query runs once, on the first update, not on each frame.
    if (checkedGround_)
        return;
    checkedGround_ = true;
    if (foot && OverSavedObject(GetEngine(), *foot)) {
        Log(*this, "wild tree " + std::to_string(idWild) + " stands over a saved object; not shown");
        // This only hides the tree; its saved status stays standing, so the check is made afresh
        // at the next start.
        Object().SetActive(false);
    }
}

void ForsestTree::Tint(float v) {
    for (auto& group : sprWild)
        for (auto& sr : group.SprRenderer)
            if (sr)
                sr->color = {v, v, v, 1.f};
}

void ForsestTree::OnPointerDown(const eng::PointerEvent& e) {
    gesture.Press(*this, e);
    Tint(0.3f);
}

void ForsestTree::OnPointerDrag(const eng::PointerEvent& e) {
    if (gesture.Drag(e))
        Tint(1.f);
}

void ForsestTree::OnPointerUp(const eng::PointerEvent& e) {
    // A press that became a drag still goes to Release so the gesture can finish, but it makes no
    // click sound and triggers no action.
    if (gesture.WasDragging()) {
        gesture.Release(e);
        return;
    }
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
    Tint(1.f);
    // The click sound and the colour reset come before this test, so they also happen for a
    // release that does not count as a tap.
    if (!gesture.Release(e))
        return;
    switch (CurrentMarketMode()) {
        case MarketMode::Clearing:
            status = kRemoved;
            // The removal is stored as well as applied, so Restore destroys the tree on the next
            // load.
            Store(*this).SetInt(SaveKeys::StatusWild(idWild), kRemoved);
            GetEngine().Destroy(&Object());
            break;
        case MarketMode::Placing:
            Market::ins->GuideBack();
            break;
        case MarketMode::Normal:
            if (ManagerTool::ins)
                ManagerTool::ins->DisableTool();
            if (Market::ins)
                Market::ins->CanelReview();
            if (Notification::ins)
                Notification::ins->Below(Text(*this, "notice.switch_to_car_mode"));
            break;
    }
}

}  // namespace farm
