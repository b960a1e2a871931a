/*
 * Drives an animal from hungry through producing to ready and back, saving each step so the cycle
 * goes on after a restart. The save keys are built from kind, pen serial and place, so Restore
 * reads the serial from the pen before InitData touches the store. Feed starts a routine that
 * lowers and saves timeLive at every tick until BecomeReady; Harvest then makes the animal hungry
 * again. InitData and CatchUp take off the time spent away through CountdownClock::Remaining.
 * During play, changes reach the detail clock through RefreshClock.
 */
#include "objects/Animal.h"

#include <cstdint>

#include "core/ManagerData.h"
#include "core/Market.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "objects/Breed.h"
#include "shell/ManagerAudio.h"
#include "tools/ManagerFoods.h"
#include "tools/ManagerTool.h"
#include "tools/Notification.h"

namespace farm {

// Null without a data manager or when idBreed lies outside the table, so callers test the result
// before they use it.
const Cage* Animal::Record() const {
    if (!ManagerData::ins)
        return nullptr;
    const auto& cages = ManagerData::ins->cages().Data;
    return idBreed >= 0 && static_cast<std::size_t>(idBreed) < cages.size()
               ? &cages[static_cast<std::size_t>(idBreed)]
               : nullptr;
}

std::string Animal::Describe() const {
    return "animal " + std::to_string(idBreed) + "/" + std::to_string(idSeriBreads) + "/" +
           std::to_string(idSeri);
}

void Animal::Restore() {
    // Must come before InitData: with another serial the keys would name an animal of a different
    // pen.
    if (Breed)
        if (const auto* pen = Breed->GetComponent<farm::Breed>())
            idSeriBreads = pen->idSeri;
    // The total is not stored; it comes from the kind's record at each start, and Feed sets it
    // again.
    if (const Cage* cage = Record())
        totalTime = cage->inforAnimal.time;
    if (auto* look = GetComponent<AnimalLook>())
        ske = look->RefTo(look);
    InitData();
}

void Animal::InitData() {
    auto& store = Store(*this);
    const std::string statusKey = SaveKeys::StatusAnimal(idBreed, idSeriBreads, idSeri);
    // The status key marks an animal that was saved before. Without it the current fields are
    // written and the look keeps its start animation.
    if (!store.HasKey(statusKey)) {
        SaveStatus();
        SaveCountdown();
        return;
    }
    status = store.GetInt(statusKey);
    switch (status) {
        case 0:
            Play("doi");
            return;
        case 2:
            Play("lo");
            return;
        case 1:
            break;
        default:
            // Its stored time stays: nothing reads it while hungry, and feeding rewrites it.
            Log(*this, Describe() + " has status " + std::to_string(status) + "; restored hungry");
            status = 0;
            SaveStatus();
            Play("doi");
            return;
    }
    const std::string liveKey = SaveKeys::TimeLiveAnimal(idBreed, idSeriBreads, idSeri);
    // A negative time is not handed to Remaining; as 0 it falls through to the ready branch below.
    if (store.GetInt(liveKey) < 0) {
        Log(*this, Describe() + " has " + std::to_string(store.GetInt(liveKey)) + " s left; caught up as 0");
        timeLive = 0;
    } else {
        timeLive = CountdownClock::Remaining(*this, liveKey,
                                             SaveKeys::TimeLastAnimal(idBreed, idSeriBreads, idSeri));
    }
    if (timeLive > 0) {
        Play("an");
        StartCountdown(CountdownClock::RestoredFirstWait(idSeri));
        return;
    }
    status = 2;  // in memory only: the stored status stays 1 until the harvest
    Play("lo");
}

void Animal::CatchUp() {
    // Only a producing animal with a running routine has time to catch up; a hungry or ready one
    // has no countdown.
    if (status != 1 || !IETimeLive)
        return;
    // With timeLive 40 and 39 left the difference is 1 and the routine goes on undisturbed; with
    // 25 left it is 15, and the countdown restarts from 25. The subtraction is done in 64 bits so
    // that it cannot overflow an int.
    const int left = CountdownClock::Remaining(*this, SaveKeys::TimeLiveAnimal(idBreed, idSeriBreads, idSeri),
                                               SaveKeys::TimeLastAnimal(idBreed, idSeriBreads, idSeri));
    // A running countdown saved less than a second or two ago: nothing was missed.
    if (static_cast<std::int64_t>(timeLive) - left < 2)
        return;
    // Stopped first because the ready path below starts no new routine: one left running would
    // tick on and call BecomeReady a second time.
    StopCountdown();
    timeLive = left;
    // Saving now makes this moment the new starting point, so the same absence is not taken off
    // twice.
    SaveCountdown();
    if (timeLive <= 0) {
        BecomeReady();
        return;
    }
    StartCountdown(CountdownClock::RestoredFirstWait(idSeri));
    RefreshClock();
}

std::string Animal::AnimationName() const {
    return ske ? ske->Animation() : std::string();
}

void Animal::Play(const char* animation) {
    if (ske)
        ske->SetAnimation(animation);
}

void Animal::SaveStatus() {
    Store(*this).SetInt(SaveKeys::StatusAnimal(idBreed, idSeriBreads, idSeri), status);
}

void Animal::SaveCountdown() {
    // The key builders are passed as functions, so the strings are built only if Save calls them.
    CountdownClock::Save(
        *this, countdownKeys_, idBreed, idSeri, idSeriBreads,
        [this] { return SaveKeys::TimeLiveAnimal(idBreed, idSeriBreads, idSeri); },
        [this] { return SaveKeys::TimeLastAnimal(idBreed, idSeriBreads, idSeri); }, timeLive);
}

void Animal::StartCountdown(double firstWait) {
    RestartRoutineIn(IETimeLive, TimeLive(firstWait));
}

void Animal::StopCountdown() {
    StopRoutineIn(IETimeLive);
}

void Animal::BecomeReady() {
    status = 2;
    SaveStatus();
    Play("lo");
    RefreshClock();
}

void Animal::RefreshClock() {
    if (!ManagerTool::ins)
        return;
    // The clock is refreshed only while it shows this very animal: kind, pen serial and place must
    // all match. Index 1 is the type that Tap registers.
    const DetailClock& clock = ManagerTool::ins->detailClock;
    if (clock.CheckShow && clock.CheckStype[1] && clock.Product == idBreed &&
        clock.IdProduct == idSeriBreads && clock.IdShow == idSeri)
        ManagerTool::ins->ShowClockBread(status, timeLive, totalTime);
}

eng::Routine Animal::TimeLive(double firstWait) {
    // Only the first wait differs: with firstWait 0.4 and timeLive 2 the ticks come after 0.4 and
    // 1.4 seconds, and the second one makes the product ready.
    for (double wait = firstWait;; wait = 1.0) {
        co_await eng::WaitSeconds{wait};
        timeLive -= 1;
        SaveCountdown();
        if (timeLive <= 0) {
            // The id is cleared before the routine ends, so CatchUp does not take a finished
            // countdown for a running one.
            IETimeLive = 0;
            BecomeReady();
            co_return;
        }
        RefreshClock();
    }
}

// --- feeding and harvest ---------------------------------------------------------------------------

void Animal::OnTriggerEnter(eng::Collider&, eng::Collider& other) {
    // The status guards against several contacts: after the first one feeds, status is 1, so a
    // second collider of the same food takes no further portion. Harvesting is held to one payment
    // in the same way.
    if (status == 0 && other.Tag() == "Foods" && ManagerFoods::ins && ManagerFoods::ins->idFoodNow == idBreed)
        Feed();
    else if (status == 2 && other.Tag() == "ToolHarvestBreed" && ManagerTool::ins &&
             ManagerTool::ins->idToolHarvestBreed == idBreed)
        Harvest();
}

void Animal::Feed() {
    const Cage* cage = Record();
    if (!cage)
        return;
    // Checked before anything changes, so an animal without food stays hungry and its saved state
    // is untouched. OnTriggerEnter has already tested that ManagerFoods::ins is set.
    if (!ManagerFoods::ins->CheckNumberFoods(idBreed, 1)) {
        if (Notification::ins)
            Notification::ins->Below(Text(*this, "notice.no_food"));
        return;
    }
    status = 1;
    SaveStatus();
    ManagerFoods::ins->MinusFoods(idBreed, 1);
    Play("an");
    // Both times are set before the save, the routine and the clock, which all read them.
    timeLive = cage->inforAnimal.time;
    totalTime = cage->inforAnimal.time;
    SaveCountdown();
    StartCountdown();
    RefreshClock();
}

void Animal::Harvest() {
    const Cage* cage = Record();
    // ManagerTool::ins needs no test below, as OnTriggerEnter reaches this only when it is set.
    status = 0;
    SaveStatus();
    Play("doi");
    RefreshClock();
    // The flight's amounts are kept in the store from now until its icons credit them.
    if (cage)
        ManagerTool::ins->RegisterExperienceCoin(cage->inforItem.price, cage->inforItem.experience,
                                                 Object().Position());
}

// --- press, pan and tap ----------------------------------------------------------------------------

void Animal::OnPointerDown(const eng::PointerEvent& e) {
    // The scale is remembered before the press swells the animal; the pan and the release both put
    // this value back.
    oldScale = Object().LocalScale();
    camfirstPos = eng::Vec3(e.world);
    travel_.Begin(GetEngine(), e.screenPixels);
    Object().SetLocalScale({oldScale.x + kPressGrowth, oldScale.y + kPressGrowth});
}

void Animal::OnPointerDrag(const eng::PointerEvent& e) {
    // Once a press is a pan it stays one until the release, even if the pointer comes back within
    // the distance.
    if (dragging || !travel_.Beyond(e.screenPixels, kTapDistance))
        return;
    dragging = true;
    Object().SetLocalScale(oldScale);
}

void Animal::OnPointerUp(const eng::PointerEvent& e) {
    // Measured before Reset ends the travel that began at the press.
    const bool tap = !travel_.Beyond(e.screenPixels, kTapDistance);
    travel_.Reset();
    // OnPointerDrag has already restored the scale, so a pan only clears its flag here.
    if (dragging) {
        dragging = false;
        return;
    }
    // A release too far away without a drag event before it still restores the scale, but is no
    // tap.
    Object().SetLocalScale(oldScale);
    if (tap)
        Tap();
}

void Animal::Tap() {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
    const Cage* cage = Record();
    ManagerTool* tool = ManagerTool::ins.get();
    if (tool)
        tool->DisableTool();
    if (Market::ins)
        Market::ins->CanelReview();
    // Open tools and the market review are dismissed even if this returns; the popup and the clock
    // need both the manager and the record.
    if (!tool || !cage)
        return;
    // The popup is placed from the pen, or from the animal itself if it has no parent: a parent at
    // (4, 2) puts it at (2.5, 3). The clock gets the animal's own position.
    const eng::SceneObject* parent = Object().Parent() ? Object().Parent() : &Object();
    const eng::Vec3 pen = parent->Position();
    tool->ShowToolCage(idBreed, {pen.x - 1.5f, pen.y + 1.f, 0.f});
    const std::string name = Pick(*this, cage->inforAnimal.name, cage->inforAnimal.engName);
    const eng::Vec3 p = Object().Position();
    tool->RegisterShowClock(1, idBreed, idSeriBreads, idSeri, name, {p.x, p.y});
    tool->ShowClockBread(status, timeLive, totalTime);
}

}  // namespace farm
