/*
 * Keeps one food count per id in memory and mirrors changes to the store and to an optional label.
 * Restore sizes the list before InitData loads it; later changes go through RecieveFoods and
 * MinusFoods, which reject unknown ids and then call Save.
 */
#include "tools/ManagerFoods.h"

#include <algorithm>
#include <string>

#include "core/SaveKeys.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "core/StoredAmount.h"

namespace farm {

eng::Ref<ManagerFoods> ManagerFoods::ins;

void ManagerFoods::Register() {
    RegisterSingleInstance(this, ins);
}

void ManagerFoods::Restore() {
    // A negative numberFood gives an empty list, so every id is then unknown.
    numberFoodNow.assign(static_cast<std::size_t>(std::max(numberFood, 0)), 0);
    InitData();
}

void ManagerFoods::InitData() {
    auto& store = Store(*this);
    // Food 0's key stands for the whole set: without it, every count starts at 0.
    const bool saved = store.HasKey(SaveKeys::NumberFoodNow(0));
    for (int i = 0; i < static_cast<int>(numberFoodNow.size()); ++i) {
        if (saved)
            numberFoodNow[static_cast<std::size_t>(i)] =
                StoredAmount::Read(*this, SaveKeys::NumberFoodNow(i));
        else
            store.SetInt(SaveKeys::NumberFoodNow(i), 0);
        // Fills the label, and writes back a count that differs from the stored one.
        Save(i);
    }
}

bool ManagerFoods::Known(int id) const {
    return id >= 0 && id < static_cast<int>(numberFoodNow.size());
}

// Indexes without a range check, so callers must have tested the id with Known.
void ManagerFoods::Save(int id) {
    const int stock = numberFoodNow[static_cast<std::size_t>(id)];
    if (Store(*this).GetInt(SaveKeys::NumberFoodNow(id)) != stock)
        Store(*this).SetInt(SaveKeys::NumberFoodNow(id), stock);
    if (id < static_cast<int>(numberFoodText.size()))
        if (auto* label = numberFoodText[static_cast<std::size_t>(id)].get())
            label->text = std::to_string(stock);
}

void ManagerFoods::RecieveFoods(int idFood, int value) {
    if (!Known(idFood)) {
        Log(*this,
            "food " + std::to_string(idFood) + " is not stocked; " + std::to_string(value) + " ignored");
        return;
    }
    numberFoodNow[static_cast<std::size_t>(idFood)] += value;
    Save(idFood);
}

void ManagerFoods::MinusFoods(int idFood, int value) {
    if (!Known(idFood)) {
        Log(*this,
            "food " + std::to_string(idFood) + " is not stocked; cannot take " + std::to_string(value));
        return;
    }
    numberFoodNow[static_cast<std::size_t>(idFood)] -= value;
    Save(idFood);
}

bool ManagerFoods::CheckNumberFoods(int id, int value) const {
    // An unknown id fails even when value is 0.
    return Known(id) && numberFoodNow[static_cast<std::size_t>(id)] >= value;
}

int ManagerFoods::NumberFood(int id) const {
    return Known(id) ? numberFoodNow[static_cast<std::size_t>(id)] : 0;
}

}  // namespace farm
