/*
 * Opens, tracks and closes the popups that answer a tap on the map, and starts the reward effects.
 * An opener places its popup, activates it, adds it to ToolPresent and has the camera reveal it;
 * DisableTool closes that list together with the clock. The clock works in two parts:
 * RegisterShowClock records which object it belongs to and shows it, while the ShowClock functions
 * fill in its content. Reward amounts are held in the store's in-flight totals while their icons
 * fly, and Restore picks up what an earlier run left there.
 */
#include "tools/ManagerTool.h"

#include <algorithm>
#include <climits>

#include "camera/MainCamera.h"
#include "core/ManagerCoin.h"
#include "core/ManagerEXP.h"
#include "core/ManagerGame.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/StoredAmount.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "tools/EatOne.h"
#include "tools/ExperienceCoin.h"
#include "tools/ManagerClock.h"
#include "tools/ToolAnimal.h"
#include "tools/ToolCage.h"
#include "tools/ToolCrops.h"
#include "tools/ToolHarvestBreed.h"

namespace farm {

eng::Ref<ManagerTool> ManagerTool::ins;

namespace {
// A damaged store may hold a pending amount near the int range's end.
int SaturatedSum(int a, int b) {
    // Adding in long long keeps the sum from overflowing before the clamp: INT_MAX plus 5 gives
    // INT_MAX.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}
}  // namespace

void ManagerTool::Register() {
    // Popups::ins is set only when the registration reports success, so that both static
    // references lead to the same manager.
    if (RegisterSingleInstance(this, ins))
        Popups::ins = RefTo<Popups>(this);
}

void ManagerTool::Restore() {
    detailClock.CheckStype = {};
    if (Clock)
        if (auto* clock = Clock->GetComponent<ManagerClock>())
            MnClock = clock->RefTo(clock);
    // Rewards that were still flying when the game last ended: credited once every restore has run.
    const int coins = StoredAmount::Read(*this, SaveKeys::FlightCoinPending());
    const int exp = StoredAmount::Read(*this, SaveKeys::FlightExpPending());
    if (coins != 0 || exp != 0)
        StartRoutine(CreditLeftovers(coins, exp));
}

eng::Routine ManagerTool::CreditLeftovers(int coins, int exp) {
    co_await eng::NextFrame{};
    auto& store = Store(*this);
    // Subtracts what Restore read instead of writing 0, because new flights may have been reserved
    // during the wait. If 50 was read and 20 was added since, 20 stays behind for the new flight.
    store.SetInt(SaveKeys::FlightCoinPending(), store.GetInt(SaveKeys::FlightCoinPending()) - coins);
    store.SetInt(SaveKeys::FlightExpPending(), store.GetInt(SaveKeys::FlightExpPending()) - exp);
    Log(*this, "crediting rewards left in flight: " + std::to_string(coins) + " coins, " +
                   std::to_string(exp) + " experience");
    if (ManagerCoin::ins && coins != 0)
        ManagerCoin::ins->ReceiveCoin(coins);
    if (ManagerEXP::ins && exp != 0)
        ManagerEXP::ins->ReceiveExp(exp);
}

void ManagerTool::RegisterExperienceCoin(int valuaCoin, int valueExp, eng::Vec3 target, bool reserved) {
    // A missing template, or one without an ExperienceCoin, returns before anything is reserved
    // here. If the caller had reserved the amounts already, they stay in the store and are
    // credited at the next start.
    eng::SceneObject* copy = GetEngine().Instantiate(ExpCoin, nullptr, target);
    if (!copy)
        return;
    auto* effect = copy->GetComponent<ExperienceCoin>();
    if (!effect)
        return;
    // The effect's Restore copies these numbers into its labels, so they must be in place by the
    // time it runs.
    effect->numberCoin = valuaCoin;
    effect->numberExp = valueExp;
    if (!reserved)
        ReserveFlights(valuaCoin, valueExp);
}

void ManagerTool::ReserveFlights(int coins, int exp) {
    auto& store = Store(*this);
    store.SetInt(SaveKeys::FlightCoinPending(),
                 SaturatedSum(store.GetInt(SaveKeys::FlightCoinPending()), coins));
    store.SetInt(SaveKeys::FlightExpPending(), SaturatedSum(store.GetInt(SaveKeys::FlightExpPending()), exp));
}

void ManagerTool::RegisterEatOne(int quantity, const std::string& spr, eng::Vec3 target) {
    eng::SceneObject* copy = GetEngine().Instantiate(EatOne, nullptr, target);
    if (!copy)
        return;
    // The class needs its namespace here because the member string EatOne hides its name inside
    // ManagerTool.
    if (auto* popup = copy->GetComponent<farm::EatOne>()) {
        if (popup->ItemIconImage)
            popup->ItemIconImage->sprite = spr;
        if (popup->AmountText)
            popup->AmountText->text = "-" + std::to_string(quantity);
    }
}

void ManagerTool::RegisterTreeGrow(eng::Vec3 target) {
    GetEngine().Instantiate(TreeGrowPrefabs, nullptr, target);
}

void ManagerTool::Update(float dt) {
    // The time counts only while the indicator is shown, so the fill stands still once it is
    // closed.
    if (!TimeMoveActive())
        return;
    timeMoveElapsed_ += dt;
    if (timeMoveFill)
        timeMoveFill->fillAmount = TimeMoveFillAt(timeMoveElapsed_);
}

// --- closing -------------------------------------------------------------------------------------

void ManagerTool::DisableTool() {
    HideClock();
    // Both the count and the list are public, so the smaller of the two bounds the loop.
    const int n = std::min(numberToolPresent, static_cast<int>(ToolPresent.size()));
    for (int i = 0; i < n; ++i)
        if (eng::SceneObject* tool = ToolPresent[static_cast<std::size_t>(i)].get();
            tool && tool->ActiveSelf())
            tool->SetActive(false);
    // Only the count is reset; the old entries stay until the next registration trims them. After
    // closing three popups, the next one registered drops those three and becomes entry 0 with a
    // count of 1.
    numberToolPresent = 0;
}

void ManagerTool::HideClock() {
    if (!detailClock.CheckShow)
        return;
    detailClock.CheckShow = false;
    // RegisterShowClock stores whatever stype it is given, so the range is tested before it is
    // used as an index.
    if (detailClock.Stype >= 0 && detailClock.Stype < static_cast<int>(detailClock.CheckStype.size()))
        detailClock.CheckStype[static_cast<std::size_t>(detailClock.Stype)] = false;
    if (Clock)
        Clock->SetActive(false);
}

void ManagerTool::RegisterPresentTool(eng::SceneObject* tool) {
    if (!tool)
        return;
    // Entries past the count belong to a list DisableTool already closed.
    ToolPresent.resize(static_cast<std::size_t>(std::max(numberToolPresent, 0)));
    ToolPresent.push_back(tool->MakeRef());
    numberToolPresent = static_cast<int>(ToolPresent.size());
}

// --- clock popup ---------------------------------------------------------------------------------

void ManagerTool::RegisterShowClock(int stype, int product, int idproduct, int idshow, const std::string&,
                                    eng::Vec2 target) {
    auto& checks = detailClock.CheckStype;
    const auto inRange = [&](int s) { return s >= 0 && s < static_cast<int>(checks.size()); };
    // The clock can move straight from one object to another without HideClock. Going from a field
    // (0) to an animal (1) must clear flag 0 first, or both kinds would count as shown.
    if (detailClock.CheckShow && inRange(detailClock.Stype))
        checks[static_cast<std::size_t>(detailClock.Stype)] = false;
    detailClock.Stype = stype;
    detailClock.Product = product;
    detailClock.IdProduct = idproduct;
    detailClock.IdShow = idshow;
    detailClock.CheckShow = true;
    if (inRange(stype))
        checks[static_cast<std::size_t>(stype)] = true;
    // The details above are recorded even when there is no clock object to show.
    if (!Clock)
        return;
    Clock->SetPosition({target.x, target.y, 0.f});
    Clock->SetActive(true);
    // Comes after placing and activating the clock, because the box to reveal is measured from its
    // current position and only if it is active.
    RevealOpenPopups();
}

float ManagerTool::GrownFill(int timeLive, int totalTime) {
    // A countdown without length counts as complete rather than dividing by zero.
    if (totalTime <= 0)
        return 1.f;
    // In double: the int difference of extreme values would overflow.
    const double fill = (static_cast<double>(totalTime) - timeLive) / totalTime;
    // With 60 left of 240 the fill is (240 - 60) / 240 = 0.75. A negative time left would give
    // more than 1, and a time left above the total less than 0, hence the clamp.
    return static_cast<float>(std::clamp(fill, 0.0, 1.0));
}

void ManagerTool::ShowClock(float fill, const std::string& text) {
    // Shown before the second pass (a field restored in the same batch): look the clock up now.
    if (!MnClock && Clock)
        if (auto* clock = Clock->GetComponent<ManagerClock>())
            MnClock = clock->RefTo(clock);
    if (MnClock)
        MnClock->Show(fill, text);
}

void ManagerTool::ShowClockCrop(int timeLive, int totalTime) {
    // At 0 left the text changes to the harvest label, and GrownFill gives 1 for the same input.
    const std::string text = timeLive <= 0
                                 ? Text(*this, "clock.harvest_crop")
                                 : ManagerGame::TimeText(timeLive, GetEngine(), IsVietnamese(*this));
    ShowClock(GrownFill(timeLive, totalTime), text);
}

void ManagerTool::ShowClockTree(int timeLive, int totalTime) {
    ShowClockCrop(timeLive, totalTime);
}

void ManagerTool::ShowClockBread(int status, int timeLive, int totalTime) {
    // Readiness follows the status and not the time: status 1 with nothing left shows a full clock
    // but still a time text.
    switch (status) {
        case 0:
            ShowClock(0.f, Text(*this, "clock.hungry"));
            break;
        case 1:
            ShowClock(GrownFill(timeLive, totalTime),
                      ManagerGame::TimeText(timeLive, GetEngine(), IsVietnamese(*this)));
            break;
        case 2:
            ShowClock(1.f, Text(*this, "clock.harvest_animal"));
            break;
        default:
            break;
    }
}

// --- popups --------------------------------------------------------------------------------------

eng::SceneObject* ManagerTool::Entry(const std::vector<eng::Ref<eng::SceneObject>>& list, int index) {
    // A bad index gives null just as an empty entry does, so callers need a single test.
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

void ManagerTool::OpenToolCrops(eng::Vec2 destination) {
    if (!ToolCrop)
        return;
    // A field at (2, 1) puts the popup at (0.7, 2.2).
    ToolCrop->SetPosition({destination.x - 1.3f, destination.y + 1.2f, 0.f});
    ToolCrop->SetActive(true);
    RegisterPresentTool(ToolCrop.get());
    // The level may have unlocked seeds since the popup was last open.
    std::vector<ToolCrops*> icons;
    ToolCrop->GetComponentsInChildren(icons);
    for (ToolCrops* icon : icons) icon->RefreshLock();
    RevealOpenPopups();
}

void ManagerTool::HideToolCrops() {
    if (!ToolCrop)
        return;
    const eng::Vec2 scale = ToolCrop->LocalScale();
    // Hiding twice must not forget the real scale.
    if (scale.x != 0.f || scale.y != 0.f)
        lastScale = scale;
    // OpenToolCrops does not touch the scale, so a hidden popup stays invisible, even when opened
    // again, until AppearToolCrops runs.
    ToolCrop->SetLocalScale({0.f, 0.f});
}

void ManagerTool::AppearToolCrops() {
    if (ToolCrop)
        ToolCrop->SetLocalScale(lastScale);
}

void ManagerTool::ShowToolCage(int idBreedKind, eng::Vec3 target) {
    eng::SceneObject* popup = Entry(toolCage, idBreedKind);
    if (!popup)
        return;
    popup->SetPosition(target);
    popup->SetActive(true);
    RegisterPresentTool(popup);
    RevealOpenPopups();
}

void ManagerTool::ShowToolAnimal(int idBreedKind, eng::Vec3 target) {
    eng::SceneObject* popup = Entry(toolAnimal, idBreedKind);
    if (!popup)
        return;
    popup->SetPosition(target);
    popup->SetActive(true);
    RegisterPresentTool(popup);
    RevealOpenPopups();
}

void ManagerTool::HideToolAnimal() {
    // Uses the member idBreed, not the kind last passed to ShowToolAnimal, so idBreed must hold
    // that same kind for the right popup to close.
    if (eng::SceneObject* popup = Entry(toolAnimal, idBreed))
        popup->SetActive(false);
}

std::optional<std::pair<eng::Vec2, eng::Vec2>> ManagerTool::OpenPopupsBox() const {
    std::optional<std::pair<eng::Vec2, eng::Vec2>> box;
    auto add = [&box](eng::Vec2 lo, eng::Vec2 hi) {
        // The first shape becomes the box itself; starting from a zero box would always pull in
        // the world origin. Adding (0, 1.5)-(1, 3) to (1, 1)-(2, 2) then gives (0, 1)-(2, 3).
        if (!box)
            box = {lo, hi};
        box->first = {std::min(box->first.x, lo.x), std::min(box->first.y, lo.y)};
        box->second = {std::max(box->second.x, hi.x), std::max(box->second.y, hi.y)};
    };
    // A popup covers what its press shapes cover: its panel and its icons.
    for (eng::SceneObject* popup : OpenTools()) {
        std::vector<eng::Collider*> colliders;
        popup->GetComponentsInChildren(colliders);
        for (const eng::Collider* c : colliders) {
            // Colliders with another role, and those not live now, do not widen the box.
            if (c->role != eng::ColliderRole::Press || !c->IsLive())
                continue;
            const eng::WorldShape w = c->Shape();
            switch (w.kind) {
                case eng::ShapeKind::Box:
                    add(w.center - w.halfSize, w.center + w.halfSize);
                    break;
                case eng::ShapeKind::Circle:
                    add(w.center - eng::Vec2{w.radius, w.radius}, w.center + eng::Vec2{w.radius, w.radius});
                    break;
                case eng::ShapeKind::Polygon:
                    // Each corner goes in as a box without size, which leaves the polygon's
                    // bounding box.
                    for (const eng::Vec2& q : w.points) add(q, q);
                    break;
            }
        }
    }
    // The clock is never put into ToolPresent by RegisterShowClock, so it is added separately. At
    // (3, 2) with the default extent of 1.6 it covers (2.2, 1.2) to (3.8, 2.8).
    if (Clock && Clock->ActiveInHierarchy()) {
        const eng::Vec3 p = Clock->Position();
        const eng::Vec2 half = clockExtent * 0.5f;
        add(eng::Vec2{p.x, p.y} - half, eng::Vec2{p.x, p.y} + half);
    }
    return box;
}

void ManagerTool::RevealOpenPopups() {
    if (!MainCamera::instance)
        return;
    // With nothing open there is no box and the camera is left alone.
    if (const auto box = OpenPopupsBox())
        MainCamera::instance->Reveal(box->first, box->second);
}

// --- hold-to-move indicator ----------------------------------------------------------------------

void ManagerTool::RegisterTimeMove(eng::Vec3 target) {
    if (!TimeMove)
        return;
    TimeMove->SetPosition(target);
    // Reset on every showing, or the fill would carry on from the previous press.
    timeMoveElapsed_ = 0.f;
    if (timeMoveFill)
        timeMoveFill->fillAmount = TimeMoveFillAt(0.f);
    TimeMove->SetActive(true);
}

float ManagerTool::TimeMoveFillAt(float shownSeconds) {
    // Starts at 0.1 / 0.65, about 0.15, because that much of the press is already over, and is
    // full after 0.55 seconds on show.
    return std::clamp((kTimeMoveShownAfter + shownSeconds) / kTimeMoveSeconds, 0.f, 1.f);
}

void ManagerTool::CloseTimeMove() {
    if (TimeMove)
        TimeMove->SetActive(false);
}

// --- dump state ----------------------------------------------------------------------------------

std::vector<eng::SceneObject*> ManagerTool::OpenTools() const {
    std::vector<eng::SceneObject*> out;
    const int n = std::min(numberToolPresent, static_cast<int>(ToolPresent.size()));
    for (int i = 0; i < n; ++i) {
        eng::SceneObject* tool = ToolPresent[static_cast<std::size_t>(i)].get();
        // A registered popup can have been closed on its own, as HideToolAnimal does, and can be
        // listed twice. Such entries are skipped, and the rest keep the order in which they were
        // registered.
        if (tool && tool->ActiveInHierarchy() && std::find(out.begin(), out.end(), tool) == out.end())
            out.push_back(tool);
    }
    return out;
}

std::vector<ManagerTool::ToolIcon> ManagerTool::OpenToolIcons() const {
    std::vector<ToolIcon> out;
    for (eng::SceneObject* tool : OpenTools()) {
        const std::string& popup = tool->Name();
        // Captures the popup's name by reference, so it is made anew for each popup; the entry it
        // pushes holds its own copy.
        auto add = [&](const char* kind, int id, const eng::Component& icon, bool locked) {
            out.push_back({popup, kind, id, icon.Object().Position(), locked});
        };
        std::vector<ToolCrops*> seeds;
        tool->GetComponentsInChildren(seeds);
        // Seeds are the only icons here that can be reported as locked; the other three kinds pass
        // false.
        for (ToolCrops* seed : seeds) add("seed", seed->idSeed, *seed, !seed->Unlocked());
        std::vector<ToolCage*> foods;
        tool->GetComponentsInChildren(foods);
        for (ToolCage* food : foods) add("food", food->idTool, *food, false);
        std::vector<ToolHarvestBreed*> harvests;
        tool->GetComponentsInChildren(harvests);
        for (ToolHarvestBreed* harvest : harvests) add("harvest", harvest->idTool, *harvest, false);
        std::vector<ToolAnimal*> animals;
        tool->GetComponentsInChildren(animals);
        for (ToolAnimal* animal : animals) add("animal", animal->idAnimal, *animal, false);
    }
    return out;
}

float ManagerTool::ClockFill() const {
    // MnClock may still be unset before Restore or the first ShowClock; the fallback equals the
    // one ManagerClock::Fill uses without a sprite.
    return MnClock ? MnClock->Fill() : 1.f;
}

std::string ManagerTool::ClockText() const {
    return MnClock ? MnClock->Text() : std::string();
}

bool ManagerTool::TimeMoveActive() const {
    // Update relies on this too, so an indicator under an inactive parent does not fill.
    return TimeMove && TimeMove->ActiveInHierarchy();
}

eng::Vec3 ManagerTool::TimeMovePosition() const {
    // Without an indicator this is a default position, so ask TimeMoveActive first.
    return TimeMove ? TimeMove->Position() : eng::Vec3{};
}

float ManagerTool::TimeMoveFill() const {
    // CloseTimeMove leaves the fill as it was, so this value describes a running press only while
    // TimeMoveActive is true.
    return timeMoveFill ? timeMoveFill->fillAmount : 0.f;
}

}  // namespace farm
