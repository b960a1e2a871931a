#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace farm {

/// The market. Its mode steers every tap on the map: 0 normal, 1 placing, 2 clearing.
class ManagerShop : public eng::Component {
public:
    static eng::Ref<ManagerShop> ins;

    int status = 0;

    void Register() override;
    /// Unlocks what the new level opens and lists each item in the level-up dialog.
    void CheckUnLock(int level);
};

}  // namespace farm
