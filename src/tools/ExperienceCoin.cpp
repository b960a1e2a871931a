/*
 * Flies a coin icon and an experience icon to their counters and credits each amount on arrival.
 * Restore finds the counters and starts waitRun, which sets isRun after a second; from then on
 * Update moves both icons with one shared speed that upSpeed keeps raising. An amount stays in the
 * store's pending total until its icon arrives, so ManagerTool can credit a flight cut short at
 * the next start. The object destroys itself once both icons are in.
 */
#include "tools/ExperienceCoin.h"

#include "core/ManagerCoin.h"
#include "core/ManagerEXP.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "engine/Engine.h"

namespace farm {

namespace {
constexpr float kArriveDistance = 0.1f;

// The amount leaves the store's in-flight total in the same frame in which it is credited.
void TakeFromPending(plat::SaveStore& store, const std::string& key, int amount) {
    // Subtracting instead of clearing keeps the amounts of other flights that are still under way.
    store.SetInt(key, store.GetInt(key) - amount);
}
}  // namespace

eng::Vec3 ExperienceCoin::CalculateQuadraticBezierPoint(float t, eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2) {
    // The weights sum to 1: at t = 0.5 they are 0.25, 0.5 and 0.25.
    const float u = 1.f - t;
    return p0 * (u * u) + p1 * (2.f * u * t) + p2 * (t * t);
}

void ExperienceCoin::Restore() {
    if (ManagerEXP::ins)
        pointerExp = ManagerEXP::ins->pointerExp;
    if (ManagerCoin::ins)
        pointerCoin = ManagerCoin::ins->pointerCoin;
    // At least one entry, since Fly never reports an arrival on an empty path and the object would
    // then never be destroyed.
    positionExp.assign(static_cast<std::size_t>(std::max(1, numberPointsExp)), {});
    positionCoin.assign(static_cast<std::size_t>(std::max(1, numberPointsCoin)), {});
    if (NumberExpText)
        NumberExpText->text = std::to_string(numberExp);
    if (NumberCoinText)
        NumberCoinText->text = std::to_string(numberCoin);
    DrawQuadraticCurveExp();
    DrawQuadraticCurveItem();
    StartRoutine(waitRun());
}

void ExperienceCoin::DrawCurve(std::vector<eng::Vec3>& path, int count, eng::SceneObject* control,
                               eng::SceneObject* end) {
    const eng::Vec3 p0 = Object().Position();
    const eng::Vec3 p1 = control ? control->Position() : p0;
    const eng::Vec3 p2 = end ? end->Position() : p0;
    const int n = static_cast<int>(path.size());
    // Starting at 1 leaves out the start point: with 15 points the first lies at t = 1/15 and the
    // last exactly on the end.
    for (int i = 1; i <= n && i <= count; ++i)
        path[static_cast<std::size_t>(i - 1)] =
            CalculateQuadraticBezierPoint(static_cast<float>(i) / static_cast<float>(n), p0, p1, p2);
}

void ExperienceCoin::DrawQuadraticCurveExp() {
    DrawCurve(positionExp, numberPointsExp, pointerRight.get(), pointerExp.get());
}

void ExperienceCoin::DrawQuadraticCurveItem() {
    DrawCurve(positionCoin, numberPointsCoin, pointerLeft.get(), pointerCoin.get());
}

eng::Routine ExperienceCoin::waitRun() {
    co_await eng::WaitSeconds{1.0};
    isRun = true;
    StartRoutine(upSpeed());
    co_await eng::WaitSeconds{0.3};
    if (Exprerience)
        Exprerience->SetActive(true);
}

eng::Routine ExperienceCoin::upSpeed() {
    for (;;) {
        co_await eng::WaitSeconds{0.3};
        // From the default 0.5 the speed is 6.5 after three rounds, 0.9 seconds into the flight.
        speed += 2.f;
    }
}

void ExperienceCoin::Update(float dt) {
    if (!isRun)
        return;
    ExpFly(dt);
    // Crediting the experience runs other code, so the object is checked again before ItemFly uses
    // it.
    if (Object().IsDestroyed())
        return;
    ItemFly(dt);
    if (PointedExp && PointedCoin)
        GetEngine().Destroy(&Object());
}

bool ExperienceCoin::Fly(eng::SceneObject* icon, std::vector<eng::Vec3>& path, int& index, bool pointed,
                         float dt) {
    if (!icon || path.empty())
        return false;
    const int last = static_cast<int>(path.size()) - 1;
    eng::Vec3 pos = icon->Position();
    bool arrived = false;
    if (eng::Vec3::Distance(pos, path[static_cast<std::size_t>(index)]) < kArriveDistance && index < last)
        ++index;
    if (eng::Vec3::Distance(pos, path[static_cast<std::size_t>(last)]) < kArriveDistance && !pointed)
        arrived = true;
    const eng::Vec3 target = path[static_cast<std::size_t>(index)];
    const eng::Vec3 delta = target - pos;
    const float dist = delta.Length();
    const float step = dt * speed;
    // Landing on the target when it is within one step prevents overshooting, and the zero test
    // prevents a division by zero. With dist 0.5 and step 0.05 the icon covers a tenth of the way.
    pos = dist <= step || dist == 0.f ? target : pos + delta * (step / dist);
    icon->SetPosition(pos);
    return arrived;
}

void ExperienceCoin::ExpFly(float dt) {
    // Redrawn each frame so that the path still ends on the counter if its world position has
    // changed.
    DrawQuadraticCurveExp();
    // The icon flies from the first frame even while still hidden; a Ref reads it whatever its state.
    if (Fly(Exprerience.get(), positionExp, indexArrayExp, PointedExp, dt)) {
        TakeFromPending(Store(*this), SaveKeys::FlightExpPending(), numberExp);
        PointedExp = true;
        Exprerience->SetActive(false);
        if (ManagerEXP::ins)
            ManagerEXP::ins->ReceiveExp(numberExp);
    }
}

void ExperienceCoin::ItemFly(float dt) {
    DrawQuadraticCurveItem();
    if (Fly(Coin.get(), positionCoin, indexArrayCoin, PointedCoin, dt)) {
        TakeFromPending(Store(*this), SaveKeys::FlightCoinPending(), numberCoin);
        if (ManagerCoin::ins)
            ManagerCoin::ins->ReceiveCoin(numberCoin);
        Coin->SetActive(false);
        PointedCoin = true;
    }
}

}  // namespace farm
