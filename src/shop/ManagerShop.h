#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Vec2.h"
#include "shop/InforBuy.h"

namespace farm {

/// The market. Its mode steers every tap on the map: 0 normal, 1 placing, 2 clearing.
class ManagerShop : public eng::Component {
public:
    static eng::Ref<ManagerShop> ins;

    int status = 0;
    InforBuy inforBuy;  ///< the build item; in normal mode the crop field of kind 0

    void Register() override;
    void Restore() override;

    // Queries (kind k, catalog index i).
    int CoinItem(int k, int i) const;
    int TimeBuildProduct(int k, int i) const;
    std::string IconItemBuy(int k, int i) const;
    std::string NameProduct(int k, int i) const;
    int LevelOpenProduct(int k, int i) const;
    std::string ItemReviewSell(int k, int i) const;
    /// 1 unlocked, 0 locked.
    int StatusProduct(int k, int i) const;

    // Panel and buying.
    void ButtonOpenShop();
    void ButtonCloseShop();
    void OpenShop();
    void CloseShop();
    void ButtonOpenIAP();
    void CloseIAP();
    void ButtonKind(int id);
    void ButtonBuy(int idItem);
    void ButtonDelete();
    /// Creates or moves the placement preview at a map cell.
    void RegisterReviewItem(eng::Vec2 target);
    /// The preview starts building: returns the build item and forgets the preview.
    InforBuy ReviewDone();
    /// Discards a preview that is still being positioned.
    void CanelReview();
    void GuideBack();
    void GuideDone();
    /// Unlocks what the new level opens and lists each item in the level-up dialog.
    void CheckUnLock(int level);
    void InitData();

    // Food dialog.
    void RegisterBuyFoods();
    void ShowCoinBuyFoods();
    void ButtonAddFoods();
    void ButtonMinusFoods();
    void ButtonAgreeBuyFoods();
    void ButtonDisAgreeBuyFoods();
};

}  // namespace farm
