/*
 * Holds the main house's stage, an index into both the sprite list and the level list, and keeps
 * the store and the shown sprite in step with it. Register fills an empty level list from the
 * progression data if that manager is already there, Restore loads the stage, and CheckUpdate
 * later advances and saves it.
 */
#include "core/ManagerHouse.h"

#include <algorithm>

#include "core/ManagerData.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "engine/SceneObject.h"

namespace farm {

eng::Ref<ManagerHouse> ManagerHouse::ins;

void ManagerHouse::Register() {
    if (!RegisterSingleInstance(this, ins))
        return;
    if (levelHouse.empty() && ManagerData::ins)
        levelHouse = ManagerData::ins->progression().houseLevels;
}

void ManagerHouse::Restore() {
    auto& store = Store(*this);
    if (!store.HasKey(SaveKeys::LevelHouse())) {
        store.SetInt(SaveKeys::LevelHouse(), LevelHouseNow);
    } else {
        const int stored = store.GetInt(SaveKeys::LevelHouse());
        // Without sprites the size minus one is -1; raising it to 0 keeps clamp's bounds in order.
        // With 3 sprites a stored 5 becomes 2.
        const int last = std::max(0, static_cast<int>(sprHouse.size()) - 1);
        LevelHouseNow = std::clamp(stored, 0, last);
        if (LevelHouseNow != stored) {
            Log(*this, "saved LevelHouse " + std::to_string(stored) + " has no stage; using " +
                           std::to_string(LevelHouseNow));
            store.SetInt(SaveKeys::LevelHouse(), LevelHouseNow);
        }
    }
    Show();
    Order();
}

void ManagerHouse::Order() {
    ApplyOrder(orderPro, Object().Position().y);
}

void ManagerHouse::CheckUpdate(int level) {
    // Signed, so an empty list makes stages - 1 negative and levelHouse is not indexed. One call
    // advances one stage at most: with levels 0, 5, 10 and level 12, stage 0 becomes 1.
    const int stages = static_cast<int>(std::min(sprHouse.size(), levelHouse.size()));
    // At or above, not only equal: two levels gained before one confirm must not skip a stage for good.
    if (LevelHouseNow < stages - 1 && level >= levelHouse[static_cast<std::size_t>(LevelHouseNow + 1)])
        UpdateMainHouse();
}

void ManagerHouse::UpdateMainHouse() {
    ++LevelHouseNow;
    Store(*this).SetInt(SaveKeys::LevelHouse(), LevelHouseNow);
    Show();
}

void ManagerHouse::Show() {
    if (spHouse && LevelHouseNow < static_cast<int>(sprHouse.size()))
        spHouse->sprite = sprHouse[static_cast<std::size_t>(LevelHouseNow)];
}

}  // namespace farm
