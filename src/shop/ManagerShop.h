#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/Audio.h"
#include "core/Market.h"
#include "core/MarketMode.h"
#include "core/ProductTable.h"
#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "engine/Vec2.h"
#include "shop/DetailProduct.h"
#include "shop/DetailSeeds.h"
#include "shop/InforBuy.h"

namespace farm {

class Review;

/// The market. Its mode steers every tap on the map: normal, placing or clearing.
class ManagerShop : public eng::Component, public Market {
  public:
    static eng::Ref<ManagerShop> ins;

    /// The selected market tab; its number is also the product kind bought from it.
    int idKind = 1;
    /// Quantity chosen in the food dialog.
    int AmountFoods = 0;
    /// The back-button hint is running.
    bool blGuide = false;
    /// A preview exists that is still being positioned.
    bool blReview = false;
    InforBuy inforBuy;  ///< the build item; in normal mode the crop field of kind 0
    /// The pending preview's component and object.
    eng::Ref<farm::Review> review;
    eng::Ref<eng::SceneObject> Review;

    // Scene data.
    std::string sprCar = "car";               ///< build-item display in clearing mode
    std::string sprButtonCar = "icon_clear";  ///< mode button in normal mode
    std::string sprBUttonBack = "icon_back";  ///< mode button in placing and clearing mode
    eng::Ref<eng::UIText> TitleShopText;
    eng::Ref<eng::UIImage> ItemBuyImage;
    eng::Ref<eng::UIImage> DeleteButtonImage;
    eng::Ref<eng::Animator> AniGuide;
    eng::Ref<eng::SceneObject> Shop;
    eng::Ref<eng::SceneObject> IAP;
    eng::Ref<eng::SceneObject> ShopButton;
    /// Tab contents and their buttons' images; tab n is index n - 1.
    std::vector<eng::Ref<eng::SceneObject>> Kind;
    std::vector<eng::Ref<eng::UIImage>> KindButtonImage;
    std::vector<std::string> KindButtonSpriteBlack;
    std::vector<std::string> KindButtonSpriteSelect;
    /// Entries by kind; entry index = catalog index.
    std::array<std::vector<DetailProduct>, kKindSeed> entriesByKind;
    std::vector<DetailProduct>& ProField = entriesByKind[kKindField];
    std::vector<DetailProduct>& ProCages = entriesByKind[kKindPen];
    std::vector<DetailProduct>& ProFoods = entriesByKind[kKindFood];
    std::vector<DetailProduct>& ProTrees = entriesByKind[kKindTree];
    std::vector<DetailProduct>& ProDCRs = entriesByKind[kKindDecoration];
    std::vector<DetailSeeds> ProSeeds;
    /// Card images of locked and unlocked entries.
    std::string sprEntryLocked = "entry_card_locked";
    std::string sprEntryOpen = "entry_card";
    // Food dialog.
    eng::Ref<eng::UIText> NameFoodsText;
    eng::Ref<eng::UIText> CoinBuyFoodsText;
    eng::Ref<eng::UIText> AmountFoodsBuyText;
    eng::Ref<eng::UIText> ButtonAgreeText;
    eng::Ref<eng::UIText> ButtonDeagreeText;
    eng::Ref<eng::UIImage> ItemFoodsImage;
    eng::Ref<eng::SceneObject> BuyFood;

    /// The market mode.
    MarketMode status = MarketMode::Normal;

    void Register() override;
    void Restore() override;
    /// The first frame resumes the builds kept in the store, once every registry has restored its objects.
    void Update(float dt) override;

    // Queries (kind k, catalog index i).
    int CoinItem(int k, int i) const;
    int TimeBuildProduct(int k, int i) const;
    std::string IconItemBuy(int k, int i) const;
    std::string NameProduct(int k, int i) const;
    int LevelOpenProduct(int k, int i) const;
    std::string ItemReviewSell(int k, int i) const;
    /// 1 unlocked, 0 locked.
    int StatusProduct(int k, int i) const override;
    MarketMode Mode() const override { return status; }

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
    void RegisterReviewItem(eng::Vec2 target) override;
    /// The preview starts building: returns the build item and forgets the preview.
    InforBuy ReviewDone();
    /// Discards a preview that is still being positioned.
    void CanelReview() override;
    void GuideBack() override;
    void GuideDone();
    /// Unlocks what the new level opens and lists each item in the level-up dialog.
    void CheckUnLock(int level) override;
    void InitData();

    // Food dialog.
    void RegisterBuyFoods();
    void ShowCoinBuyFoods();
    void ButtonAddFoods();
    void ButtonMinusFoods();
    void ButtonAgreeBuyFoods();
    void ButtonDisAgreeBuyFoods();

    // Read by tests and the harness dump.
    /// Every preview on the map, positioning or building.
    std::vector<farm::Review*> Previews() const;
    /// The back-button hint is showing.
    bool GuideActive() const { return blGuide; }
    bool MarketOpen() const;
    bool FoodDialogOpen() const;
    /// Whether an item of kind k has a preview template the engine knows (foods and seeds have none).
    bool HasPreview(int k, int i) const;

  private:
    std::vector<DetailProduct>* Entries(int k);
    const std::vector<DetailProduct>* Entries(int k) const;
    /// The facts of item i of kind k, or none.
    std::optional<ProductFacts> Facts(int k, int i) const;
    /// Shows an entry of kinds 1 to 4 by its lock state.
    void ShowEntry(int k, int i);
    void ShowSeed(int i);
    /// Unlocks every locked entry (crop fields aside) whose unlock level is at most level.
    void UnlockUpTo(int level, bool list);
    void ResetBuildItem();
    void ResumePendingBuilds();
    void Note(const std::string& text) const;
    void Play(Audio audio) const;
    /// Shows a modal panel, which holds the camera while it is shown.
    void ShowPanel(const eng::Ref<eng::SceneObject>& panel, const char* holderName);
    /// Hides a modal panel and gives back its hold on the camera.
    void HidePanel(const eng::Ref<eng::SceneObject>& panel);

    bool resumed_ = false;
};

}  // namespace farm
