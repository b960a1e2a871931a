/*
 * Builds the shop's part of the farm scene from shop.json and the catalogs, and registers the
 * templates for the previews of things being placed. RegisterTemplates turns the preview names in
 * the catalogs into templates. Build creates one ManagerShop and passes it through the HUD, market
 * and food dialog builders, which fill its references, while their shop buttons call back through
 * ManagerShop::ins. Position carries meaning throughout: tab n sells kind n, and an entry's place
 * in its list is the id given to ButtonBuy. Without catalogs RegisterTemplates returns quietly,
 * but Build throws.
 */
#include "app/ShopSceneBuilder.h"

#include <set>
#include <string>
#include <vector>

#include "app/ObjectsSceneBuilder.h"
#include "app/UiFactory.h"
#include "core/CatalogLoader.h"
#include "core/CatalogRecords.h"
#include "core/ProductTable.h"
#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIGrid.h"
#include "engine/UIScroll.h"
#include "platform/DeviceServices.h"
#include "shop/BackKey.h"
#include "shop/ClearingBanner.h"
#include "shop/ClearingUndo.h"
#include "shop/FirstSteps.h"
#include "shop/GuideHand.h"
#include "shop/ManagerShop.h"
#include "shop/PlacementGrid.h"
#include "shop/Review.h"
#include "shop/ReviewFoot.h"

namespace farm {

namespace {

// Cream is for text on buttons and coloured art, brown for text on plain panels and for the
// outline around cream text.
const eng::Color kCream{1.f, 0.97f, 0.88f, 1.f};
const eng::Color kBrown{0.36f, 0.22f, 0.08f, 1.f};

// Reads the file anew at each call; RegisterTemplates and Build each load their own copy, so
// neither depends on the other having run.
SceneLayout LoadShop(const SceneLayout& layout) {
    return SceneLayout::Load(layout.Directory() + "/shop.json");
}

// A null component gives an empty reference instead of a crash at RefTo.
template <class T>
eng::Ref<T> RefOf(T* component) {
    return component ? component->RefTo(component) : eng::Ref<T>();
}

// Corners of a diamond centred on the origin, given in order round the shape. The size is its full
// width and height: {2, 1} gives (0, 0.5), (1, 0), (0, -0.5) and (-1, 0).
std::vector<eng::Vec2> Diamond(eng::Vec2 size) {
    const float w = size.x * 0.5f;
    const float h = size.y * 0.5f;
    return {{0.f, h}, {w, 0.f}, {0.f, -h}, {-w, 0.f}};
}

// What differs between previews. RegisterPreview copies it, so one object can be changed and
// reused for the next registration.
struct PreviewLook {
    std::string sprite;
    // Full width and height of the footprint diamond, before footScale.
    eng::Vec2 foot;
    // Shrinks the contact collider only; the area that takes presses keeps the full footprint.
    // With 0.9, a foot of 2 by 1 reports contacts over 1.8 by 0.9.
    float footScale = 1.f;
    int order = 0;
    /// Where the footprint's centre lies from the cell the preview stands on (pens cover 2 × 2 cells).
    eng::Vec2 footOffset;
};

// Stores a builder under the given name; nothing is created until the template is used. The look
// is captured by value because callers go on changing theirs, while the engine is captured by
// reference and must outlive its templates.
void RegisterPreview(eng::Engine& engine, const std::string& name, const PreviewLook& look) {
    engine.RegisterTemplate(name, [&engine, look](eng::SceneObject& root) {
        auto* review = root.AddComponent<Review>();
        // The preview gets no body when it starts moving, so it carries one: its foot reports contacts
        // while it stands and while it is dragged.
        root.AddComponent<eng::KinematicBody>();
        auto* sr = root.AddComponent<eng::SpriteRenderer>();
        sr->sprite = look.sprite;
        sr->sortingLayer = "Default";
        // This collider sits on the root and only has the press role; contacts are the business of
        // the separate foot below.
        auto* press =
            eng::Collider::AddPolygon(root, Diamond(look.foot), look.footOffset, eng::ColliderRole::Press);
        // The mover gets the renderer together with its order, and the press collider, so it can
        // handle both while the preview is dragged.
        review->move.orderPro.push_back({look.order, {RefOf(sr)}});
        review->move.collider2Ds.push_back(RefOf(press));
        // A child object of its own keeps the foot's tag and its contacts apart from the root's
        // press area.
        eng::SceneObject* foot = engine.NewObject("Foot", &root);
        foot->tag = "Foot";
        // A little inside the cell, so that neighbours that share an edge never touch.
        auto* footCollider =
            eng::Collider::AddPolygon(*foot, Diamond(look.foot * look.footScale), look.footOffset);
        // The link goes both ways: the foot reports to its Review, and the Review holds the foot's
        // collider.
        foot->AddComponent<ReviewFoot>()->review = RefOf(review);
        review->foot = RefOf(footCollider);
    });
}

// Reads the names of one market list after checking its length against the catalog of that kind.
// The kind must have a row in ProductTable, because the result is dereferenced at once.
std::vector<std::string> EntryNames(const Catalogs& catalogs, const DataFile::Node& list, int kind) {
    // A market list indexes its family's catalog, so it may not be longer.
    const ProductRow& row = *ProductTable::Row(kind);
    // An entry past the end of the catalog would be a button for a product that does not exist. A
    // shorter list is fine: the catalog rows beyond it are just not offered.
    CatalogLoader::RequireLength(row.catalogFile,
                                 "Data (the market list " + list.FileName() + ": " + list.Path() + " has " +
                                     std::to_string(list.Size()) + ")",
                                 row.count(catalogs), list.Size());
    std::vector<std::string> names;
    // The order is kept, since position i stands for row i of the catalog.
    for (const auto& n : list.Array()) names.push_back(n.String());
    return names;
}

// Picks one text of a pair in which Vietnamese comes first and English second; any other length is
// reported as a data error.
std::string Label(const DataFile::Node& pair, bool vietnamese) {
    if (pair.Size() != 2)
        pair.Fail("expected the Vietnamese and the English text");
    // The explicit std::size_t selects the lookup by position, as At also takes key names.
    return pair.At(vietnamese ? std::size_t{0} : std::size_t{1}).String();
}

// Returns the text it was given, so that it can wrap a ui.Text call inside RefOf or an assignment.
eng::UIText* Outlined(eng::UIText* t, float width) {
    t->outlineColor = kBrown;
    t->outlineWidth = width;
    return t;
}

// Wraps an action on the shop for use as a button callback. The shop is looked up at the press
// rather than at build time, so the closure holds no pointer to it and does nothing when there is
// no shop.
template <class F>
std::function<void()> Call(F f) {
    return [f] {
        if (ManagerShop::ins)
            f(*ManagerShop::ins);
    };
}

// Builds the controls that stay on screen in the farm. The manager must already exist, as its
// sprite is read here and its references are filled.
void BuildHud(eng::Engine& engine, const SceneLayout& shop, ManagerShop& manager) {
    UiFactory ui(engine);
    eng::SceneObject* hud = ui.Canvas("ShopHUD", shop.At("canvasOrder").Int("hud"));

    auto* open = ui.Button(hud, "ButtonOpenShop", "btn_round", shop.Ui("ButtonOpenShop"),
                           Call([](ManagerShop& s) { s.ButtonOpenShop(); }));
    ui.Image(&open->Object(), "ShopIcon", "icon_market",
             UiFactory::Centered(shop.Ui("ButtonOpenShop").size * 0.7f))
        ->preserveAspect = true;
    manager.ShopButton = open->Object().MakeRef();

    auto* mode = ui.Button(hud, "ButtonDelete", "btn_round", shop.Ui("ButtonDelete"),
                           Call([](ManagerShop& s) { s.ButtonDelete(); }));
    // Starts with the manager's own sprite; the manager keeps the image's reference so that the
    // face can follow the mode.
    auto* modeFace = ui.Image(&mode->Object(), "DeleteButtonImage", manager.sprButtonCar,
                              UiFactory::Centered(shop.Ui("ButtonDelete").size * 0.66f));
    modeFace->preserveAspect = true;
    manager.DeleteButtonImage = RefOf(modeFace);

    auto* slot = ui.Image(hud, "ItemBuy", "slot", shop.Ui("ItemBuy"));
    auto* item =
        ui.Image(&slot->Object(), "ItemBuyImage", "", UiFactory::Centered(shop.Ui("ItemBuy").size * 0.75f));
    item->preserveAspect = true;
    manager.ItemBuyImage = RefOf(item);

    // The clearing-mode banner, under the top counters.
    const UiRectSpec bannerSpec = shop.Ui("ClearingBanner");
    auto* bannerPanel = ui.Image(hud, "ClearingBanner", "notify_panel", bannerSpec);
    auto* bannerText =
        ui.Text(&bannerPanel->Object(), "ClearingBannerText", "", 26.f, true,
                UiFactory::Centered(bannerSpec.size - eng::Vec2{40.f, 0.f}), {1.f, 0.97f, 0.88f, 1.f});
    bannerText->wrap = true;
    bannerPanel->Object().SetActive(false);
    // The component sits on the HUD and not on the panel, so it stays active while the panel is
    // hidden and can show it again.
    auto* banner = hud->AddComponent<ClearingBanner>();
    banner->banner = bannerPanel->Object().MakeRef();
    banner->label = RefOf(bannerText);

    // Undo for the last removal of a placed object, beside the mode button.
    auto* undo = hud->AddComponent<ClearingUndo>();
    const UiRectSpec undoSpec = shop.Ui("ButtonUndo");
    // This press goes to ClearingUndo and not to the shop, so it uses a reference of its own
    // instead of Call.
    auto* undoButton = ui.Button(hud, "ButtonUndo", "btn_green", undoSpec, [ref = RefOf(undo)] {
        if (ref)
            ref->Undo();
    });
    undo->button = undoButton->Object().MakeRef();
    undo->label = RefOf(Outlined(ui.Text(&undoButton->Object(), "UndoText", "", 28.f, true,
                                         UiFactory::Centered(undoSpec.size), kCream),
                                 2.f));
    // Hidden at the start, when there is no removal to take back.
    undoButton->Object().SetActive(false);

    // The hint: a hand over the mode button, shown while the animator runs.
    const UiRectSpec handSpec = shop.Ui("HintHand");
    // An empty rect that carries the animator and GuideHand. The picture is a separate object, so
    // hiding the hand does not switch off the component that drives it.
    eng::SceneObject* guide = ui.Rect(hud, "AniGuide", {{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}});
    auto* animator = guide->AddComponent<eng::Animator>();
    auto* hand = ui.Image(hud, "HintHand", "hint_hand", handSpec);
    hand->preserveAspect = true;
    // It swings over the mode button it points at: presses pass through it to the button.
    hand->raycastTarget = false;
    auto* guideHand = guide->AddComponent<GuideHand>();
    guideHand->animator = RefOf(animator);
    guideHand->hand = hand->Object().MakeRef();
    guideHand->swing = SceneLayout::Vec(shop.At("hint").At("swing"));
    guideHand->rate = shop.At("hint").Float("rate");
    hand->Object().SetActive(false);
    // The shop gets only the animator: it starts or stops that, and GuideHand moves and shows the
    // picture accordingly.
    manager.AniGuide = RefOf(animator);

    // Opens the coin packs (built with the shell's part of the scene).
    ui.Button(hud, "ButtonOpenIAP", "btn_round", shop.Ui("ButtonOpenIAP"),
              Call([](ManagerShop& s) { s.ButtonOpenIAP(); }));
}

// Adds one card per name to the content and one record per card to entries. Both follow the order
// of names, so with entries empty at the start, entries[id] describes the card that calls
// ButtonBuy(id).
void BuildEntries(UiFactory& ui, const SceneLayout& shop, eng::SceneObject* content,
                  const std::vector<std::string>& names, std::vector<DetailProduct>& entries) {
    const std::string locked = shop.Root().String("lockedIcon");
    const eng::Vec2 cell = SceneLayout::Vec(shop.Root().At("grid").At("cell"));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int id = static_cast<int>(i);
        // The id is captured by value, so each card keeps its own number after the loop moves on.
        // Cards start with the locked art, and the references collected below let the shop change
        // it.
        auto* button = ui.Button(content, "ButtonBuy#" + std::to_string(id), "entry_card_locked",
                                 UiFactory::Centered(cell), Call([id](ManagerShop& s) { s.ButtonBuy(id); }));
        eng::SceneObject* card = &button->Object();
        auto* icon = ui.Image(card, "IconImage", locked, shop.Ui("EntryIcon"));
        icon->preserveAspect = true;
        auto* name = ui.Text(card, "NameText", names[i], 18.f, true, shop.Ui("EntryName"), kBrown);
        auto* tag = ui.Image(card, "PriceTag", "price_tag", shop.Ui("EntryPrice"));
        auto* price = Outlined(ui.Text(&tag->Object(), "CoinText", "", 20.f, true,
                                       UiFactory::Centered(shop.Ui("EntryPrice").size), kCream),
                               1.5f);
        auto* level =
            Outlined(ui.Text(card, "LevelText", "", 16.f, true, shop.Ui("EntryLevel"), kCream), 1.5f);
        level->align = eng::UIText::Align::Right;
        DetailProduct e;
        e.LevelText = RefOf(level);
        e.Name = names[i];
        e.CoinText = RefOf(price);
        e.IconImage = RefOf(icon);
        e.NameText = RefOf(name);
        // This is the button's own background image, needed to swap the card's art without
        // replacing the button.
        e.CardImage = RefOf(card->GetComponent<eng::UIImage>());
        entries.push_back(e);
    }
}

// Builds the market window: one tab button and one scrolling view of cards for each tab in the
// file, with the window hidden at the end.
void BuildMarket(eng::Engine& engine, const SceneLayout& shop, const Catalogs& catalogs, bool vi,
                 ManagerShop& manager) {
    UiFactory ui(engine);
    eng::SceneObject* market = ui.ModalCanvas("Market", shop.At("canvasOrder").Int("market"));
    auto* panel = ui.Image(market, "MarketPanel", "market_panel", shop.Ui("MarketPanel"));
    eng::SceneObject* p = &panel->Object();
    manager.TitleShopText =
        RefOf(Outlined(ui.Text(p, "TitleShopText", "", 44.f, true, shop.Ui("MarketTitle"), kCream), 3.f));
    ui.Button(p, "ButtonCloseShop", "btn_close", shop.Ui("ButtonCloseShop"),
              Call([](ManagerShop& s) { s.ButtonCloseShop(); }));

    const auto tabs = shop.At("tabs");
    // The tab number is used directly as the kind, so there may not be more tabs than kinds, and
    // an empty market is refused too.
    if (tabs.Size() < 1 || tabs.Size() > kKindDecoration)
        tabs.Fail("needs 1 to 4 tabs: tab n sells kind n");
    const std::string selectedTab = shop.At("tabSprites").String("selected");
    const std::string unselectedTab = shop.At("tabSprites").String("unselected");
    const float step = shop.Root().Float("tabStep");
    const auto grid = shop.At("grid");
    for (std::size_t t = 0; t < tabs.Size(); ++t) {
        // Tabs are counted from 0 in the file but kinds start at 1.
        const int n = static_cast<int>(t) + 1;
        const auto tab = tabs.At(t);
        UiRectSpec spec = shop.Ui("Tab");
        // Tabs share one layout entry and are shifted by a fixed step: with a step of 150 the
        // third tab lies 300 to the right of the first.
        spec.position.x += step * static_cast<float>(t);
        auto* button = ui.Button(p, "ButtonKind#" + std::to_string(n), unselectedTab, spec,
                                 Call([n](ManagerShop& s) { s.ButtonKind(n); }));
        Outlined(ui.Text(&button->Object(), "KindLabel", Label(tab.At("label"), vi), 28.f, true,
                         UiFactory::Centered(spec.size), kCream),
                 2.f);
        // These lists and Kind below grow by one per tab and must stay in step, so tab n is at
        // index n - 1. In contrast entriesByKind is indexed by n itself: the third tab uses
        // KindButtonImage[2] and entriesByKind[3].
        manager.KindButtonImage.push_back(RefOf(button->GetComponent<eng::UIImage>()));
        manager.KindButtonSpriteBlack.push_back(unselectedTab);
        manager.KindButtonSpriteSelect.push_back(selectedTab);

        // Each tab's entries wrap into rows inside a clipped view that scrolls by drag and wheel.
        const UiRectSpec viewSpec = shop.Ui("TabContent");
        eng::SceneObject* view = ui.Rect(p, "Kind" + std::to_string(n), viewSpec);
        // Without clipping, rows scrolled out of the view would be drawn over the rest of the
        // panel.
        view->GetComponent<eng::UIRect>()->clip = true;
        auto* scroll = view->AddComponent<eng::UIScroll>();
        // Anchored at the top centre of the view, so the first row is visible before any
        // scrolling.
        eng::SceneObject* content = ui.Rect(view, "KindEntries" + std::to_string(n),
                                            {{0.5f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, viewSpec.size});
        scroll->content = RefOf(content->GetComponent<eng::UIRect>());
        auto* layoutGrid = content->AddComponent<eng::UIGrid>();
        layoutGrid->cellSize = SceneLayout::Vec(grid.At("cell"));
        layoutGrid->spacing = SceneLayout::Vec(grid.At("spacing"));
        // At least one column is needed to lay out the cards at all.
        layoutGrid->columns = grid.At("columns").IntInRange(1, 20);
        BuildEntries(ui, shop, content, EntryNames(catalogs, tab.At("entries"), n),
                     manager.entriesByKind[static_cast<std::size_t>(n)]);
        // Has to follow BuildEntries, since it places the cards that are in the content by then.
        layoutGrid->Arrange();
        manager.Kind.push_back(view->MakeRef());
    }
    // Hidden only after the whole window is built; ButtonOpenShop is the way in.
    market->SetActive(false);
    manager.Shop = market->MakeRef();
}

// Builds the dialog for choosing an amount of food and accepting or refusing the price. Texts and
// the icon that depend on the food are handed to the manager as references.
void BuildFoodDialog(eng::Engine& engine, const SceneLayout& shop, ManagerShop& manager) {
    UiFactory ui(engine);
    eng::SceneObject* dialog = ui.ModalCanvas("BuyFood", shop.At("canvasOrder").Int("food"));
    auto* panel = ui.Image(dialog, "FoodPanel", "dialog_panel", shop.Ui("FoodPanel"));
    eng::SceneObject* p = &panel->Object();
    manager.NameFoodsText = RefOf(ui.Text(p, "NameFoodsText", "", 36.f, true, shop.Ui("FoodName"), kBrown));
    auto* icon = ui.Image(p, "ItemFoodsImage", "", shop.Ui("FoodIcon"));
    icon->preserveAspect = true;
    manager.ItemFoodsImage = RefOf(icon);
    auto* minus = ui.Button(p, "ButtonMinusFoods", "btn_round", shop.Ui("ButtonMinusFoods"),
                            Call([](ManagerShop& s) { s.ButtonMinusFoods(); }));
    Outlined(ui.Text(&minus->Object(), "MinusLabel", "-", 48.f, true,
                     UiFactory::Centered(shop.Ui("ButtonMinusFoods").size), kCream),
             2.f);
    // The amount shown before the manager first writes to it is 1.
    manager.AmountFoodsBuyText =
        RefOf(ui.Text(p, "AmountFoodsBuyText", "1", 44.f, true, shop.Ui("FoodAmount"), kBrown));
    auto* plus = ui.Button(p, "ButtonAddFoods", "btn_round", shop.Ui("ButtonAddFoods"),
                           Call([](ManagerShop& s) { s.ButtonAddFoods(); }));
    ui.Image(&plus->Object(), "PlusIcon", "icon_plus",
             UiFactory::Centered(shop.Ui("ButtonAddFoods").size * 0.6f))
        ->preserveAspect = true;
    ui.Image(p, "FoodCoinIcon", "hud_coin", shop.Ui("FoodCoinIcon"))->preserveAspect = true;
    manager.CoinBuyFoodsText =
        RefOf(ui.Text(p, "CoinBuyFoodsText", "", 36.f, true, shop.Ui("FoodCoin"), kBrown));
    // Refusing and accepting are both left to the manager; the dialog has no logic of its own to
    // close itself.
    auto* back = ui.Button(p, "ButtonDisAgreeBuyFoods", "btn_red", shop.Ui("ButtonDisAgreeBuyFoods"),
                           Call([](ManagerShop& s) { s.ButtonDisAgreeBuyFoods(); }));
    manager.ButtonDeagreeText =
        RefOf(Outlined(ui.Text(&back->Object(), "ButtonDeagreeText", "", 30.f, true,
                               UiFactory::Centered(shop.Ui("ButtonDisAgreeBuyFoods").size), kCream),
                       2.f));
    auto* agree = ui.Button(p, "ButtonAgreeBuyFoods", "btn_green", shop.Ui("ButtonAgreeBuyFoods"),
                            Call([](ManagerShop& s) { s.ButtonAgreeBuyFoods(); }));
    manager.ButtonAgreeText =
        RefOf(Outlined(ui.Text(&agree->Object(), "ButtonAgreeText", "", 30.f, true,
                               UiFactory::Centered(shop.Ui("ButtonAgreeBuyFoods").size), kCream),
                       2.f));
    dialog->SetActive(false);
    manager.BuyFood = dialog->MakeRef();
}

}  // namespace

// Registers one template for each distinct preview name in the field, tree, decoration and pen
// catalogs, with the sprite derived from the row where the name first occurs.
void ShopSceneBuilder::RegisterTemplates(eng::Engine& engine, const SceneLayout& layout) {
    const Catalogs* catalogs = engine.Service<Catalogs>();
    if (!catalogs)
        return;
    const SceneLayout shop = LoadShop(layout);
    const auto preview = shop.At("preview");
    // Foot, scale and order are shared by fields, trees and decorations; the loops below change
    // only the sprite before each registration.
    PreviewLook look;
    look.foot = SceneLayout::Vec(preview.At("foot"));
    look.footScale = preview.Float("footScale");
    look.order = preview.Int("order");
    // Shared by all four loops, so a name is registered once even when several rows or families
    // use it, and the first row wins.
    std::set<std::string> done;
    for (const auto& field : catalogs->fields.Data) {
        // The empty test comes first, so rows without a preview are skipped and never enter the
        // set. For a repeated name insert reports false and the row is skipped as well.
        if (field.fieldRewiew.empty() || !done.insert(field.fieldRewiew).second)
            continue;
        // Fields share a single preview sprite, while the other families derive theirs from the
        // row.
        look.sprite = preview.String("fieldSprite");
        RegisterPreview(engine, field.fieldRewiew, look);
    }
    for (const auto& t : catalogs->trees.Data) {
        const InforTrees& tree = t.inforTrees;
        if (tree.treePreview.empty() || !done.insert(tree.treePreview).second)
            continue;
        // The preview art is named after the tree's crop4 sprite, so each such sprite needs a
        // counterpart with this suffix.
        look.sprite = tree.crop4 + preview.String("treeSpriteSuffix");
        RegisterPreview(engine, tree.treePreview, look);
    }
    for (const auto& d : catalogs->decorates.Data) {
        if (d.decoratePreview.empty() || !done.insert(d.decoratePreview).second)
            continue;
        look.sprite = d.iconStore + preview.String("decorateSpriteSuffix");
        RegisterPreview(engine, d.decoratePreview, look);
    }
    // Copied from look to keep the same scale and order; the larger footprint and its offset
    // replace the single-cell ones. The sprite that comes along is overwritten before each use.
    PreviewLook pen = look;
    pen.foot = SceneLayout::Vec(preview.At("penFoot"));
    pen.footOffset = SceneLayout::Vec(preview.At("penFootOffset"));
    for (const auto& c : catalogs->cages.Data) {
        if (c.inforCage.cagePreview.empty() || !done.insert(c.inforCage.cagePreview).second)
            continue;
        // If PenArtName returns cow, the sprite is pen_cow_preview.
        pen.sprite = "pen_" + ObjectsSceneBuilder::PenArtName(c.inforCage.cagePrefabs) + "_preview";
        RegisterPreview(engine, c.inforCage.cagePreview, pen);
    }
}

// The first-steps guide: its own canvas above the HUD; only its skip button takes presses.
void BuildFirstSteps(eng::Engine& engine, const SceneLayout& shop) {
    UiFactory ui(engine);
    eng::SceneObject* canvas = ui.Canvas("Guide", shop.At("canvasOrder").Int("guide"));
    // Placed on the canvas and not on the root, because the root is switched off below and the
    // guide has to stay active to show it.
    auto* guide = canvas->AddComponent<FirstSteps>();
    eng::SceneObject* root = ui.Rect(canvas, "GuideRoot", {{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}});
    // Stretching makes the root fill the canvas, so the zero size given above does not matter.
    root->GetComponent<eng::UIRect>()->stretch = true;
    const UiRectSpec panelSpec = shop.Ui("GuidePanel");
    auto* panel = ui.Image(root, "GuidePanel", "notify_panel", panelSpec);
    // The panel lies over the game, so presses on it must pass through; the skip button on top
    // still takes its own.
    panel->raycastTarget = false;
    // The text starts 24 from the left edge and is 190 narrower than the panel, which keeps the
    // right end free for the skip button: in a panel 700 wide it runs from 24 to 534.
    auto* line =
        ui.Text(&panel->Object(), "GuideText", "", 24.f, true,
                {{0.f, 0.5f}, {0.f, 0.5f}, {24.f, 0.f}, panelSpec.size - eng::Vec2{190.f, 8.f}}, kCream);
    line->wrap = true;
    const UiRectSpec skipSpec = shop.Ui("ButtonSkipGuide");
    auto* skip = ui.Button(&panel->Object(), "ButtonSkipGuide", "btn_green", skipSpec, [ref = RefOf(guide)] {
        if (ref)
            ref->Skip();
    });
    auto* skipText = Outlined(
        ui.Text(&skip->Object(), "SkipText", "", 22.f, true, UiFactory::Centered(skipSpec.size), kCream),
        1.5f);
    auto* hand = ui.Image(root, "GuideHand", "hint_hand", shop.Ui("GuideHand"));
    hand->preserveAspect = true;
    hand->raycastTarget = false;  // it points at what the player should press
    guide->panel = root->MakeRef();
    guide->line = RefOf(line);
    guide->skipLabel = RefOf(skipText);
    // The guide gets the rect rather than the image, since it moves the hand from target to
    // target.
    guide->hand = RefOf(hand->GetComponent<eng::UIRect>());
    root->SetActive(false);
}

void ShopSceneBuilder::Build(eng::Engine& engine, const SceneLayout& layout) {
    const SceneLayout shop = LoadShop(layout);
    const Catalogs* catalogs = engine.Service<Catalogs>();
    // The lists cannot be checked or sold without catalogs, so the build stops here instead of
    // leaving a shop without goods.
    if (!catalogs)
        throw DataError("shop.json: the catalogs are not loaded");
    plat::DeviceServices* device = engine.Service<plat::DeviceServices>();
    // The device service is optional; without it the tab labels are in English.
    const bool vi = device && device->SystemLanguageIsVietnamese();

    // Created before the builders that fill it. ShellScenes::BuildFarmShell also searches for this
    // component to hand over the coin packs, so it has to run after this.
    auto* manager = engine.NewObject("ManagerShop")->AddComponent<ManagerShop>();
    // Only the names are set here. The length check in EntryNames applies to this list just as it
    // does to the market tabs.
    for (const auto& name : EntryNames(*catalogs, shop.At("fieldEntries"), kKindField)) {
        DetailProduct e;
        e.Name = name;
        manager->ProField.push_back(e);
    }
    // Seeds have their own record type and list, but follow the same rule that position means
    // catalog row.
    for (const auto& name : EntryNames(*catalogs, shop.At("seedEntries"), kKindSeed)) {
        DetailSeeds e;
        e.Name = name;
        manager->ProSeeds.push_back(e);
    }
    BuildHud(engine, shop, *manager);
    BuildMarket(engine, shop, *catalogs, vi, *manager);
    BuildFoodDialog(engine, shop, *manager);
    engine.NewObject("PlacementGrid")->AddComponent<PlacementGrid>();
    BuildFirstSteps(engine, shop);
    engine.NewObject("BackKey")->AddComponent<BackKey>();
}

}  // namespace farm
