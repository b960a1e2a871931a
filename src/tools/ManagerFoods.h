#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UIText.h"

namespace farm {

/// The animal food stock, one count per food kind, saved under "NumberFoodNow" + i.
class ManagerFoods : public eng::Component {
public:
    static eng::Ref<ManagerFoods> ins;

    int numberFood = 9;
    int idFoodNow = 0;
    std::vector<eng::Ref<eng::UIText>> numberFoodText;

    void Register() override;
    void Restore() override;

    void RecieveFoods(int idFood, int value);
    void MinusFoods(int idFood, int value);
    bool CheckNumberFoods(int id, int value) const;
    int NumberFood(int id) const;
};

}  // namespace farm
