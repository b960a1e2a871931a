#pragma once

#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "objects/MoveMechanism.h"
#include "shop/InforBuy.h"

namespace farm {

class ObjectRegistry;

class ManagerTimeWait;
struct PendingBuild;

/// The placement preview of a bought item: dragged from cell to cell, red while its foot touches another
/// foot, and confirmed by a tap, after which it builds over the item's build time and hands itself to the
/// registry of its family.
class Review : public eng::Component {
  public:
    /// 0 while the player positions it; 1 from the confirming tap on (building).
    int status = 0;
    /// Grey of a preview whose last contact ended (127/255).
    float pointColor = 127.f / 255.f;
    /// Dragging, overlap count and tints, draw order, press colliders: the preview variant of the move.
    MoveMechanism move;
    /// What this preview builds; set by the market when it creates the preview.
    InforBuy item;
    /// The foot, for the check that the place is still free when the build ends.
    eng::Ref<eng::Collider> foot;
    /// The build-wait indicator while building.
    eng::Ref<eng::SceneObject> indicator;
    eng::Ref<ManagerTimeWait> timeWait;
    /// Where the build started; the object is created there.
    eng::Vec3 target;
    /// Store slot of the pending record while building (-1 before).
    int pendingSlot = -1;

    void Register() override;

    /// Number of other feet touching the foot.
    int couter() const { return move.coutTrigger; }
    bool dragging() const { return move.dragging; }
    bool overlap() const { return move.overlap; }
    /// Build progress shown by the indicator, 0 to 1.
    float BuildFill() const { return fill_; }

    void Order() { move.Order(); }
    void ColorS(float r, float g, float b, float a) { move.ColorS(r, g, b, a); }
    void StartMove() { move.StartMove(); }
    void DoneMove() { move.DoneMove(); }
    void Overlap() { move.Overlap(); }
    void UnOverlap() { move.UnOverlap(); }

    void OnPointerDown(const eng::PointerEvent& e) override { move.PointerDown(e); }
    void OnPointerDrag(const eng::PointerEvent& e) override { move.PointerDrag(e); }
    void OnPointerUp(const eng::PointerEvent& e) override { move.PointerUp(e); }

    /// Starts the build at the confirming tap: takes the item and its coins, keeps the record in the store.
    void TimeToCreateField();
    /// Continues a build kept in the store from an earlier run, with the real time since its last save
    /// taken off.
    void ResumeBuild(const PendingBuild& build, double nowEpoch);
    /// Another object's foot stands on the place (other previews do not count).
    bool PlaceTaken() const;

  private:
    void Confirm();
    /// Fills the indicator from step `done` of 100 and then hands over.
    eng::Routine Build(int done);
    void ShowIndicator();
    void Finish();
    static ObjectRegistry* RegistryOf(eng::Engine& engine, int kind);

    float fill_ = 0.f;
};

}  // namespace farm
