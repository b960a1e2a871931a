#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Vec2.h"

namespace farm {

/// Everything that pops up over the map in answer to a tap, and the reward effects.
class ManagerTool : public eng::Component {
public:
    static eng::Ref<ManagerTool> ins;

    std::string ExpCoin = "ExpCoin";
    std::string EatOne = "EatOne";
    std::string TreeGrowPrefabs = "TreeGrow";

    void Register() override;
    void Restore() override;

    /// A reward flight from target; its amounts are kept in the store until their icons credit them.
    void RegisterExperienceCoin(int valuaCoin, int valueExp, eng::Vec3 target);
    /// The item pop-up: "-" and the quantity, with the item's icon.
    void RegisterEatOne(int quantity, const std::string& spr, eng::Vec3 target);
    /// The growth sparkle.
    void RegisterTreeGrow(eng::Vec3 target);

private:
    eng::Routine CreditLeftovers(int coins, int exp);
};

}  // namespace farm
