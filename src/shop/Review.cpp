/*
 * Takes a placement preview from its confirming tap to a finished object or a refund. Confirm
 * checks room and coins, then TimeToCreateField takes the coins, writes the pending record and
 * starts the Build routine; ResumeBuild enters the same routine from a stored record and takes no
 * coins again. Build advances the indicator and the record step by step and ends in Finish, which
 * removes the record and either hands the item to a registry or gives the coins back. Status
 * becomes 1 before a build starts and is not set back here, so further taps do nothing.
 */
#include "shop/Review.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/ManagerCoin.h"
#include "core/ProductTable.h"
#include "core/Services.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "objects/ObjectRegistry.h"
#include "shell/ManagerAudio.h"
#include "shop/ManagerShop.h"
#include "shop/PendingBuild.h"
#include "shop/ReviewFoot.h"
#include "tools/ManagerTimeWait.h"
#include "tools/ManagerTool.h"
#include "tools/Notification.h"

namespace farm {

namespace {

constexpr int kSteps = 100;

std::string Describe(const InforBuy& b) {
    return "kind " + std::to_string(b.idKind) + " item " + std::to_string(b.idIdentification);
}

}  // namespace

void Review::Register() {
    move.Attach(*this, MoveKind::Review, Object());
    move.pointColor = pointColor;
    move.onTap = [this] { Confirm(); };
    // Status is read at each call, so the answer changes as soon as Confirm or ResumeBuild sets
    // it.
    move.ignoring = [this] { return status == 1; };
}

void Review::Confirm() {
    if (status != 0)
        return;
    // Every tap on an object answers with the click, the preview's confirming tap included.
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(Audio::Click);
    auto note = [](const std::string& text) {
        if (Notification::ins)
            Notification::ins->Below(text);
    };
    // Both refusals leave status at 0, so the player can drag the preview on or tap again later.
    if (move.overlap) {
        note(Text(*this, "notice.no_room"));
        return;
    }
    // Another build may have spent the coins since this preview was offered.
    if (!ManagerCoin::ins || ManagerCoin::ins->coin() < item.coin) {
        note(Text(*this, "notice.not_enough_coin"));
        return;
    }
    if (ManagerTool::ins)
        ManagerTool::ins->DisableTool();
    status = 1;
    TimeToCreateField();
}

void Review::TimeToCreateField() {
    ManagerShop* shop = ManagerShop::ins.get();
    // ReviewDone makes the market forget this preview, which frees it to offer another while this
    // one builds. If the market holds a different preview, the item set at creation is kept.
    if (shop && shop->review == this)
        item = shop->ReviewDone();
    if (ManagerCoin::ins)
        ManagerCoin::ins->MinusCoin(item.coin);
    target = Object().Position();
    PendingBuild record;
    record.item = item;
    record.place = target.xy();
    record.left = static_cast<float>(std::max(0, item.timeBuild));
    record.epoch = Device(*this).NowEpochSeconds();
    // The record follows the coins with no wait in between, so no frame passes with the coins
    // taken and no record of the build.
    pendingSlot = PendingBuild::Add(Store(*this), record);
    ShowIndicator();
    StartRoutine(Build(0));
}

void Review::ResumeBuild(const PendingBuild& build, double nowEpoch) {
    status = 1;
    item = build.item;
    pendingSlot = build.slot;
    target = Object().Position();
    const double step = std::max(0, item.timeBuild) / static_cast<double>(kSteps);
    const double left = build.LeftAt(nowEpoch);
    // Clamped before the conversion: a damaged record may hold far more time than any build takes.
    const double waits = step > 0.0 ? std::ceil(left / step - 1e-6) : 0.0;
    // For a build time of 200 a step is 2 s; 51 s left make 25.5 steps, rounded up to 26, so Build
    // starts at step 74. The tiny subtraction keeps a rounding error from turning exactly 25 steps
    // into 26. Without a build time nothing remains.
    const int remaining = static_cast<int>(std::clamp(waits, 0.0, static_cast<double>(kSteps)));
    Log(*this, "resuming the build of " + Describe(item) + ": " + std::to_string(left) + " s left");
    ShowIndicator();
    // With nothing remaining Build skips its loop, so the full bar can only be set here.
    fill_ = static_cast<float>(kSteps - remaining) / kSteps;
    if (timeWait)
        timeWait->SetFill(fill_);
    StartRoutine(Build(kSteps - remaining));
}

void Review::ShowIndicator() {
    const std::string name = ManagerTool::ins ? ManagerTool::ins->TimeWaitPrefabs : std::string("TimeWait");
    // A missing indicator does not stop the build; later uses of indicator and timeWait check for
    // it.
    eng::SceneObject* copy = GetEngine().Instantiate(name, nullptr, target);
    if (!copy) {
        Log(*this, "no build-wait indicator '" + name + "'");
        return;
    }
    indicator = copy->MakeRef();
    if (auto* wait = copy->GetComponentInChildren<ManagerTimeWait>())
        timeWait = wait->RefTo(wait);
}

eng::Routine Review::Build(int done) {
    const double step = std::max(0, item.timeBuild) / static_cast<double>(kSteps);
    // Steps are timed from the start, not from each other: every wait lasts at least a frame, so waits of
    // a fraction of a frame would stretch the build.
    const double start = GetEngine().GetTime().time;
    for (int i = done; i < kSteps; ++i) {
        fill_ = std::min(1.f, static_cast<float>(i + 1) / kSteps);
        if (timeWait)
            timeWait->SetFill(fill_);
        // Saved before the wait, together with the clock, so that LeftAt can take off the part of
        // a step that passed before the game ended. With 2 s steps, step 25 saves 150 s.
        PendingBuild::Update(Store(*this), pendingSlot, static_cast<float>(step * (kSteps - i)),
                             Device(*this).NowEpochSeconds());
        // Resumed at step 74 with 2 s steps, the first step is due 2 s after start and the last 52
        // s after. A step that is already late waits 0 s, which lets the build catch up.
        const double due = start + step * (i + 1 - done);
        co_await eng::WaitSeconds{std::max(0.0, due - GetEngine().GetTime().time)};
    }
    Finish();
}

bool Review::PlaceTaken() const {
    if (!foot)
        return false;
    for (eng::Collider* c : GetEngine().Physics().OverlapTag(foot->Shape(), "Foot")) {
        // Previews are ignored, so two builds may run on one spot; the one ending later is
        // refunded if the other's object stands there by then.
        if (c == foot.get() || c->Object().GetComponent<ReviewFoot>())
            continue;
        return true;
    }
    return false;
}

// The registry of the family the product table names for a kind, among the live ones.
ObjectRegistry* Review::RegistryOf(eng::Engine& engine, int kind) {
    const ProductRow* row = ProductTable::Row(kind);
    // An empty family name marks a kind without a registry; Finish then refunds.
    if (!row || row->registryFamily[0] == '\0')
        return nullptr;
    for (ObjectRegistry* registry : engine.FindAll<ObjectRegistry>())
        if (registry->Family() == row->registryFamily)
            return registry;
    return nullptr;
}

void Review::Finish() {
    eng::Engine& engine = GetEngine();
    if (indicator)
        engine.Destroy(indicator.get());
    auto& store = Store(*this);
    // Add may give a removed record's slot to another build, so the preview lets go of its number
    // before the record is deleted.
    const int slot = std::exchange(pendingSlot, -1);
    auto refund = [&](const std::string& why) {
        Log(*this,
            "build of " + Describe(item) + " refunded (" + std::to_string(item.coin) + " coins): " + why);
        if (ManagerCoin::ins)
            ManagerCoin::ins->ReceiveCoin(item.coin);
        PendingBuild::Remove(store, slot);
        engine.Destroy(&Object());
    };
    if (PlaceTaken()) {
        refund("its place is taken");
        return;
    }
    const eng::Vec2 at = target.xy();
    // The record goes in the frame the new object saves its status key, so one commit holds both.
    if (ObjectRegistry* registry = RegistryOf(engine, item.idKind)) {
        PendingBuild::Remove(store, slot);
        // The preview's object is passed along and not destroyed here, unlike in a refund.
        registry->Create(item.idIdentification, at, &Object());
        return;
    }
    refund("no registry takes it");
}

}  // namespace farm
