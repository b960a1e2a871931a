/*
 * Assembles the playable farm scene from scene objects, components and the positions held in the
 * layout. Manager objects come first, then the camera with its map grid, the house, the other
 * scene builders and last the heads-up display. The display code creates its widgets, then stores
 * refs to them in the managers that drive them. Button handlers capture nothing and look managers
 * up through their static instances at the moment of the press. Canvases stack by order number:
 * the display at 0, the level-up dialog at 20, the notices at 30.
 */
#include "app/GameScene.h"

#include "app/CameraSceneBuilder.h"
#include "app/LandSceneBuilder.h"
#include "app/ObjectsSceneBuilder.h"
#include "app/ShopSceneBuilder.h"
#include "app/ToolsSceneBuilder.h"
#include "app/UiFactory.h"
#include "camera/MainCamera.h"
#include "camera/MapGrid.h"
#include "camera/ScreenAnchor.h"
#include "core/ManagerCoin.h"
#include "core/ManagerData.h"
#include "core/ManagerEXP.h"
#include "core/ManagerGame.h"
#include "core/ManagerHouse.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIGrid.h"
#include "engine/UIScroll.h"
#include "land/ManagerWild.h"
#include "shell/AdmobManager.h"
#include "shell/ManagerAudio.h"
#include "shop/ManagerShop.h"
#include "tools/ManagerTool.h"
#include "tools/Notification.h"

namespace farm {

namespace {

// Above the level-up dialog (20) and the shop's panels (market 15, food 16).
constexpr int kNoticeCanvasOrder = 30;

// Gives the manager a scene object of its own and returns the component, so the caller can go on
// to fill its refs.
template <class T>
T* Manager(eng::Engine& engine, const std::string& name) {
    return engine.NewObject(name)->AddComponent<T>();
}

// A null component becomes an empty ref, so the result of a GetComponent lookup can be passed
// straight in.
template <class T>
eng::Ref<T> RefOf(T* component) {
    return component ? component->RefTo(component) : eng::Ref<T>();
}

void BuildHouse(eng::Engine& engine, const SceneLayout& layout, const MapGrid& grid) {
    const auto house = layout.At("house");
    const eng::Vec2 cell = SceneLayout::Vec(house.At("cell"));
    eng::SceneObject* o = engine.NewObject("House");
    // The layout gives the cell as floats and the cast drops any fraction, so 3.7 lands in cell 3.
    const eng::Vec2 at = grid.CellCenter({static_cast<int>(cell.x), static_cast<int>(cell.y)});
    o->SetPosition({at.x, at.y, 0.f});
    auto* sr = o->AddComponent<eng::SpriteRenderer>();
    auto* mh = o->AddComponent<ManagerHouse>();
    mh->spHouse = RefOf(sr);
    for (const auto& s : house.Array("sprites")) mh->sprHouse.push_back(s.String());
    mh->orderPro.push_back({0, {RefOf(sr)}});
    // The house's foot keeps builds and moved objects off its cells. It is a trigger, so presses on the
    // house still reach the cells under it.
    const eng::Vec2 foot = SceneLayout::Vec(house.At("foot"));
    // Half extents of a diamond: a foot of 4 by 2 with footScale 0.5 gives hx = 1 and hy = 0.5, so
    // the corners are (-1, 0), (0, 0.5), (1, 0) and (0, -0.5).
    const float hx = foot.x * 0.5f * house.Float("footScale");
    const float hy = foot.y * 0.5f * house.Float("footScale");
    eng::SceneObject* houseFoot = engine.NewObject("Foot", o);
    houseFoot->tag = "Foot";
    eng::Collider::AddPolygon(*houseFoot, {{-hx, 0.f}, {0.f, hy}, {hx, 0.f}, {0.f, -hy}});
}

void BuildHud(eng::Engine& engine, const SceneLayout& layout) {
    UiFactory ui(engine);
    eng::SceneObject* hud = ui.Canvas("HUD", 0);
    const eng::Color cream{1.f, 0.97f, 0.88f, 1.f};
    const eng::Color brown{0.36f, 0.22f, 0.08f, 1.f};

    // Level badge and experience bar.
    auto* bar = ui.Image(hud, "ExpBar", "hud_bar_bg", layout.Ui("ExpBar"));
    auto* fill = ui.Image(&bar->Object(), "ContentExperience", "hud_bar_fill",
                          {{0, 0}, {0, 0}, {0, 0}, layout.Ui("ExpBar").size});
    // The fill has the full size of the bar behind it; progress shows as the filled share of the
    // image, not as a resized rect.
    fill->fillMethod = eng::FillMethod::Horizontal;
    auto* expText = ui.Text(&bar->Object(), "ExperienceText", "", 22.f, true,
                            UiFactory::Centered(layout.Ui("ExpBar").size), cream);
    expText->outlineColor = brown;
    expText->outlineWidth = 2.f;
    auto* badge = ui.Image(hud, "LevelBadge", "hud_level_badge", layout.Ui("LevelBadge"));
    auto* levelText =
        ui.Text(&badge->Object(), "levelText", "", 36.f, true, UiFactory::Centered({88.f, 88.f}), cream);
    levelText->outlineColor = brown;
    levelText->outlineWidth = 2.5f;

    // Coins.
    auto* pill = ui.Image(hud, "CoinPill", "hud_pill", layout.Ui("CoinPill"));
    auto* coinIcon = ui.Image(&pill->Object(), "CoinIcon", "hud_coin",
                              {{0, 0.5f}, {0.5f, 0.5f}, {30.f, 0.f}, {64.f, 64.f}});
    // The icon is 64 wide and centred 30 in from the pill's left edge, so it ends at 62; the text
    // box starts at 70 and clears it by 8. Widening the icon means moving the text.
    auto* coinText = ui.Text(&pill->Object(), "coinText", "", 32.f, true,
                             {{0, 0.5f}, {0, 0.5f}, {70.f, 0.f}, {170.f, 60.f}}, cream);
    coinText->align = eng::UIText::Align::Center;

    // Sound switch.
    eng::UIButton* sound = nullptr;
    sound = ui.Button(hud, "ButtonSound", "btn_round", layout.Ui("SoundButton"), [] {
        if (!ManagerAudio::ins)
            return;
        // The click is requested before the switch, so it is handled under the setting that held
        // before the press.
        ManagerAudio::ins->PlayAudio(Audio::Click);
        ManagerAudio::ins->ChangeAudio();
    });
    auto* soundFace =
        ui.Image(&sound->Object(), "SoundFace", "icon_sound_on", UiFactory::Centered({60.f, 60.f}));
    // Polls the silent flag on each update instead of waiting to be told, so the icon stays right
    // whichever code changes the setting. Without an audio manager it keeps its last sprite.
    struct SoundFace : eng::Component {
        eng::Ref<eng::UIImage> face;
        void Update(float) override {
            if (face && ManagerAudio::ins)
                face->sprite = ManagerAudio::ins->blSilent ? "icon_sound_off" : "icon_sound_on";
        }
    };
    sound->Object().AddComponent<SoundFace>()->face = RefOf(soundFace);

    // The points reward flights land on, kept under the counters.
    eng::SceneObject* pointerCoin = engine.NewObject("pointerCoin");
    pointerCoin->AddComponent<ScreenAnchor>()->target = RefOf(coinIcon->GetComponent<eng::UIRect>());
    eng::SceneObject* pointerExp = engine.NewObject("pointerExp");
    pointerExp->AddComponent<ScreenAnchor>()->target = RefOf(badge->GetComponent<eng::UIRect>());

    auto* mc = Manager<ManagerCoin>(engine, "ManagerCoin");
    mc->coinText = RefOf(coinText);
    mc->pointerCoin = pointerCoin->MakeRef();

    // Notifications: each panel is a canvas of its own above every other one, so a refusal shows while the
    // market or a dialog is open; it is inactive, and so drawn nowhere, while idle.
    auto* notification = Manager<Notification>(engine, "Notification");
    for (const char* name : {"NotificationBelow", "NotificationBetween"}) {
        eng::SceneObject* notice = ui.Canvas(name, kNoticeCanvasOrder);
        auto* panel = ui.Image(notice, std::string(name) + "Panel", "notify_panel", layout.Ui(name));
        // The text box is 40 narrower than its panel and centred in it, which leaves a margin of
        // 20 on each side for the wrapped lines.
        auto* text = ui.Text(&panel->Object(), std::string(name) + "Text", "", 26.f, true,
                             UiFactory::Centered(layout.Ui(name).size - eng::Vec2{40.f, 0.f}), cream);
        text->wrap = true;
        notice->SetActive(false);
        // The name is a plain character pointer, so it is wrapped in a string to compare the text
        // and not the address. A name added to the loop would fall into the else branch and
        // replace the NotificationBetween refs.
        if (std::string(name) == "NotificationBelow") {
            notification->NotificationBelow = notice->MakeRef();
            notification->Belowtext = RefOf(text);
        } else {
            notification->NotificationBetween = notice->MakeRef();
            notification->Betweentext = RefOf(text);
        }
    }

    // Level-up dialog, modal: while open it takes every press on the screen.
    eng::SceneObject* dialog = ui.ModalCanvas("LevelUp", 20);
    auto* panel = ui.Image(dialog, "LevelUpPanel", "dialog_panel", layout.Ui("LevelUpPanel"));
    auto* ribbon = ui.Image(&panel->Object(), "LevelUpImage", "ribbon", layout.Ui("LevelUpRibbon"));
    auto* title = ui.Text(&ribbon->Object(), "LevelUpTitle", "", 40.f, true,
                          UiFactory::Centered(layout.Ui("LevelUpRibbon").size, {0.f, -8.f}), cream);
    title->outlineColor = brown;
    title->outlineWidth = 3.f;
    eng::SceneObject* line = ui.Rect(&panel->Object(), "Decription", layout.Ui("LevelUpLine"));
    auto* lineText = ui.Text(line, "DecriptionText", "", 34.f, true,
                             UiFactory::Centered(layout.Ui("LevelUpLine").size), brown);
    lineText->wrap = true;
    line->SetActive(false);
    // The entries wrap into rows inside a view that scrolls (drag or wheel) when they outgrow it.
    eng::SceneObject* view = ui.Rect(&panel->Object(), "LevelUpView", layout.Ui("LevelUpView"));
    // Without clipping, rows scrolled past the view's edge would be drawn over the ribbon and the
    // confirm button.
    view->GetComponent<eng::UIRect>()->clip = true;
    auto* scroll = view->AddComponent<eng::UIScroll>();
    eng::SceneObject* list = ui.Rect(view, "ContentNewItem", layout.Ui("LevelUpList"));
    list->AddComponent<eng::UIGrid>();
    // The grid sits on the list and not on the view, so scrolling shifts one rect and the grid's
    // entries move along with it.
    scroll->content = RefOf(list->GetComponent<eng::UIRect>());
    auto* confirm = ui.Button(&panel->Object(), "ButtonConfirm", "btn_green", layout.Ui("ButtonConfirm"), [] {
        if (ManagerAudio::ins)
            ManagerAudio::ins->PlayAudio(Audio::Click);
        if (ManagerEXP::ins)
            ManagerEXP::ins->ButtonConfirm();
    });
    auto* confirmText = ui.Text(&confirm->Object(), "ContinueText", "", 32.f, true,
                                UiFactory::Centered(layout.Ui("ButtonConfirm").size), cream);
    confirmText->outlineColor = brown;
    confirmText->outlineWidth = 2.5f;
    dialog->SetActive(false);

    // Wired last, once the dialog, the badge and the bar exist. The line is handed over twice: its
    // text to be written, and its object, which starts inactive, to be shown.
    auto* exp = Manager<ManagerEXP>(engine, "ManagerEXP");
    exp->pointerExp = pointerExp->MakeRef();
    exp->levelText = RefOf(levelText);
    exp->DecriptionText = RefOf(lineText);
    exp->ExperienceText = RefOf(expText);
    exp->ContentExperience = RefOf(fill);
    exp->LevelUpImage = RefOf(ribbon);
    exp->ContinuaImage = RefOf(confirm->GetComponent<eng::UIImage>());
    exp->LevelUpTitleText = RefOf(title);
    exp->ContinueText = RefOf(confirmText);
    exp->ContentNewItem = list->MakeRef();
    exp->rectTransform = RefOf(list->GetComponent<eng::UIRect>());
    exp->Decription = line->MakeRef();
    exp->LevelUp = dialog->MakeRef();
}

}  // namespace

// The order matters. CameraSceneBuilder must run before the house and the land, which take the
// grid it returns; that pointer is dereferenced unchecked, so it must not be null. Managers that
// other builders may look up through their static instances are created ahead of them.
void GameScene::Build(eng::Engine& engine, const SceneLayout& layout) {
    Manager<ManagerData>(engine, "ManagerData");
    Manager<ManagerAudio>(engine, "ManagerAudio");
    Manager<AdmobManager>(engine, "AdmobManager");
    Manager<ManagerGame>(engine, "ManagerGame");
    MapGrid* grid = CameraSceneBuilder::Build(engine, layout);
    BuildHouse(engine, layout, *grid);
    ObjectsSceneBuilder::Build(engine, layout);
    ToolsSceneBuilder::Build(engine, layout);
    ShopSceneBuilder::Build(engine, layout);
    LandSceneBuilder::Build(engine, layout, *grid);
    BuildHud(engine, layout);
}

}  // namespace farm
