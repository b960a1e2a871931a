#pragma once

#include <string>
#include <vector>

#include "core/OrderPro.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "objects/CountdownClock.h"
#include "objects/MoveMechanism.h"
#include "objects/ObjectRegistry.h"

namespace farm {

struct Seed;

/// A crop field: planted by a dragged seed, grows in real time through three images, harvested by a tap.
class Field : public eng::Component, public PlacedSerial, public Countdown {
  public:
    /// Press, long press, move and drop.
    MoveMechanism move;
    /// 0 empty, 1 growing, 2 ripe.
    int status = 0;
    /// Catalog index of the planted seed.
    int idSeed = 0;
    /// Seconds of growth left.
    int timeLive = 0;
    /// The planted seed's growth time.
    int totalTime = 0;
    /// The running growth countdown.
    eng::RoutineId IETimeLive = 0;
    /// Kind index of the field.
    int idField = 0;
    /// Child that receives the physics body during a move (the foot sits under it).
    eng::Ref<eng::SceneObject> Shadow;
    /// Shows the crop image; empty when the field is empty.
    eng::Ref<eng::SpriteRenderer> sprCrop;
    /// Sprite groups for tint and draw order.
    std::vector<OrderPro>& orderPro = move.orderPro;
    /// Colliders that receive presses.
    std::vector<eng::Ref<eng::Collider>>& collider2Ds = move.collider2Ds;

    void Register() override;
    void Restore() override;
    /// Restores status, seed and countdown from the store, or saves a new field.
    void InitData();
    /// Catches up the countdown by the real seconds since its last save (the game was away).
    void CatchUp() override;

    void ColorS(float r, float g, float b, float a) { move.ColorS(r, g, b, a); }
    void Order() { move.Order(); }
    void Overlap() { move.Overlap(); }
    void UnOverlap() { move.UnOverlap(); }

    void OnPointerDown(const eng::PointerEvent& e) override { move.PointerDown(e); }
    void OnPointerDrag(const eng::PointerEvent& e) override { move.PointerDrag(e); }
    void OnPointerUp(const eng::PointerEvent& e) override { move.PointerUp(e); }
    /// A dragged seed copy (tag "Seeds") plants an empty field.
    void OnTriggerEnter(eng::Collider& mine, eng::Collider& other) override;

    /// The crop image now ("" when none).
    std::string CropImage() const { return sprCrop ? sprCrop->sprite : std::string(); }

  private:
    /// Takes a second off every second; the first after firstWait seconds.
    eng::Routine countTime(double firstWait);
    void StartCountdown(double firstWait = 1.0);
    void StopCountdown();
    void SaveCountdown();
    CountdownKeys countdownKeys_;
    void ShowCrop(const std::string& sprite);
    void ShowGrowthImage();
    void BecomeRipe();
    void RefreshClock();
    void Tap();
    void FreeDrop();
    void Plant();
    const Seed* SeedRecord(int k) const;
};

/// The field's foot sensor.
class FootField : public FootSensor {
  public:
    /// The owning field.
    eng::Ref<Field> fiel;

  protected:
    MoveMechanism* Mechanism() const override { return fiel ? &fiel->move : nullptr; }
};

}  // namespace farm
