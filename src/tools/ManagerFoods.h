#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/WorldText.h"

namespace farm {

/// The animal food stock, one count per food kind, saved under "NumberFoodNow" + i.
class ManagerFoods : public eng::Component {
  public:
    static eng::Ref<ManagerFoods> ins;

    /// Number of food kinds.
    int numberFood = 9;
    /// Stock of each food kind, by food id.
    std::vector<int> numberFoodNow;
    /// The food kind of the food icon pressed last.
    int idFoodNow = 0;
    /// Stock labels by food id, the food popups' labels (optional; missing entries are skipped).
    std::vector<eng::Ref<eng::WorldText>> numberFoodText;

    void Register() override;
    void Restore() override;
    /// Reads the stock, or stores 0 for every food at the first start (no key for food 0 yet).
    void InitData();

    /// Adds bought food to the stock and saves it.
    void RecieveFoods(int idFood, int value);
    /// Takes eaten food from the stock and saves it; callers test the stock first.
    void MinusFoods(int idFood, int value);
    /// Whether the stock of a food holds at least value.
    bool CheckNumberFoods(int id, int value) const;
    /// The stock of a food (0 for an unknown id).
    int NumberFood(int id) const;

  private:
    bool Known(int id) const;
    void Save(int id);
};

}  // namespace farm
