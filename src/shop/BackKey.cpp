/*
 * Closes one thing per press of the back key. TakeBack tests the dialogs, panels and modes in a
 * fixed order, runs the close action of the first one open and returns true; false tells the
 * caller that nothing here used the press.
 */
#include "shop/BackKey.h"

#include "core/ManagerEXP.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "land/ManagerWild.h"
#include "shop/ManagerShop.h"
#include "tools/ManagerTool.h"
#include "tools/RewardVideoAd.h"

namespace farm {

// Makes this component the one reached through BackTaker::ins, replacing whatever was set before.
void BackKey::Register() {
    BackTaker::ins = RefTo<BackTaker>(this);
}

bool BackKey::TakeBack() {
    // Without a market nothing is handled, not even the dialogs that belong to other managers.
    if (!ManagerShop::ins)
        return false;
    ManagerShop& shop = *ManagerShop::ins;
    // An unset reference counts as closed, so panels missing from a scene are simply passed over.
    auto open = [](const eng::Ref<eng::SceneObject>& o) { return o && o->ActiveInHierarchy(); };
    // Topmost first: the level-up dialog, the gift's panels, the plot dialogs, the coin packs.
    if (ManagerEXP::ins && open(ManagerEXP::ins->LevelUp)) {
        ManagerEXP::ins->ButtonConfirm();
        return true;
    }
    if (RewardVideoAd* gift = RewardVideoAd::ins.get()) {
        if (open(gift->Congretulate)) {
            gift->ButtonConfirm();
            return true;
        }
        if (open(gift->Fail)) {
            gift->ButtonFail();
            return true;
        }
        if (open(gift->Question)) {
            gift->ButtonBack();
            return true;
        }
    }
    if (ManagerWild* land = ManagerWild::ins.get()) {
        if (open(land->Note)) {
            land->ButtonConfirmNote();
            return true;
        }
        if (open(land->Comfirm)) {
            land->ButtonBack();
            return true;
        }
    }
    if (open(shop.IAP)) {
        shop.CloseIAP();
        return true;
    }
    if (open(shop.BuyFood)) {
        shop.ButtonDisAgreeBuyFoods();
        return true;
    }
    if (open(shop.Shop)) {
        shop.ButtonCloseShop();
        return true;
    }
    // Comes before the mode check, so with tools open during placing or clearing, the first press
    // only closes the tools.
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
