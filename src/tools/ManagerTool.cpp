#include "tools/ManagerTool.h"

#include "core/ManagerCoin.h"
#include "core/ManagerEXP.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "engine/Engine.h"
#include "tools/EatOne.h"
#include "tools/ExperienceCoin.h"

namespace farm {

eng::Ref<ManagerTool> ManagerTool::ins;

void ManagerTool::Register() { RegisterSingleInstance(this, ins); }

void ManagerTool::Restore() {
    // Rewards that were still flying when the game last ended: credited once every restore has run.
    auto& store = Store(*this);
    const int coins = store.GetInt(SaveKeys::FlightCoinPending());
    const int exp = store.GetInt(SaveKeys::FlightExpPending());
    if (coins != 0 || exp != 0) StartRoutine(CreditLeftovers(coins, exp));
}

eng::Routine ManagerTool::CreditLeftovers(int coins, int exp) {
    co_await eng::NextFrame{};
    auto& store = Store(*this);
    store.SetInt(SaveKeys::FlightCoinPending(), store.GetInt(SaveKeys::FlightCoinPending()) - coins);
    store.SetInt(SaveKeys::FlightExpPending(), store.GetInt(SaveKeys::FlightExpPending()) - exp);
    Log(*this, "crediting rewards left in flight: " + std::to_string(coins) + " coins, " + std::to_string(exp) +
                   " experience");
    if (ManagerCoin::ins && coins != 0) ManagerCoin::ins->ReceiveCoin(coins);
    if (ManagerEXP::ins && exp != 0) ManagerEXP::ins->ReceiveExp(exp);
}

void ManagerTool::RegisterExperienceCoin(int valuaCoin, int valueExp, eng::Vec3 target) {
    eng::SceneObject* copy = GetEngine().Instantiate(ExpCoin, nullptr, target);
    if (!copy) return;
    auto* effect = copy->GetComponent<ExperienceCoin>();
    if (!effect) return;
    effect->numberCoin = valuaCoin;
    effect->numberExp = valueExp;
    auto& store = Store(*this);
    store.SetInt(SaveKeys::FlightCoinPending(), store.GetInt(SaveKeys::FlightCoinPending()) + valuaCoin);
    store.SetInt(SaveKeys::FlightExpPending(), store.GetInt(SaveKeys::FlightExpPending()) + valueExp);
}

void ManagerTool::RegisterEatOne(int quantity, const std::string& spr, eng::Vec3 target) {
    eng::SceneObject* copy = GetEngine().Instantiate(EatOne, nullptr, target);
    if (!copy) return;
    if (auto* popup = copy->GetComponent<farm::EatOne>()) {
        if (popup->ItemIconImage) popup->ItemIconImage->sprite = spr;
        if (popup->AmountText) popup->AmountText->text = "-" + std::to_string(quantity);
    }
}

void ManagerTool::RegisterTreeGrow(eng::Vec3 target) { GetEngine().Instantiate(TreeGrowPrefabs, nullptr, target); }

void ManagerTool::DisableTool() {}
void ManagerTool::HideClock() {}
void ManagerTool::RegisterPresentTool(eng::SceneObject*) {}
void ManagerTool::RegisterShowClock(int, int, int, int, const std::string&, eng::Vec2) {}
void ManagerTool::ShowClockCrop(int, int) {}
void ManagerTool::ShowClockTree(int, int) {}
void ManagerTool::ShowClockBread(int, int, int) {}
void ManagerTool::OpenToolCrops(eng::Vec2) {}
void ManagerTool::HideToolCrops() {}
void ManagerTool::AppearToolCrops() {}
void ManagerTool::ShowToolCage(int, eng::Vec3) {}
void ManagerTool::ShowToolAnimal(int, eng::Vec3) {}
void ManagerTool::HideToolAnimal() {}
void ManagerTool::RegisterTimeMove(eng::Vec3) {}
void ManagerTool::CloseTimeMove() {}

}  // namespace farm
