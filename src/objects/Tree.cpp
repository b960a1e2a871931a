/*
 * Runs a tree through growing, bearing and regrowing, with a one-second countdown that is written
 * to the save store on every tick. InitData saves a new tree or restores a saved one, CatchUp
 * accounts for time spent away, and both lead to a running TimeLive routine or to the bearing
 * stage. A tap on a bearing tree starts the Harvest payout beside a fresh countdown. These paths
 * share status, timeLive and totalTime, and at most one countdown may run on them at a time.
 */
#include "objects/Tree.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/ManagerData.h"
#include "core/Market.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "objects/ManagerTree.h"
#include "objects/PositionKeys.h"
#include "shell/ManagerAudio.h"
#include "tools/ManagerTool.h"

namespace farm {

namespace {

constexpr double kFlightGap = 0.1;  // seconds between the flights of one harvest

void Play(Audio a) {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(a);
}

// Harvest totals are multiplied in 64 bits and clamped here, so 3,000,000 coins times 1,000 fruits
// gives INT_MAX instead of overflowing int.
int Saturate(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

void Tree::Register() {
    move.Attach(*this, MoveKind::Tree, Object());
    move.onTap = [this] { Tap(); };
    move.onFreeDrop = [this] { FreeDrop(); };
}

void Tree::Restore() {
    SetOrder();
    InitData();
}

// Looks the record up afresh on each call and gives null without a catalog or for an index outside
// it, so callers must test the result.
const DetailTree* Tree::Record() const {
    if (!ManagerData::ins)
        return nullptr;
    const auto& trees = ManagerData::ins->trees().Data;
    return idTree >= 0 && static_cast<std::size_t>(idTree) < trees.size()
               ? &trees[static_cast<std::size_t>(idTree)]
               : nullptr;
}

void Tree::InitData() {
    auto& store = Store(*this);
    const int k = idTree;
    const int s = idSeri;
    const DetailTree* record = Record();
    if (!record) {
        Log(*this, "tree kind " + std::to_string(k) + " is not in the catalog; left as it is");
        return;
    }
    totalTime = record->inforTrees.time;
    const std::string statusKey = SaveKeys::StatusTree(k, s);
    // The status key marks a tree as already saved. idTree and idSeri must be set by now, because
    // every key is built from them.
    if (!store.HasKey(statusKey)) {
        // First placement: a full countdown from now; the template shows the first stage.
        store.SetInt(statusKey, status);
        PositionKeys::Save(store, "Tree", k, s, Object().Position());
        timeLive = totalTime;
        SaveCountdown();
        StartCountdown();
        return;
    }
    const std::string where = "tree " + std::to_string(k) + "/" + std::to_string(s);
    status = store.GetInt(statusKey);
    if (status != kGrowing && status != kBearing && status != kRegrowing) {
        Log(*this, where + " holds status " + std::to_string(status) +
                       ", which no state has; restored as growing from its saved time");
        status = kGrowing;
        SaveStatus();
    }
    if (status == kBearing) {
        ShowStage(record->inforTrees.crop4);
        return;
    }
    const int saved = store.GetInt(SaveKeys::TimeLiveTree(k, s));
    if (saved < 0) {
        Log(*this, where + " holds " + std::to_string(saved) + " seconds left; caught up as 0 left");
        timeLive = 0;
    } else {
        timeLive =
            CountdownClock::Remaining(*this, SaveKeys::TimeLiveTree(k, s), SaveKeys::TimeLastTree(k, s));
    }
    // The store keeps its old status and time here, so until a tap saves a new state, another
    // restore works the result out again from those values.
    if (timeLive < 1) {
        status = kBearing;  // in memory only, as a tick that was never run
        ShowStage(record->inforTrees.crop4);
        return;
    }
    ShowStageOfTimeLeft();
    // Only the first wait depends on the serial; TimeLive waits one second before each later tick.
    StartCountdown(CountdownClock::RestoredFirstWait(idSeri));
}

void Tree::CatchUp() {
    if (status != kGrowing && status != kRegrowing)
        return;
    // With timeLive at 50, a result of 49 counts as nothing missed, while 48 is caught up. The
    // difference is taken in 64 bits because the result may be far below zero.
    const int left = CountdownClock::Remaining(*this, SaveKeys::TimeLiveTree(idTree, idSeri),
                                               SaveKeys::TimeLastTree(idTree, idSeri));
    // A running countdown saved less than a second or two ago: nothing was missed.
    if (static_cast<std::int64_t>(timeLive) - left < 2)
        return;
    // The old routine must end before timeLive changes, since the bearing branch below starts no
    // new one to replace it.
    StopCountdown();
    timeLive = std::max(left, 0);
    SaveCountdown();
    if (timeLive <= 0)
        BecomeBearing();
    else {
        ShowStageOfTimeLeft();
        StartCountdown(CountdownClock::RestoredFirstWait(idSeri));
    }
    RefreshClock();
}

std::string Tree::StageImage() const {
    const auto& groups = move.orderPro;
    if (groups.empty() || groups[0].SprRenderer.empty() || !groups[0].SprRenderer[0])
        return "";
    return groups[0].SprRenderer[0]->sprite;
}

void Tree::ShowStage(const std::string& sprite) {
    auto& groups = move.orderPro;
    if (!groups.empty() && !groups[0].SprRenderer.empty() && groups[0].SprRenderer[0])
        groups[0].SprRenderer[0]->sprite = sprite;
}

// The stage by the ranges of the time left, as a restore or a catch-up finds it.
void Tree::ShowStageOfTimeLeft() {
    const DetailTree* record = Record();
    if (!record)
        return;
    // Integer division sets the limits: for a growing tree with T = 100 they are 66 and 33, so 67
    // and up shows crop1, 34 to 66 crop2, and 33 or less crop3.
    const auto& info = record->inforTrees;
    const int t = timeLive;
    const int T = totalTime;
    if (status == kRegrowing)
        ShowStage(t < T / 2 ? info.crop6 : info.crop5);
    else if (t > 2 * T / 3)
        ShowStage(info.crop1);
    else if (t > T / 3)
        ShowStage(info.crop2);
    else
        ShowStage(info.crop3);
}

void Tree::SaveStatus() {
    Store(*this).SetInt(SaveKeys::StatusTree(idTree, idSeri), status);
}

void Tree::SaveCountdown() {
    CountdownClock::Save(
        *this, countdownKeys_, idTree, idSeri, 0, [this] { return SaveKeys::TimeLiveTree(idTree, idSeri); },
        [this] { return SaveKeys::TimeLastTree(idTree, idSeri); }, timeLive);
}

// The routine is kept in the single slot IETimeLive, which StopCountdown also uses. Two countdowns
// at once would take two seconds off timeLive every second.
void Tree::StartCountdown(double firstWait) {
    RestartRoutineIn(IETimeLive, TimeLive(firstWait));
}

void Tree::StopCountdown() {
    StopRoutineIn(IETimeLive);
}

// Leaves the routine alone, so a caller must already have stopped the countdown or be its last
// tick. Without a catalog record the status still changes and the old image stays.
void Tree::BecomeBearing() {
    status = kBearing;
    SaveStatus();
    if (const DetailTree* record = Record())
        ShowStage(record->inforTrees.crop4);
}

// The clock panel serves one object at a time, so each tick checks that it shows this very kind
// and serial; otherwise any growing tree would overwrite it. The 2 is the number Tap passes to
// RegisterShowClock.
void Tree::RefreshClock() {
    if (!ManagerTool::ins)
        return;
    const DetailClock& clock = ManagerTool::ins->detailClock;
    if (clock.CheckShow && clock.CheckStype[2] && clock.IdProduct == idTree && clock.IdShow == idSeri)
        ManagerTool::ins->ShowClockTree(timeLive, totalTime);
}

eng::Routine Tree::TimeLive(double firstWait) {
    for (double wait = firstWait;; wait = 1.0) {
        co_await eng::WaitSeconds{wait};
        timeLive -= 1;
        SaveCountdown();
        if (timeLive <= 0) {
            // Clears the slot first, so it no longer names a routine that is about to end.
            IETimeLive = 0;
            BecomeBearing();
            RefreshClock();
            co_return;
        }
        // Stage changes come at the exact second; the first stage is never set by a tick.
        const DetailTree* record = Record();
        const int T = totalTime;
        if (record) {
            // Equality is enough because timeLive falls by exactly one per tick. A growing tree
            // with T = 100 changes at 66 and 33; with T below 3, T / 3 is 0 and the bearing branch
            // above has already returned.
            const auto& info = record->inforTrees;
            if (status == kRegrowing && timeLive == T / 2)
                ShowStage(info.crop6);
            else if (status == kGrowing && timeLive == 2 * T / 3)
                ShowStage(info.crop2);
            else if (status == kGrowing && timeLive == T / 3)
                ShowStage(info.crop3);
        }
        RefreshClock();
    }
}

// The whole harvest is in the store's in-flight total from the tap: a kill or a scene change before the
// last flight leaves the rest to be credited at the next start.
eng::Routine Tree::Harvest() {
    const DetailTree* record = Record();
    if (!record || !ManagerTool::ins)
        co_return;
    const int coin = record->inforItems.price;
    const int exp = record->inforItems.experience;
    const int n = record->inforTrees.quantity;
    const eng::Vec3 at = Object().Position();
    if (n <= 0)
        co_return;
    // Reserves the full sum before the first flight: 4 fruits at 5 coins reserve 20, then four
    // flights of 5 follow, with no wait before the first.
    ManagerTool::ins->ReserveFlights(Saturate(static_cast<std::int64_t>(coin) * n),
                                     Saturate(static_cast<std::int64_t>(exp) * n));
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            co_await eng::WaitSeconds{kFlightGap};
        // Tested again because the manager may have gone during the wait.
        if (ManagerTool::ins)
            ManagerTool::ins->RegisterExperienceCoin(coin, exp, at, true);
    }
}

// The drag flag is read before move.PointerUp, which may end the drag. tapped_ is cleared first so
// that only a Tap run inside that call can set it.
void Tree::OnPointerUp(const eng::PointerEvent& e) {
    const bool moving = move.dragging;
    tapped_ = false;
    move.PointerUp(e);
    // Every release that ends no move answers with the click, a pan's too; a tap plays it in Tap.
    if (!moving && !tapped_)
        Play(Audio::Click);
}

void Tree::Tap() {
    tapped_ = true;
    Play(Audio::Click);
    const bool answered = TapAnsweredByMarketMode(CurrentMarketMode(), [this] {
        // The countdown stops before the keys are deleted, as a later tick would write the time
        // keys again for a removed tree.
        StopCountdown();
        // The registry deletes every key of the tree with its serial.
        if (ManagerTree::ins)
            ManagerTree::ins->RegisterDeleteTree(idTree, idSeri, &Object());
        else
            GetEngine().Destroy(&Object());
    });
    if (answered)
        return;
    if (ManagerTool::ins)
        ManagerTool::ins->DisableTool();
    if (Market::ins)
        Market::ins->CanelReview();
    const DetailTree* record = Record();
    if (!record)
        return;
    const eng::Vec3 p = Object().Position();
    if (status == kGrowing || status == kRegrowing) {
        if (!ManagerTool::ins)
            return;
        const std::string name = Pick(*this, record->inforTrees.nameVNS, record->inforTrees.nameENG);
        ManagerTool::ins->RegisterShowClock(2, 0, idTree, idSeri, name, {p.x, p.y});
        ManagerTool::ins->ShowClockTree(timeLive, totalTime);
    } else if (status == kBearing) {
        // Leaving the bearing state before the payout starts means a second tap finds a regrowing
        // tree and opens the clock instead of paying again.
        status = kRegrowing;
        SaveStatus();
        StartRoutine(Harvest());
        ShowStage(record->inforTrees.crop5);
        timeLive = record->inforTrees.time;
        totalTime = record->inforTrees.time;
        SaveCountdown();
        StartCountdown();
    }
}

// InitData restores no position, so a moved tree keeps its new place only through these keys,
// which the registry uses when it re-creates the object.
void Tree::FreeDrop() {
    PositionKeys::Save(Store(*this), "Tree", idTree, idSeri, Object().Position());
}

}  // namespace farm
