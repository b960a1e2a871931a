#include "shop/BackKey.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "shop/ManagerShop.h"
#include "tools/ManagerTool.h"

namespace farm {

void BackKey::Update(float) {
    if (!GetEngine().GetInput().GetKeyDown(eng::Key::Back) || !ManagerShop::ins)
        return;
    ManagerShop& shop = *ManagerShop::ins;
    auto open = [](const eng::Ref<eng::SceneObject>& o) { return o && o->ActiveInHierarchy(); };
    if (open(shop.BuyFood)) {
        shop.ButtonDisAgreeBuyFoods();
        return;
    }
    if (open(shop.Shop)) {
        shop.ButtonCloseShop();
        return;
    }
    if (ManagerTool::ins && !ManagerTool::ins->OpenTools().empty()) {
        ManagerTool::ins->DisableTool();
        return;
    }
    if (shop.status != MarketMode::Normal)
        shop.ButtonDelete();  // the mode button leaves placing and clearing alike
}

}  // namespace farm
