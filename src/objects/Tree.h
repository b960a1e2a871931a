#pragma once

#include <string>
#include <vector>

#include "core/OrderPro.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "objects/CountdownClock.h"
#include "objects/MoveMechanism.h"
#include "objects/ObjectRegistry.h"

namespace farm {

struct DetailTree;

/// A fruit tree: grows through three images, bears fruit, pays a row of flights when tapped and regrows,
/// again and again.
class Tree : public eng::Component, public PlacedSerial, public Countdown {
  public:
    /// 0 growing, 1 bearing fruit, 2 regrowing.
    static constexpr int kGrowing = 0;
    static constexpr int kBearing = 1;
    static constexpr int kRegrowing = 2;

    /// Press, long press, move and drop.
    MoveMechanism move;
    /// Growth state; 0 at creation.
    int status = kGrowing;
    /// Seconds left in the current countdown.
    int timeLive = 0;
    /// Length of a full countdown: the kind's growth time.
    int totalTime = 0;
    /// The running countdown.
    eng::RoutineId IETimeLive = 0;
    /// Kind index into the tree catalog.
    int idTree = 0;
    /// Sprite groups; the first sprite of the first group shows the growth stage.
    std::vector<OrderPro>& sprTree = move.orderPro;
    /// Colliders that receive presses; off while moving.
    std::vector<eng::Ref<eng::Collider>>& collider2Ds = move.collider2Ds;

    void Register() override;
    void Restore() override;
    /// Restores status and countdown from the store, or saves a newly placed tree.
    void InitData();
    /// Catches up the countdown by the real seconds since its last save (the game was away).
    void CatchUp() override;

    void ColorS(float r, float g, float b, float a) { move.ColorS(r, g, b, a); }
    void SetOrder() { move.Order(); }
    void Overlap() { move.Overlap(); }
    void UnOverlap() { move.UnOverlap(); }

    void OnPointerDown(const eng::PointerEvent& e) override { move.PointerDown(e); }
    void OnPointerDrag(const eng::PointerEvent& e) override { move.PointerDrag(e); }
    void OnPointerUp(const eng::PointerEvent& e) override;

    /// The stage image shown now.
    std::string StageImage() const;

  private:
    /// Takes a second off every second; the first after firstWait seconds.
    eng::Routine TimeLive(double firstWait);
    eng::Routine Harvest();
    const DetailTree* Record() const;
    void StartCountdown(double firstWait = 1.0);
    void StopCountdown();
    void SaveCountdown();
    CountdownKeys countdownKeys_;
    void SaveStatus();
    void ShowStage(const std::string& sprite);
    void ShowStageOfTimeLeft();
    void BecomeBearing();
    void RefreshClock();
    void Tap();
    void FreeDrop();

    /// The release that ended this press was a tap (the tap hook ran).
    bool tapped_ = false;
};

}  // namespace farm
