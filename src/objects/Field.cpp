/*
 * Runs a crop field through a cycle of status 0, 1 and 2, with each step written to the store. A
 * seed's trigger contact leads to Plant, which takes the price and starts the countTime routine;
 * that routine takes off seconds, changes the image and ends in BecomeRipe, and a tap then
 * harvests. InitData rebuilds the same state at restore, and CatchUp corrects a running countdown
 * after an absence. Both get the seconds left from CountdownClock, which relies on SaveCountdown
 * having run at planting and on each tick.
 */
#include "objects/Field.h"

#include <cstdint>

#include "core/ManagerCoin.h"
#include "core/ManagerData.h"
#include "core/Market.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "objects/ManagerCrop.h"
#include "objects/PositionKeys.h"
#include "shell/ManagerAudio.h"
#include "tools/ManagerTool.h"
#include "tools/Notification.h"

namespace farm {

namespace {

void Play(Audio a) {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(a);
}

}  // namespace

void Field::Register() {
    move.Attach(*this, MoveKind::Field, Object(), Shadow ? Shadow.get() : &Object());
    move.onTap = [this] { Tap(); };
    move.onFreeDrop = [this] { FreeDrop(); };
}

void Field::Restore() {
    Order();
    InitData();
}

// Gives null when the catalog is not loaded or the index is outside it, so callers test the result
// before they use a seed's data.
const Seed* Field::SeedRecord(int k) const {
    if (!ManagerData::ins)
        return nullptr;
    const auto& seeds = ManagerData::ins->seeds().Data;
    return k >= 0 && static_cast<std::size_t>(k) < seeds.size() ? &seeds[static_cast<std::size_t>(k)]
                                                                : nullptr;
}

void Field::InitData() {
    auto& store = Store(*this);
    const int k = idField;
    const int s = idSeri;
    const std::string statusKey = SaveKeys::StatusField(k, s);
    const std::string seedKey = SaveKeys::IdSeedField(k, s);
    if (!store.HasKey(statusKey)) {
        store.SetInt(statusKey, status);
        PositionKeys::Save(store, "Field", k, s, Object().Position());
        store.SetInt(seedKey, idSeed);
        SaveCountdown();
        return;
    }
    status = store.GetInt(statusKey);
    // An empty field needs neither seed nor countdown, so whatever those keys still hold from an
    // earlier crop is ignored.
    if (status != 1 && status != 2)
        return;
    idSeed = store.GetInt(seedKey);
    const Seed* seed = SeedRecord(idSeed);
    if (!seed) {
        Log(*this, "field " + std::to_string(k) + "/" + std::to_string(s) + " holds seed " +
                       std::to_string(idSeed) + ", which the catalog lacks; restored empty");
        status = 0;
        idSeed = 0;
        // The store is emptied along with the memory, so the next restore stops at the status
        // check and does not meet the unknown seed again.
        store.SetInt(statusKey, 0);
        store.SetInt(seedKey, 0);
        return;
    }
    if (status == 2) {
        ShowCrop(seed->inforSeeds.crop4);
        return;
    }
    totalTime = seed->inforSeeds.time;
    timeLive = CountdownClock::Remaining(*this, SaveKeys::TimeLiveField(k, s), SaveKeys::TimeLastField(k, s));
    // Growth that ended during the absence goes straight to the ripe image, without the sound and
    // effect of BecomeRipe. The stored status stays 1, and a later restore reaches ripe again by
    // the same sum.
    if (timeLive < 1) {
        status = 2;  // in memory only, as a tick that was never run
        ShowCrop(seed->inforSeeds.crop4);
        return;
    }
    ShowGrowthImage();
    StartCountdown(CountdownClock::RestoredFirstWait(idSeri));
}

// Compares the count in memory with what the save and the real clock give. With 100 in memory and
// 40 from the clock, 60 seconds were missed and the field jumps to 40. The difference is taken in
// 64 bits because Remaining can return values down to INT32_MIN, which would overflow an int
// subtraction.
void Field::CatchUp() {
    if (status != 1)
        return;
    const int left = CountdownClock::Remaining(*this, SaveKeys::TimeLiveField(idField, idSeri),
                                               SaveKeys::TimeLastField(idField, idSeri));
    // A running countdown saved less than a second or two ago: nothing was missed.
    if (static_cast<std::int64_t>(timeLive) - left < 2)
        return;
    // The old routine has to end before the ripe branch below, or its next tick would find no time
    // left and ripen the field a second time.
    StopCountdown();
    timeLive = left;
    SaveCountdown();
    if (timeLive <= 0) {
        BecomeRipe();
        return;
    }
    ShowGrowthImage();
    StartCountdown(CountdownClock::RestoredFirstWait(idSeri));
}

void Field::ShowCrop(const std::string& sprite) {
    if (sprCrop)
        sprCrop->sprite = sprite;
}

// Picks the image from the share of time left, for a countdown that resumes at any point. With
// totalTime 100, 80 seconds left show crop1, 50 show crop2 and 10 show crop3.
void Field::ShowGrowthImage() {
    const Seed* seed = SeedRecord(idSeed);
    if (!seed)
        return;
    const auto& info = seed->inforSeeds;
    if (timeLive >= totalTime * 3 / 4)
        ShowCrop(info.crop1);
    else if (timeLive >= totalTime / 4)
        ShowCrop(info.crop2);
    else
        ShowCrop(info.crop3);
}

void Field::SaveCountdown() {
    // The two lambdas run only when the ids differ from those in countdownKeys_, so an ordinary
    // tick reuses the finished keys. The parent id is a constant 0 because a field's keys use just
    // its kind and serial.
    CountdownClock::Save(
        *this, countdownKeys_, idField, idSeri, 0,
        [this] { return SaveKeys::TimeLiveField(idField, idSeri); },
        [this] { return SaveKeys::TimeLastField(idField, idSeri); }, timeLive);
}

void Field::StartCountdown(double firstWait) {
    RestartRoutineIn(IETimeLive, countTime(firstWait));
}

void Field::StopCountdown() {
    StopRoutineIn(IETimeLive);
}

// Reached from the last tick and from CatchUp. Unlike the ripe case in InitData it also saves the
// status, so a restore then shows the crop without working out the time.
void Field::BecomeRipe() {
    status = 2;
    Store(*this).SetInt(SaveKeys::StatusField(idField, idSeri), status);
    Play(Audio::Magic);
    if (ManagerTool::ins)
        ManagerTool::ins->RegisterTreeGrow(Object().Position());
    if (const Seed* seed = SeedRecord(idSeed))
        ShowCrop(seed->inforSeeds.crop4);
}

void Field::RefreshClock() {
    if (!ManagerTool::ins)
        return;
    const DetailClock& clock = ManagerTool::ins->detailClock;
    // Many fields tick at once but share this one clock, so a field writes to it only while the
    // clock shows its serial.
    if (clock.CheckShow && clock.CheckStype[0] && clock.IdShow == idSeri)
        ManagerTool::ins->ShowClockCrop(timeLive, totalTime);
}

eng::Routine Field::countTime(double firstWait) {
    // Only the first pass uses firstWait; each later one waits a full second.
    for (double wait = firstWait;; wait = 1.0) {
        co_await eng::WaitSeconds{wait};
        timeLive -= 1;
        SaveCountdown();
        if (timeLive <= 0) {
            // The routine is about to finish, so its id is cleared before other code can take it
            // for a running countdown.
            IETimeLive = 0;
            BecomeRipe();
            RefreshClock();
            co_return;
        }
        const Seed* seed = SeedRecord(idSeed);
        // Equality makes the sound and effect play once, on the tick that reaches the mark: at 75
        // and 25 seconds left for a totalTime of 100. Below 4 seconds the later mark is 0, which
        // the ripe branch above has already handled.
        const bool second = timeLive == totalTime * 3 / 4;
        const bool third = !second && timeLive == totalTime / 4;
        if (seed && (second || third)) {
            Play(Audio::Magic);
            if (ManagerTool::ins)
                ManagerTool::ins->RegisterTreeGrow(Object().Position());
            ShowCrop(second ? seed->inforSeeds.crop2 : seed->inforSeeds.crop3);
        }
        RefreshClock();
    }
}

void Field::OnTriggerEnter(eng::Collider&, eng::Collider& other) {
    if (other.Tag() != "Seeds" || status != 0)
        return;
    Plant();
}

void Field::Plant() {
    if (!ManagerTool::ins || !ManagerCoin::ins)
        return;
    // The seed comes from the tool's current choice; the collider that touched the field only
    // triggers the planting.
    const int s = ManagerTool::ins->idSeed;
    const Seed* seed = SeedRecord(s);
    if (!seed) {
        Log(*this, "seed " + std::to_string(s) + " is not in the catalog; nothing planted");
        return;
    }
    const int price = seed->inforSeeds.purchase;
    // Tested before any state changes, so a refused purchase leaves the field empty and the store
    // as it was.
    if (!ManagerCoin::ins->CheckCoin(price)) {
        if (Notification::ins)
            Notification::ins->Below(Text(*this, "notice.not_enough_coin_for_seed"));
        return;
    }
    auto& store = Store(*this);
    status = 1;
    store.SetInt(SaveKeys::StatusField(idField, idSeri), status);
    idSeed = s;
    store.SetInt(SaveKeys::IdSeedField(idField, idSeri), idSeed);
    ManagerCoin::ins->MinusCoin(price);
    ManagerTool::ins->collidered = true;
    Play(Audio::Crop);
    ManagerTool::ins->RegisterEatOne(1, seed->inforSeeds.iconStore, Object().Position());
    ShowCrop(seed->inforSeeds.crop1);
    timeLive = seed->inforSeeds.time;
    totalTime = seed->inforSeeds.time;
    // Saved before the first tick, so a restore within that second finds this crop's time and not
    // the remains of the previous one.
    SaveCountdown();
    StartCountdown();
}

void Field::Tap() {
    const bool answered = TapAnsweredByMarketMode(CurrentMarketMode(), [this] {
        // The registry deletes every key of the field with its serial (a running countdown ends with it).
        if (ManagerCrop::ins)
            ManagerCrop::ins->Remove(idField, idSeri, &Object());
        else
            GetEngine().Destroy(&Object());
    });
    if (answered)
        return;
    if (ManagerTool::ins)
        ManagerTool::ins->DisableTool();
    if (Market::ins)
        Market::ins->CanelReview();
    const eng::Vec3 p = Object().Position();
    const Seed* seed = SeedRecord(idSeed);
    if (status == 2) {
        // Only the status is reset. idSeed keeps the harvested seed until the next planting, and
        // the reward below uses the record looked up before this branch.
        status = 0;
        Store(*this).SetInt(SaveKeys::StatusField(idField, idSeri), status);
        ShowCrop("");
        Play(Audio::Harvest);
        if (seed && ManagerTool::ins)
            ManagerTool::ins->RegisterExperienceCoin(seed->inforItems.price, seed->inforItems.experience, p);
    } else if (status == 1) {
        Play(Audio::Click);
        if (!ManagerTool::ins || !seed)
            return;
        const std::string name = Pick(*this, seed->inforSeeds.nameVNS, seed->inforSeeds.nameENG);
        ManagerTool::ins->RegisterShowClock(0, 0, 0, idSeri, name, {p.x, p.y - 0.2f});
        // Fills the clock at once; otherwise it would wait for the next tick's RefreshClock to get
        // this field's time.
        ManagerTool::ins->ShowClockCrop(timeLive, totalTime);
    } else if (status == 0) {
        Play(Audio::Click);
        if (ManagerTool::ins)
            ManagerTool::ins->OpenToolCrops({p.x, p.y});
    }
}

void Field::FreeDrop() {
    PositionKeys::Save(Store(*this), "Field", idField, idSeri, Object().Position());
}

}  // namespace farm
