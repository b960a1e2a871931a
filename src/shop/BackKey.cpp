#include "shop/BackKey.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "shop/ManagerShop.h"
#include "tools/ManagerTool.h"

namespace farm {

void BackKey::Register() {
    BackTaker::ins = RefTo<BackTaker>(this);
}

bool BackKey::TakeBack() {
    if (!ManagerShop::ins)
        return false;
    ManagerShop& shop = *ManagerShop::ins;
    auto open = [](const eng::Ref<eng::SceneObject>& o) { return o && o->ActiveInHierarchy(); };
    if (open(shop.BuyFood)) {
        shop.ButtonDisAgreeBuyFoods();
        return true;
    }
    if (open(shop.Shop)) {
        shop.ButtonCloseShop();
        return true;
    }
    if (ManagerTool::ins && !ManagerTool::ins->OpenTools().empty()) {
        ManagerTool::ins->DisableTool();
        return true;
    }
    if (shop.status != MarketMode::Normal) {
        shop.ButtonDelete();  // the mode button leaves placing and clearing alike
        return true;
    }
    return false;
}

}  // namespace farm
