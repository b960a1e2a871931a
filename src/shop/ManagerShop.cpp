/*
 * Runs the market: lock states, shop panels, the choice of what to build and its preview on the
 * map. Product facts come from the catalogs by kind and index, lock states from the save store.
 * ButtonBuy copies the chosen product into inforBuy and enters Placing; RegisterReviewItem then
 * shows or moves one preview, until ReviewDone lets it go or CanelReview destroys it. Foods skip
 * the map and use an amount dialog that works on the same inforBuy. The mode in status decides
 * what ButtonDelete does and whether a map tap may place anything.
 */
#include "shop/ManagerShop.h"

#include <string>

#include "camera/MainCamera.h"
#include "core/ManagerCoin.h"
#include "core/ManagerData.h"
#include "core/ManagerEXP.h"
#include "core/SaveKeys.h"
#include "core/Services.h"
#include "core/SingleInstance.h"
#include "engine/Engine.h"
#include "shell/AdmobManager.h"
#include "shell/ManagerAudio.h"
#include "shop/PendingBuild.h"
#include "shop/Review.h"
#include "tools/ManagerFoods.h"
#include "tools/ManagerTool.h"
#include "tools/Notification.h"

namespace farm {

eng::Ref<ManagerShop> ManagerShop::ins;

namespace {

// Catalog and card indices are plain ints, so negatives are refused before the cast to an unsigned
// size.
template <class V>
bool InRange(const V& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size();
}

const Catalogs* CatalogsOf(const ManagerShop& shop) {
    return shop.GetEngine().Service<Catalogs>();
}

void SetActive(const eng::Ref<eng::SceneObject>& o, bool active) {
    if (o)
        o->SetActive(active);
}

void SetSprite(const eng::Ref<eng::UIImage>& image, const std::string& sprite) {
    if (image)
        image->sprite = sprite;
}

// A kind without a row in the product table falls back to the seed key.
std::string StatusKey(int k, int i) {
    const ProductRow* row = ProductTable::Row(k);
    return row ? row->statusKey(i) : SaveKeys::StatusProSeed(i);
}

}  // namespace

// Market::ins is set only when RegisterSingleInstance accepts this instance, and it points at this
// same object.
void ManagerShop::Register() {
    if (RegisterSingleInstance(this, ins))
        Market::ins = RefTo<Market>(this);
}

void ManagerShop::Restore() {
    if (TitleShopText)
        TitleShopText->text = Text(*this, "market.title");
    if (ButtonAgreeText)
        ButtonAgreeText->text = Text(*this, "button.agree");
    if (ButtonDeagreeText)
        ButtonDeagreeText->text = Text(*this, "button.back");
    // Must come before the icon is set below, which reads the build item from inforBuy.
    ResetBuildItem();
    SetSprite(ItemBuyImage, IconItemBuy(inforBuy.idKind, inforBuy.idIdentification));
    SetSprite(DeleteButtonImage, sprButtonCar);
    for (std::size_t n = 0; n < Kind.size(); ++n) {
        // idKind counts tabs from 1 while the vectors count from 0, so idKind 1 selects Kind[0].
        const bool selected = static_cast<int>(n) == idKind - 1;
        SetActive(Kind[n], selected);
        if (n < KindButtonImage.size()) {
            const auto& sprites = selected ? KindButtonSpriteSelect : KindButtonSpriteBlack;
            if (n < sprites.size())
                SetSprite(KindButtonImage[n], sprites[n]);
        }
    }
    for (const ProductRow& row : ProductTable::Rows())
        if (auto* entries = row.marketTab != 0 ? Entries(row.kind) : nullptr)
            for (std::size_t i = 0; i < entries->size(); ++i)
                if ((*entries)[i].NameText)
                    (*entries)[i].NameText->text = NameProduct(row.kind, static_cast<int>(i));
    InitData();
}

void ManagerShop::Update(float) {
    if (resumed_)
        return;
    // Set before the call, so saved builds are resumed once, on the first update, and not again.
    resumed_ = true;
    ResumePendingBuilds();
}

// ---------------------------------------------------------------------------------------------- queries

std::optional<ProductFacts> ManagerShop::Facts(int k, int i) const {
    // Without the catalog service there are no facts, and the queries below then answer 0 or an
    // empty string.
    const Catalogs* c = CatalogsOf(*this);
    return c ? ProductTable::Facts(*c, k, i) : std::nullopt;
}

// A result of 0 can mean a free product or one without facts; callers that must tell them apart
// need Facts.
int ManagerShop::CoinItem(int k, int i) const {
    const auto f = Facts(k, i);
    return f ? f->purchase : 0;
}

int ManagerShop::TimeBuildProduct(int k, int i) const {
    const auto f = Facts(k, i);
    return f ? f->timeBuild : 0;
}

std::string ManagerShop::IconItemBuy(int k, int i) const {
    const auto f = Facts(k, i);
    return f ? f->buyIcon : std::string();
}

std::string ManagerShop::NameProduct(int k, int i) const {
    const auto f = Facts(k, i);
    if (!f)
        return {};
    return IsVietnamese(*this) ? f->nameVNS : f->nameENG;
}

int ManagerShop::LevelOpenProduct(int k, int i) const {
    const auto f = Facts(k, i);
    return f ? f->levelOpen : 0;
}

std::string ManagerShop::ItemReviewSell(int k, int i) const {
    const auto f = Facts(k, i);
    return f ? f->preview : std::string();
}

// Seeds keep their state in ProSeeds, other kinds in their entries. An unknown kind or index
// counts as locked (0), so ButtonBuy refuses it.
int ManagerShop::StatusProduct(int k, int i) const {
    if (k == kKindSeed)
        return InRange(ProSeeds, i) ? ProSeeds[i].status : 0;
    const auto* entries = Entries(k);
    return entries && InRange(*entries, i) ? (*entries)[i].status : 0;
}

// Needs both a preview name in the catalog and a template of that name in the engine; either one
// alone cannot be placed.
bool ManagerShop::HasPreview(int k, int i) const {
    const std::string name = ItemReviewSell(k, i);
    return !name.empty() && GetEngine().HasTemplate(name);
}

// Shares the range check of the const overload. Casting const away is fine here because this
// overload is only called on a non-const shop.
std::vector<DetailProduct>* ManagerShop::Entries(int k) {
    return const_cast<std::vector<DetailProduct>*>(static_cast<const ManagerShop*>(this)->Entries(k));
}

// The kind is used directly as the index into entriesByKind. Callers must handle the null returned
// for a kind outside it.
const std::vector<DetailProduct>* ManagerShop::Entries(int k) const {
    return k >= 0 && static_cast<std::size_t>(k) < entriesByKind.size()
               ? &entriesByKind[static_cast<std::size_t>(k)]
               : nullptr;
}

// ---------------------------------------------------------------------------------------------- lock states

void ManagerShop::InitData() {
    // Loads each saved lock state, or derives and saves it on first sight, and refreshes the card
    // or icon from it. The pass by level comes last because it works on the loaded states.
    auto& store = Store(*this);
    auto load = [&](int k, int i, int& state) {
        const std::string key = StatusKey(k, i);
        if (store.HasKey(key)) {
            state = store.GetInt(key);
        } else {
            // A first state follows the opening level alone: level 0 gives 1 (unlocked), level 3
            // gives 0 (locked). The player's own level is applied later by UnlockUpTo.
            state = LevelOpenProduct(k, i) == 0 ? 1 : 0;
            store.SetInt(key, state);
        }
    };
    for (const ProductRow& row : ProductTable::Rows()) {
        auto* entries = Entries(row.kind);
        if (!entries)
            continue;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            load(row.kind, static_cast<int>(i), (*entries)[i].status);
            if (row.marketTab != 0)
                ShowEntry(row.kind, static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < ProSeeds.size(); ++i) {
        load(kKindSeed, static_cast<int>(i), ProSeeds[i].status);
        ShowSeed(static_cast<int>(i));
    }
    // Items added by a later content update may open below the player's level: open them quietly.
    const int level = ManagerEXP::ins ? ManagerEXP::ins->level() : store.GetInt(SaveKeys::Level());
    UnlockUpTo(level, false);
}

// The level-up path: unlike the pass in InitData, it hands each newly opened item's icon to
// ManagerEXP.
void ManagerShop::CheckUnLock(int level) {
    UnlockUpTo(level, true);
}

// Opens the locked items whose opening level is at most the given level, saves each new state and
// redraws it. With list set, ManagerEXP is also told of each one.
void ManagerShop::UnlockUpTo(int level, bool list) {
    auto& store = Store(*this);
    const Catalogs* c = CatalogsOf(*this);
    for (const ProductRow& row : ProductTable::Rows()) {
        if (!row.unlocksByLevel)
            continue;
        const bool seeds = row.kind == kKindSeed;
        const std::size_t count = seeds ? ProSeeds.size() : Entries(row.kind)->size();
        for (std::size_t i = 0; i < count; ++i) {
            const int idx = static_cast<int>(i);
            int& state = seeds ? ProSeeds[i].status : (*Entries(row.kind))[i].status;
            // Items already open are skipped, so a repeated call neither saves nor lists them
            // again. The limit is inclusive: at level 3, an item opening at 3 is unlocked and one
            // opening at 4 stays locked.
            if (state != 0 || LevelOpenProduct(row.kind, idx) > level)
                continue;
            state = 1;
            store.SetInt(StatusKey(row.kind, idx), 1);
            if (seeds)
                ShowSeed(idx);
            else
                ShowEntry(row.kind, idx);
            if (list && ManagerEXP::ins) {
                const auto facts = c ? ProductTable::Facts(*c, row.kind, idx) : std::nullopt;
                ManagerEXP::ins->RegisterUnlockItem(facts ? facts->unlockIcon : std::string());
            }
        }
    }
}

// Draws a card from its status, which must be set first. Only status 1 shows price and icon; other
// values show the locked text and leave the icon image as it was.
void ManagerShop::ShowEntry(int k, int i) {
    auto* entries = Entries(k);
    if (!entries || !InRange(*entries, i))
        return;
    DetailProduct& e = (*entries)[i];
    if (e.status == 1) {
        if (e.CoinText)
            e.CoinText->text = std::to_string(CoinItem(k, i));
        SetSprite(e.IconImage, IconItemBuy(k, i));
        SetSprite(e.CardImage, sprEntryOpen);
        if (e.LevelText)
            e.LevelText->text.clear();
    } else {
        if (e.CoinText)
            e.CoinText->text = Text(*this, "market.locked");
        SetSprite(e.CardImage, sprEntryLocked);
        // Levels count from 0 in the data and from 1 on screen, so an opening level of 4 is shown
        // as 5.
        if (e.LevelText)
            e.LevelText->text =
                Text(*this, "market.unlock_level", {{"level", std::to_string(LevelOpenProduct(k, i) + 1)}});
    }
}

// Does nothing for a seed that is locked or has no icon bound, so such a seed keeps the sprite it
// has.
void ManagerShop::ShowSeed(int i) {
    if (!InRange(ProSeeds, i) || ProSeeds[i].status != 1 || !ProSeeds[i].IconSR)
        return;
    const Catalogs* c = CatalogsOf(*this);
    if (c && InRange(c->seeds.Data, i))
        ProSeeds[i].IconSR->sprite = c->seeds.Data[i].inforSeeds.iconStore;
}

// ---------------------------------------------------------------------------------------------- panels

void ManagerShop::Note(const std::string& text) const {
    if (Notification::ins)
        Notification::ins->Below(text);
}

void ManagerShop::Play(Audio audio) const {
    if (ManagerAudio::ins)
        ManagerAudio::ins->PlayAudio(audio);
}

// Shows a panel and has it hold the camera. Pair it with HidePanel on the same panel, since the
// lock is taken and released by panel object.
void ManagerShop::ShowPanel(const eng::Ref<eng::SceneObject>& panel, const char* holderName) {
    if (!panel)
        return;
    panel->SetActive(true);
    if (MainCamera::instance)
        MainCamera::instance->lockCam(*panel, holderName);
}

// Releases the camera lock that ShowPanel took, then hides the panel. Hiding a panel by SetActive
// alone would skip that release.
void ManagerShop::HidePanel(const eng::Ref<eng::SceneObject>& panel) {
    if (!panel)
        return;
    if (MainCamera::instance)
        MainCamera::instance->unlockCam(*panel);
    panel->SetActive(false);
}

// The player's way into the market: it puts the tool away and destroys the current preview first,
// so neither stays in use behind the panel.
void ManagerShop::ButtonOpenShop() {
    Play(Audio::Click);
    if (ManagerTool::ins)
        ManagerTool::ins->DisableTool();
    CanelReview();
    SetActive(ShopButton, false);
    ShowPanel(Shop, "market");
}

void ManagerShop::ButtonCloseShop() {
    Play(Audio::Click);
    HidePanel(Shop);
    SetActive(ShopButton, true);
}

// Differs from ButtonOpenShop in that it asks for an interstitial ad and leaves the tool, the
// preview and the shop button as they are.
void ManagerShop::OpenShop() {
    if (AdmobManager::Instance)
        AdmobManager::Instance->ShowInterstitial();
    ShowPanel(Shop, "market");
}

void ManagerShop::CloseShop() {
    HidePanel(Shop);
}

void ManagerShop::ButtonOpenIAP() {
    Play(Audio::Click);
    if (ManagerTool::ins)
        ManagerTool::ins->DisableTool();
    ShowPanel(IAP, "coin packs");
}

void ManagerShop::CloseIAP() {
    Play(Audio::Click);
    HidePanel(IAP);
}

bool ManagerShop::MarketOpen() const {
    return Shop && Shop->ActiveInHierarchy();
}

bool ManagerShop::FoodDialogOpen() const {
    return BuyFood && BuyFood->ActiveInHierarchy();
}

void ManagerShop::ButtonKind(int id) {
    Play(Audio::Select);
    if (id == idKind)
        return;
    // Sets the page and button sprite of one tab, counted from 1. Each vector is checked
    // separately, so a tab may have a page without a button image, or the reverse.
    const auto tab = [this](int n, bool selected) {
        const std::size_t at = static_cast<std::size_t>(n - 1);
        if (n < 1)
            return;
        if (at < Kind.size())
            SetActive(Kind[at], selected);
        const auto& sprites = selected ? KindButtonSpriteSelect : KindButtonSpriteBlack;
        if (at < KindButtonImage.size() && at < sprites.size())
            SetSprite(KindButtonImage[at], sprites[at]);
    };
    // The old tab must be cleared before idKind changes, as idKind is the only record of which one
    // was selected.
    tab(idKind, false);
    idKind = id;
    tab(idKind, true);
}

// Checks lock state, then coins, then branches: foods open their dialog, anything else with a
// preview becomes the build item and the market closes. No coins are taken here.
void ManagerShop::ButtonBuy(int idItem) {
    Play(Audio::Select);
    const int k = idKind;
    const int state = StatusProduct(k, idItem);
    if (state == 0) {
        const std::string level = std::to_string(LevelOpenProduct(k, idItem) + 1);
        const std::string name = NameProduct(k, idItem);
        Note(Text(*this, "notice.unlocks_at_level", {{"name", name}, {"level", level}}));
        return;
    }
    // States other than 0 and 1 are not for sale and give no notice.
    if (state != 1)
        return;
    // This covers the price of one item at the moment of choice. RegisterReviewItem checks again
    // at the map tap, as the balance may have changed in between.
    if (!ManagerCoin::ins || ManagerCoin::ins->coin() < CoinItem(k, idItem)) {
        Note(Text(*this, "notice.not_enough_coin"));
        return;
    }
    if (k == kKindFood) {
        inforBuy.idKind = kKindFood;
        inforBuy.idIdentification = idItem;
        RegisterBuyFoods();
        return;
    }
    // Families whose objects do not exist yet have no preview: nothing is bought.
    if (!HasPreview(k, idItem)) {
        Log(*this, "market: kind " + std::to_string(k) + " item " + std::to_string(idItem) +
                       " has no placement preview; not bought");
        return;
    }
    status = MarketMode::Placing;
    // Price and build time are copied along with the item, so later steps read them from inforBuy
    // and not from the catalog.
    inforBuy = {k, idItem, CoinItem(k, idItem), TimeBuildProduct(k, idItem)};
    SetSprite(DeleteButtonImage, sprBUttonBack);
    SetSprite(ItemBuyImage, IconItemBuy(k, idItem));
    SetActive(ShopButton, false);
    HidePanel(Shop);
}

// The default build item is the first field, with its price and build time looked up afresh.
void ManagerShop::ResetBuildItem() {
    inforBuy = {kKindField, 0, CoinItem(kKindField, 0), TimeBuildProduct(kKindField, 0)};
}

// One button with three meanings. From Normal it enters Clearing; from Placing or Clearing it goes
// back to Normal and brings the shop button back.
void ManagerShop::ButtonDelete() {
    Play(Audio::Click);
    switch (status) {
        case MarketMode::Normal:
            status = MarketMode::Clearing;
            CanelReview();
            if (ManagerTool::ins)
                ManagerTool::ins->DisableTool();
            SetSprite(ItemBuyImage, sprCar);
            SetSprite(DeleteButtonImage, sprBUttonBack);
            SetActive(ShopButton, false);
            break;
        case MarketMode::Placing:
            status = MarketMode::Normal;
            // Has to run before the item image is set below, or the image would still show the
            // abandoned product.
            ResetBuildItem();
            SetSprite(DeleteButtonImage, sprButtonCar);
            GuideDone();
            CanelReview();
            SetSprite(ItemBuyImage, IconItemBuy(inforBuy.idKind, inforBuy.idIdentification));
            SetActive(ShopButton, true);
            break;
        case MarketMode::Clearing:
            status = MarketMode::Normal;
            SetSprite(DeleteButtonImage, sprButtonCar);
            // Clearing leaves inforBuy alone, so the image replaced by the car on entry can be
            // rebuilt from it.
            SetSprite(ItemBuyImage, IconItemBuy(inforBuy.idKind, inforBuy.idIdentification));
            SetActive(ShopButton, true);
            break;
    }
}

// ---------------------------------------------------------------------------------------------- preview

void ManagerShop::RegisterReviewItem(eng::Vec2 target) {
    if (status == MarketMode::Clearing)
        return;
    // Foods and seeds are never placed; a tap while one is the build item places nothing.
    if (!HasPreview(inforBuy.idKind, inforBuy.idIdentification)) {
        Log(*this, "map tap: build item kind " + std::to_string(inforBuy.idKind) + " item " +
                       std::to_string(inforBuy.idIdentification) +
                       " has no placement preview; nothing placed");
        return;
    }
    // Compares with the price stored in inforBuy, and runs for moving an existing preview as well
    // as for creating one.
    if (!ManagerCoin::ins || ManagerCoin::ins->coin() < inforBuy.coin) {
        Note(Text(*this, "notice.not_enough_coin"));
        return;
    }
    const eng::Vec3 at{target.x, target.y, 0.f};
    // A preview already held is moved and given the current item, so repeated taps do not pile up
    // copies.
    if (blReview && Review && review) {
        Review->SetPosition(at);
        review->item = inforBuy;
    } else {
        eng::SceneObject* copy =
            GetEngine().Instantiate(ItemReviewSell(inforBuy.idKind, inforBuy.idIdentification), nullptr, at);
        farm::Review* component = copy ? copy->GetComponent<farm::Review>() : nullptr;
        // A template without the component cannot be used, so its copy is destroyed at once and no
        // preview state is set.
        if (!component) {
            if (copy)
                GetEngine().Destroy(copy);
            Log(*this, "map tap: the preview template has no preview component");
            return;
        }
        blReview = true;
        Review = copy->MakeRef();
        review = component->RefTo(component);
        component->item = inforBuy;
    }
    // Both branches end here, so Order runs after the preview has its new position and item.
    review->Order();
}

// Lets go of the preview without destroying it: the object stays on the map and the next tap
// creates a new one. Compare CanelReview, which destroys it.
InforBuy ManagerShop::ReviewDone() {
    blReview = false;
    review = nullptr;
    Review = nullptr;
    return inforBuy;
}

// Destroys only the preview held in Review. Resumed builds and previews released by ReviewDone are
// not held there, so they are untouched.
void ManagerShop::CanelReview() {
    if (!blReview)
        return;
    blReview = false;
    if (Review)
        GetEngine().Destroy(Review.get());
    review = nullptr;
    Review = nullptr;
}

// Searches the scene instead of using the held reference, so previews released by ReviewDone and
// resumed builds are found too.
std::vector<farm::Review*> ManagerShop::Previews() const {
    return GetEngine().FindAll<farm::Review>();
}

// Rebuilds a preview for each saved build and hands it the saved record to continue from. A build
// whose preview cannot be created is removed from the store, and refunded if the catalog still
// names its preview and it had a price.
void ManagerShop::ResumePendingBuilds() {
    auto& store = Store(*this);
    // Read once, so all the builds are resumed against the same moment.
    const double now = Device(*this).NowEpochSeconds();
    for (const PendingBuild& build : PendingBuild::LoadAll(store)) {
        const InforBuy& b = build.item;
        const std::string what =
            "kind " + std::to_string(b.idKind) + " item " + std::to_string(b.idIdentification);
        // Known means that the catalog still gives a preview name. The template behind it may
        // still be absent, and that difference decides between a refund and a drop.
        const bool known = !ItemReviewSell(b.idKind, b.idIdentification).empty();
        eng::SceneObject* copy = known && HasPreview(b.idKind, b.idIdentification)
                                     ? GetEngine().Instantiate(ItemReviewSell(b.idKind, b.idIdentification),
                                                               nullptr, {build.place.x, build.place.y, 0.f})
                                     : nullptr;
        farm::Review* preview = copy ? copy->GetComponent<farm::Review>() : nullptr;
        if (!preview) {
            if (copy)
                GetEngine().Destroy(copy);
            // The record goes before the coins are paid, so the same build is not found and
            // refunded again at the next start.
            PendingBuild::Remove(store, build.slot);
            if (known && b.coin > 0 && ManagerCoin::ins) {
                Log(*this,
                    "pending build of " + what + " cannot be shown; refunded " + std::to_string(b.coin));
                ManagerCoin::ins->ReceiveCoin(b.coin);
            } else {
                Log(*this, "pending build of " + what + " is not in the catalog; dropped");
            }
            continue;
        }
        // Same order as for a fresh preview: Order first, then the saved build state on top. The
        // preview is not stored in review, so a map tap will not move it.
        preview->Order();
        preview->ResumeBuild(build, now);
    }
}

// blGuide remembers that the hint is on, so repeated calls do not touch the animator again until
// GuideDone clears it.
void ManagerShop::GuideBack() {
    if (blGuide)
        return;
    blGuide = true;
    if (AniGuide)
        AniGuide->SetBool("Run", true);
}

void ManagerShop::GuideDone() {
    if (!blGuide)
        return;
    blGuide = false;
    if (AniGuide)
        AniGuide->SetBool("Run", false);
}

// ---------------------------------------------------------------------------------------------- food dialog

void ManagerShop::RegisterBuyFoods() {
    // The food's index is already in inforBuy, set by ButtonBuy. The dialog's other methods read
    // it from there too, so it must not change while the dialog is open.
    const int i = inforBuy.idIdentification;
    if (NameFoodsText)
        NameFoodsText->text = NameProduct(kKindFood, i);
    SetSprite(ItemFoodsImage, IconItemBuy(kKindFood, i));
    AmountFoods = 1;
    ShowCoinBuyFoods();
    // The food dialog takes the market's place, and its hold on the camera.
    ShowPanel(BuyFood, "food dialog");
    HidePanel(Shop);
}

// Shows the amount and the total price: 3 foods at 20 coins each show 3 and 60. Call it after each
// change of AmountFoods.
void ManagerShop::ShowCoinBuyFoods() {
    if (AmountFoodsBuyText)
        AmountFoodsBuyText->text = std::to_string(AmountFoods);
    if (CoinBuyFoodsText)
        CoinBuyFoodsText->text = std::to_string(AmountFoods * CoinItem(kKindFood, inforBuy.idIdentification));
}

void ManagerShop::ButtonAddFoods() {
    Play(Audio::Tap);
    const int price = CoinItem(kKindFood, inforBuy.idIdentification);
    // Tests the total for the next amount, not the current one: at a price of 30 with 2 chosen, a
    // third needs 90 coins in hand.
    if (ManagerCoin::ins && ManagerCoin::ins->coin() >= price * (AmountFoods + 1)) {
        AmountFoods += 1;
        ShowCoinBuyFoods();
    } else {
        Note(Text(*this, "notice.not_enough_coin_for_more"));
    }
}

void ManagerShop::ButtonMinusFoods() {
    Play(Audio::Tap);
    // The amount never goes below 1 here; backing out of the purchase is left to
    // ButtonDisAgreeBuyFoods.
    if (AmountFoods > 1) {
        AmountFoods -= 1;
        ShowCoinBuyFoods();
    } else {
        Note(Text(*this, "notice.minimum_amount"));
    }
}

void ManagerShop::ButtonAgreeBuyFoods() {
    Play(Audio::Select);
    // Copied before the build item is set back to the field below, so foods and price both refer
    // to the chosen food.
    const int i = inforBuy.idIdentification;
    if (ManagerFoods::ins)
        ManagerFoods::ins->RecieveFoods(i, AmountFoods);
    if (ManagerCoin::ins)
        ManagerCoin::ins->MinusCoin(AmountFoods * CoinItem(kKindFood, i));
    status = MarketMode::Normal;
    inforBuy.idKind = kKindField;
    inforBuy.idIdentification = 0;
    // The market takes its camera lock before the dialog releases its own, the reverse of the swap
    // in RegisterBuyFoods.
    ShowPanel(Shop, "market");
    HidePanel(BuyFood);
}

// Returns to the market just as agreeing does, but moves neither foods nor coins. AmountFoods may
// keep its value, since RegisterBuyFoods sets it to 1 on the next opening.
void ManagerShop::ButtonDisAgreeBuyFoods() {
    Play(Audio::Select);
    status = MarketMode::Normal;
    inforBuy.idKind = kKindField;
    inforBuy.idIdentification = 0;
    ShowPanel(Shop, "market");
    HidePanel(BuyFood);
}

}  // namespace farm
