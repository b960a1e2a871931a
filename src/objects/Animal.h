#pragma once

#include <string>

#include "camera/PointerTravel.h"
#include "engine/Collider.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"
#include "objects/AnimalLook.h"
#include "objects/CountdownClock.h"

namespace farm {

struct Cage;

/// An animal in one place of a pen: hungry until the pen's food is dragged over it, then producing for
/// the kind's time, then ready until the pen's harvest tool is dragged over it, which pays one flight.
class Animal : public eng::Component, public Countdown {
  public:
    /// The current press has turned into a pan.
    bool dragging = false;
    /// 0 hungry, 1 producing, 2 product ready.
    int status = 0;
    /// Serial of the animal's pen, read from the pen at the first frame.
    int idSeriBreads = 0;
    /// Seconds of production left.
    int timeLive = 0;
    /// The kind's production time.
    int totalTime = 0;
    /// Scale when the press began.
    eng::Vec2 oldScale{1.f, 1.f};
    /// World point under the pointer when the press began.
    eng::Vec3 camfirstPos;
    /// The running production countdown.
    eng::RoutineId IETimeLive = 0;
    /// The animal's look (its animation and colour).
    eng::Ref<AnimalLook> ske;
    /// The animal's place in its pen.
    int idSeri = 0;
    /// Kind index of the pen.
    int idBreed = 0;
    /// The pen object that carries the Breed.
    eng::Ref<eng::SceneObject> Breed;

    /// How far a press may travel and still be a tap.
    static constexpr float kTapDistance = 0.2f;
    /// How much a press swells the animal.
    static constexpr float kPressGrowth = 0.0002f;

    void Restore() override;
    /// Restores status and countdown from the store, or saves a new animal.
    void InitData();
    /// Takes off the real seconds that passed since the countdown's last save (the game was away).
    void CatchUp() override;

    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerDrag(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;
    /// The pen's food (tag "Foods") feeds a hungry animal; its harvest tool ("ToolHarvestBreed") collects
    /// a ready product.
    void OnTriggerEnter(eng::Collider& mine, eng::Collider& other) override;

    /// The animation playing now.
    std::string AnimationName() const;

  private:
    /// Takes a second off every second; the first after firstWait seconds.
    eng::Routine TimeLive(double firstWait);
    void StartCountdown(double firstWait = 1.0);
    void StopCountdown();
    void SaveCountdown();
    CountdownKeys countdownKeys_;
    void SaveStatus();
    void Play(const char* animation);
    void BecomeReady();
    void Feed();
    void Harvest();
    void RefreshClock();
    void Tap();
    const Cage* Record() const;
    std::string Describe() const;
    PointerTravel travel_;
};

}  // namespace farm
