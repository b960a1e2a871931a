/*
 * Builds the loading scene, the home scene and the shell's part of the farm scene in code, with
 * sizes and times read from the shell layout. The builders create canvases, panels and buttons
 * through UiFactory, then store references to them in the component that runs them, and the
 * buttons call back into that component. Callbacks test a reference or a singleton at the press,
 * so a button may outlive what it calls. The farm part relies on earlier work: a ManagerShop must
 * already exist to receive the coin-pack canvas, and the advert interval reaches an AdmobManager
 * only if one is present. Layout numbers outside their range are reported through Fail on the node
 * they came from.
 */
#include "app/ShellScenes.h"

#include <tuple>

#include "app/SampleStandIns.h"
#include "app/UiFactory.h"
#include "core/Services.h"
#include "shell/AdmobManager.h"
#include "shell/ExitGame.h"
#include "shell/Game.h"
#include "shell/Home.h"
#include "shell/Loading.h"
#include "shell/ManagerAudio.h"
#include "shop/IAPManager.h"
#include "shop/ItemPurchase.h"
#include "shop/ManagerShop.h"
#include "tools/RewardVideoAd.h"

namespace farm {

namespace {

// Cream is what Caption uses unless told otherwise; brown is for text on the dialog panels and for
// the outline of the loading text.
const eng::Color kCream{1.f, 0.97f, 0.88f, 1.f};
const eng::Color kBrown{0.36f, 0.22f, 0.08f, 1.f};

// Makes a reference that can be tested before each use, unlike a raw pointer. A null component
// gives an empty reference, so callers need no check of their own.
template <class T>
eng::Ref<T> RefOf(T* component) {
    return component ? component->RefTo(component) : eng::Ref<T>();
}

// The managers that outlive scenes: whichever scene opens first keeps them.
void BuildLasting(eng::Engine& engine) {
    // Both objects are created on each call without a look for earlier ones, so keeping the first
    // pair is up to the component classes.
    engine.NewObject("ManagerAudio")->AddComponent<ManagerAudio>();
    engine.NewObject("AdmobManager")->AddComponent<AdmobManager>();
}

// Writes the interval into each AdmobManager found now, so it has to run after BuildLasting where
// that is called. With no manager present the loop does nothing and the value is not kept for
// later. Zero is accepted; a negative number is reported at its layout node.
void SetAdvertInterval(eng::Engine& engine, const SceneLayout& shell) {
    const int seconds = shell.At("advertInterval").Int();
    if (seconds < 0)
        shell.At("advertInterval").Fail("expected 0 or more seconds");
    for (auto* ads : engine.FindAll<AdmobManager>()) ads->DeltaTimeFull = seconds;
}

// The text starts empty: whoever receives the returned pointer fills it, here or at run time. The
// given size is also the wrapping width, so it should match the button or panel underneath.
eng::UIText* Caption(UiFactory& ui, eng::SceneObject* parent, const std::string& name, eng::Vec2 size,
                     float fontSize, eng::Color color = kCream) {
    auto* text = ui.Text(parent, name, "", fontSize, true, UiFactory::Centered(size), color);
    text->wrap = true;
    return text;
}

/// The exit dialog and the thank-you panel, each a modal canvas; the back key opens the dialog.
ExitGame* BuildExit(eng::Engine& engine, const SceneLayout& shell) {
    UiFactory ui(engine);
    // Positions below are fractions of this size, measured from the panel centre with y growing
    // downwards. In a dialog 400 high the title sits at -128 and the buttons at 120.
    const eng::Vec2 size = SceneLayout::Vec(shell.At("dialog"));
    const eng::Vec2 button = SceneLayout::Vec(shell.At("button"));
    // The component has an object of its own rather than sitting on a canvas, so switching either
    // canvas off leaves it active.
    auto* exit = engine.NewObject("ExitGame")->AddComponent<ExitGame>();

    eng::SceneObject* dialog = ui.ModalCanvas("Exit", 40);
    auto* panel = ui.Image(dialog, "ExitPanel", "dialog_panel", UiFactory::Centered(size));
    exit->confirmText = RefOf(ui.Text(&panel->Object(), "confirmText", "", 40.f, true,
                                      UiFactory::Centered({size.x, 60.f}, {0.f, -size.y * 0.32f}), kBrown));
    exit->introductionText = RefOf(ui.Text(&panel->Object(), "introductionText", "", 30.f, true,
                                           UiFactory::Centered({size.x - 60.f, 120.f}), kBrown));
    exit->introductionText->wrap = true;
    // The two buttons are centred 0.6 of a button width to each side, which leaves a gap of 0.2
    // widths: buttons 200 wide have centres at -120 and 120, 40 apart at the edges.
    auto* yes =
        ui.Button(&panel->Object(), "ButtonYes", "btn_green",
                  UiFactory::Centered(button, {-button.x * 0.6f, size.y * 0.3f}), [ref = RefOf(exit)] {
                      if (ref)
                          ref->ButtonYes();
                  });
    exit->ButtonYesText = RefOf(Caption(ui, &yes->Object(), "ButtonYesText", button, 30.f));
    auto* no = ui.Button(&panel->Object(), "ButtonNo", "btn_red",
                         UiFactory::Centered(button, {button.x * 0.6f, size.y * 0.3f}), [ref = RefOf(exit)] {
                             if (ref)
                                 ref->ButtonNo();
                         });
    exit->ButtonNoText = RefOf(Caption(ui, &no->Object(), "ButtonNoText", button, 30.f));
    exit->Exit = dialog->MakeRef();

    // One order above the dialog's 40, so the thanks cover the dialog if both are shown.
    eng::SceneObject* thanks = ui.ModalCanvas("ThankYou", 41);
    auto* thanksPanel = ui.Image(thanks, "ThankYouPanel", "dialog_panel", UiFactory::Centered(size));
    exit->ThankYouText = RefOf(
        Caption(ui, &thanksPanel->Object(), "ThankYouText", size - eng::Vec2{60.f, 60.f}, 36.f, kBrown));
    exit->ThankYou = thanks->MakeRef();
    // BuildHome needs the component to wire its exit button; BuildFarmShell ignores the result.
    return exit;
}

// Binds a handler to a component through a reference, so that a press after the component is gone
// does nothing. The member pointer is copied into the closure, and no raw pointer to the component
// is kept.
template <class C>
std::function<void()> Call(C* component, void (C::*handler)()) {
    return [ref = RefOf(component), handler] {
        if (ref)
            (ref.get()->*handler)();
    };
}

/// One dialog of the gift: a modal canvas with a title, a line and its buttons.
struct GiftPanel {
    // The canvas is what RewardVideoAd gets a reference to, as the whole dialog.
    eng::SceneObject* canvas;
    // The panel image's object, the parent for the buttons and extra text that each dialog adds.
    eng::SceneObject* panel;
    eng::UIText* title;
    eng::UIText* line;
};

// The parts that the gift's dialogs share, laid out with the same proportions as the exit dialog.
// Order 42 puts them above both exit canvases. Object names are built from the given name, so it
// should differ from dialog to dialog.
GiftPanel BuildGiftPanel(UiFactory& ui, const std::string& name, eng::Vec2 size) {
    eng::SceneObject* canvas = ui.ModalCanvas(name, 42);
    auto* panel = ui.Image(canvas, name + "Panel", "dialog_panel", UiFactory::Centered(size));
    auto* title = ui.Text(&panel->Object(), name + "Title", "", 40.f, true,
                          UiFactory::Centered({size.x, 60.f}, {0.f, -size.y * 0.32f}), kBrown);
    auto* line = ui.Text(&panel->Object(), name + "Line", "", 28.f, true,
                         UiFactory::Centered({size.x - 60.f, 120.f}), kBrown);
    line->wrap = true;
    return {canvas, &panel->Object(), title, line};
}

// Connects one RewardVideoAd to a button on the given HUD and to three dialogs: question,
// congratulation and failure. Texts are left empty and handed over as references, so the component
// can write them.
void BuildGift(eng::Engine& engine, const SceneLayout& shell, eng::SceneObject* hud) {
    UiFactory ui(engine);
    const eng::Vec2 size = SceneLayout::Vec(shell.At("dialog"));
    const eng::Vec2 button = SceneLayout::Vec(shell.At("button"));
    // Used as it stands for the agree button and with x mirrored for the back button, so the pair
    // stays symmetric.
    const eng::Vec2 left{-button.x * 0.6f, size.y * 0.3f};
    // For the dialogs that have a single button.
    const eng::Vec2 middle{0.f, size.y * 0.3f};
    auto* gift = engine.NewObject("RewardVideoAd")->AddComponent<RewardVideoAd>();
    // Shares its corner and column with the home button of BuildFarmShell. That one spans 112 to
    // 196 (112 + 84), so starting at 204 leaves 8 units between them; move one and the other must
    // follow.
    auto* open =
        ui.Button(hud, "ButtonVideo", "btn_round", {{0.f, 0.f}, {0.f, 0.f}, {16.f, 204.f}, {84.f, 84.f}},
                  Call(gift, &RewardVideoAd::ButtonVideo));
    // The icon covers the middle of the button; as a raycast target it would take the presses
    // meant for the button.
    ui.Image(&open->Object(), "VideoIcon", "hud_coin", UiFactory::Centered({56.f, 56.f}))->raycastTarget =
        false;

    GiftPanel question = BuildGiftPanel(ui, "Question", size);
    gift->Question = question.canvas->MakeRef();
    gift->QuestionRewardText = RefOf(question.title);
    gift->QuestionDescribeText = RefOf(question.line);
    auto* yes = ui.Button(question.panel, "ButtonAgree", "btn_green", UiFactory::Centered(button, left),
                          Call(gift, &RewardVideoAd::ButtonAgree));
    gift->ButtonYesText = RefOf(Caption(ui, &yes->Object(), "ButtonYesText", button, 30.f));
    auto* back =
        ui.Button(question.panel, "ButtonBack", "btn_red", UiFactory::Centered(button, {-left.x, left.y}),
                  Call(gift, &RewardVideoAd::ButtonBack));
    gift->ButtonBackText = RefOf(Caption(ui, &back->Object(), "ButtonBackText", button, 30.f));

    GiftPanel congratulate = BuildGiftPanel(ui, "Congretulate", size);
    gift->Congretulate = congratulate.canvas->MakeRef();
    gift->CongretulateTitleText = RefOf(congratulate.title);
    gift->CongretulateDescribeText = RefOf(congratulate.line);
    // An extra text that only this dialog has, which is why it is added here and not in
    // BuildGiftPanel.
    gift->GiftCoinText = RefOf(ui.Text(congratulate.panel, "GiftCoinText", "", 40.f, true,
                                       UiFactory::Centered({size.x, 60.f}, {0.f, 60.f}), kBrown));
    auto* confirm = ui.Button(congratulate.panel, "ButtonConfirm", "btn_green",
                              UiFactory::Centered(button, middle), Call(gift, &RewardVideoAd::ButtonConfirm));
    gift->ButtonConfirmText = RefOf(Caption(ui, &confirm->Object(), "ButtonConfirmText", button, 30.f));

    GiftPanel fail = BuildGiftPanel(ui, "Fail", size);
    gift->Fail = fail.canvas->MakeRef();
    gift->FailText = RefOf(fail.title);
    gift->FailDecribeText = RefOf(fail.line);
    auto* failed = ui.Button(fail.panel, "ButtonFail", "btn_green", UiFactory::Centered(button, middle),
                             Call(gift, &RewardVideoAd::ButtonFail));
    gift->ButtonFailText = RefOf(Caption(ui, &failed->Object(), "ButtonFailText", button, 30.f));
}

/// The coin-pack panel: one entry per pack of the scene data, each with its buy and video buttons.
void BuildCoinPacks(eng::Engine& engine, const SceneLayout& shell) {
    UiFactory ui(engine);
    auto* iap = engine.NewObject("IAPManager")->AddComponent<IAPManager>();
    const auto packs = shell.Root().Array("coinPacks");
    const eng::Vec2 entry = SceneLayout::Vec(shell.At("coinPack"));
    // Smaller than the dialog buttons, because two of them are stacked in each entry.
    const eng::Vec2 button = SceneLayout::Vec(shell.At("button")) * 0.8f;
    const float gap = 24.f;
    // The width holds the entries with a gap before, between and after them: three packs 200 wide
    // need 3 * (200 + 24) + 24 = 696. The extra 160 of height makes room for the title and
    // margins.
    const eng::Vec2 size(static_cast<float>(packs.size()) * (entry.x + gap) + gap, entry.y + 160.f);
    eng::SceneObject* canvas = ui.ModalCanvas("CoinPacks", 17);
    auto* panel = ui.Image(canvas, "CoinPacksPanel", "dialog_panel", UiFactory::Centered(size));
    iap->titleText =
        RefOf(ui.Text(&panel->Object(), "CoinPacksTitle", "", 36.f, true,
                      UiFactory::Centered({size.x, 60.f}, {0.f, -size.y * 0.5f + 50.f}), kBrown));
    // The button does not hide the canvas itself: closing goes through ManagerShop, which holds
    // the reference to it. Without a shop the press does nothing.
    ui.Button(&panel->Object(), "CloseIAP", "btn_close",
              {{1.f, 0.f}, {0.5f, 0.5f}, {-30.f, 30.f}, {72.f, 72.f}}, [] {
                  if (ManagerShop::ins)
                      ManagerShop::ins->CloseIAP();
              });
    for (std::size_t i = 0; i < packs.size(); ++i) {
        // The index makes object names distinct, such as Pack#0 and Pack#1.
        const std::string arg = "#" + std::to_string(i);
        // Centre of entry i, counted from the panel's left edge. With three packs 200 wide in a
        // panel of 696, the first is at -348 + 24 + 100 = -224, the next at 0 and the last at 224.
        const float x = -size.x * 0.5f + gap + entry.x * 0.5f + (entry.x + gap) * static_cast<float>(i);
        auto* box =
            ui.Image(&panel->Object(), "Pack" + arg, "panel_dim", UiFactory::Centered(entry, {x, 30.f}));
        auto* item = box->Object().AddComponent<ItemPurchase>();
        // A pack must grant at least one coin; zero is refused along with negative numbers.
        item->GoldValue = packs[i].At("gold").Int();
        if (item->GoldValue <= 0)
            packs[i].At("gold").Fail("expected a positive number of coins");
        item->productId = packs[i].At("product").NonEmptyString();
        ui.Image(&box->Object(), "PackCoin", "hud_coin", UiFactory::Centered({64.f, 64.f}, {0.f, -90.f}));
        item->txGold = RefOf(ui.Text(&box->Object(), "txGold", "", 34.f, true,
                                     UiFactory::Centered({entry.x, 48.f}, {0.f, -30.f}), kCream));
        auto* buy = ui.Button(&box->Object(), "ButtonBuyPack" + arg, "btn_green",
                              UiFactory::Centered(button, {0.f, 40.f}), Call(item, &ItemPurchase::ButtonBuy));
        item->buyText = RefOf(Caption(ui, &buy->Object(), "BuyText", button, 26.f));
        // Placed 8 units below the buy button: with buttons 64 high the centres are at 40 and 112.
        auto* video = ui.Button(&box->Object(), "ButtonWatchVideo" + arg, "btn_yellow",
                                UiFactory::Centered(button, {0.f, 40.f + button.y + 8.f}),
                                Call(item, &ItemPurchase::WatchVideo));
        item->videoText = RefOf(Caption(ui, &video->Object(), "VideoText", button, 26.f));
        // Appended in the order of the scene data, so an index here matches the number in the
        // object names.
        iap->packs.push_back(RefOf(item));
    }
    // Hidden once it is complete; the shop opens it later.
    canvas->SetActive(false);
    // The canvas goes to the shops that exist at this moment. If ManagerShop were created
    // afterwards, its IAP would stay unset by this code.
    for (auto* shop : engine.FindAll<ManagerShop>()) shop->IAP = canvas->MakeRef();
}

}  // namespace

// The shell's file is expected in the same directory as the farm layout, so moving one means
// moving both.
SceneLayout ShellScenes::LoadLayout(const SceneLayout& farmLayout) {
    return SceneLayout::Load(farmLayout.Directory() + "/shell.json");
}

void ShellScenes::BuildLoading(eng::Engine& engine, const SceneLayout& shell) {
    // The managers come first because SetAdvertInterval writes into the ones it can find.
    BuildLasting(engine);
    SetAdvertInterval(engine, shell);
    UiFactory ui(engine);
    eng::SceneObject* canvas = ui.Canvas("LoadingCanvas", 0);
    ui.Stretch(canvas, "Background")->AddComponent<eng::UIImage>()->sprite = "panel_dim";
    const eng::Vec2 bar = SceneLayout::Vec(shell.At("loadingBar"));
    auto* back = ui.Image(canvas, "LoadingBar", "hud_bar_bg", UiFactory::Centered(bar, {0.f, 120.f}));
    auto* fill = ui.Image(&back->Object(), "contentImage", "hud_bar_fill", UiFactory::Centered(bar));
    // Horizontal fill reveals the image by fillAmount while its rect stays the size of the bar. It
    // starts at 0, so the bar is empty until Loading raises it.
    fill->fillMethod = eng::FillMethod::Horizontal;
    fill->fillAmount = 0.f;
    auto* text = ui.Text(&back->Object(), "loadingText", "", 30.f, true, UiFactory::Centered(bar), kCream);
    text->outlineColor = kBrown;
    text->outlineWidth = 2.f;
    auto* loading = engine.NewObject("Loading")->AddComponent<Loading>();
    // In seconds. Zero is allowed; a negative time is reported.
    loading->loadingTime = shell.At("loadingTime").Float();
    if (loading->loadingTime < 0.f)
        shell.At("loadingTime").Fail("expected 0 or more seconds");
    loading->loadingText = RefOf(text);
    loading->contentImage = RefOf(fill);
}

void ShellScenes::BuildHome(eng::Engine& engine, const SceneLayout& shell) {
    // Repeated here so that the game also works when the home scene is the first to open.
    BuildLasting(engine);
    SetAdvertInterval(engine, shell);
    UiFactory ui(engine);
    const eng::Vec2 button = SceneLayout::Vec(shell.At("button"));
    eng::SceneObject* canvas = ui.Canvas("HomeCanvas", 0);
    ui.Stretch(canvas, "Background")->AddComponent<eng::UIImage>()->sprite = "panel_dim";
    auto* home = engine.NewObject("Home")->AddComponent<Home>();
    // Play is 1.4 times the shared button size, and its caption gets the same factor to stay
    // centred and wrap at the button's edge.
    auto* play =
        ui.Button(canvas, "ButtonPlay", "btn_green", UiFactory::Centered(button * 1.4f), [ref = RefOf(home)] {
            if (ref)
                ref->ButtonPlay();
        });
    home->playText = RefOf(Caption(ui, &play->Object(), "PlayText", button * 1.4f, 44.f));
    auto* audio = ui.Button(canvas, "ButtonAudio", "btn_round",
                            {{1.f, 1.f}, {1.f, 1.f}, {-24.f, -24.f}, {96.f, 96.f}}, [ref = RefOf(home)] {
                                if (ref)
                                    ref->ButtonAudio();
                            });
    // The sprite comes from the Home component's own field, so it must have its value as soon as
    // the component is added. Home keeps the image's reference so that the picture can change with
    // the sound setting.
    home->ButtonAudioImage = RefOf(
        ui.Image(&audio->Object(), "ButtonAudioImage", home->TurnOnAudio, UiFactory::Centered({60.f, 60.f})));
    // Built before the leave button, whose callback needs the component.
    ExitGame* exit = BuildExit(engine, shell);
    auto* leave =
        ui.Button(canvas, "ButtonExitGame", "btn_red", {{0.f, 1.f}, {0.f, 1.f}, {24.f, -24.f}, {96.f, 96.f}},
                  Call(exit, &ExitGame::ButtonExitGame));
    ui.Image(&leave->Object(), "ExitIcon", "icon_back", UiFactory::Centered({60.f, 60.f}))->raycastTarget =
        false;
}

void ShellScenes::BuildFarmShell(eng::Engine& engine, const SceneLayout& shell) {
    UiFactory ui(engine);
    auto* game = engine.NewObject("Game")->AddComponent<Game>();
    eng::SceneObject* canvas = ui.Canvas("ShellHUD", 1);
    auto* home = ui.Button(canvas, "ButtonHome", "btn_round",
                           {{0.f, 0.f}, {0.f, 0.f}, {16.f, 112.f}, {84.f, 84.f}}, [ref = RefOf(game)] {
                               if (ref)
                                   ref->ButtonHome();
                           });
    ui.Image(&home->Object(), "HomeIcon", "icon_home", UiFactory::Centered({60.f, 60.f}))->raycastTarget =
        false;
    // The gift's opening button joins the home button on this canvas, while its dialogs get
    // canvases of their own.
    BuildGift(engine, shell, canvas);
    BuildCoinPacks(engine, shell);
    // No AdmobManager is made here; the value goes to one carried over from an earlier scene.
    SetAdvertInterval(engine, shell);
    // No button for the dialog is added on this HUD, so the result is not needed.
    BuildExit(engine, shell);
}

void ShellScenes::BuildStandIns(eng::Engine& engine, const SceneLayout& shell, bool sampleAdverts) {
    // One set of panels serves the whole run: when a later scene calls this again, the existing
    // instance ends the call before anything is created twice.
    if (SampleStandIns::ins)
        return;
    UiFactory ui(engine);
    const eng::Vec2 size = SceneLayout::Vec(shell.At("dialog"));
    const eng::Vec2 button = SceneLayout::Vec(shell.At("button"));
    eng::SceneObject* root = engine.NewObject("SampleStandIns");
    auto* samples = root->AddComponent<SampleStandIns>();
    samples->sampleAdverts = sampleAdverts;
    // Makes one hidden panel and returns its canvas, the box that buttons go on, and its text.
    // Order 60 keeps it above the shell's dialogs at 40 to 42.
    auto panel = [&](const std::string& name) {
        eng::SceneObject* canvas = ui.ModalCanvas(name, 60);
        // The panels must survive scene changes, because the check at the top stops them from
        // being built again.
        canvas->persistent = true;
        canvas->SetActive(false);
        auto* box = ui.Image(canvas, name + "Panel", "dialog_panel", UiFactory::Centered(size));
        auto* text = ui.Text(&box->Object(), name + "Text", "", 30.f, true,
                             UiFactory::Centered(size - eng::Vec2{60.f, 160.f}, {0.f, -40.f}), kBrown);
        text->wrap = true;
        return std::tuple{canvas, &box->Object(), text};
    };
    // Returns the caption rather than the button, so callers can set the label in the same
    // expression.
    auto captioned = [&](eng::SceneObject* parent, const std::string& name, const char* sprite,
                         eng::Vec2 offset, std::function<void()> onClick) {
        auto* b = ui.Button(parent, name, sprite, UiFactory::Centered(button, offset), std::move(onClick));
        return Caption(ui, &b->Object(), name + "Text", button, 28.f);
    };
    const eng::Vec2 middle{0.f, size.y * 0.3f};
    const eng::Vec2 left{-button.x * 0.6f, size.y * 0.3f};

    auto [advert, advertBox, advertText] = panel("SampleAdvert");
    advertText->text = Text(*samples, "sample.advert");
    auto* close = captioned(advertBox, "CloseSampleAdvert", "btn_green", middle,
                            Call(samples, &SampleStandIns::CloseAdvert));
    close->text = Text(*samples, "sample.close");
    samples->advertPanel = advert->MakeRef();
    // Since close is the caption, the parent of its object is the button, and that is what the
    // component needs to control.
    samples->advertClose = close->Object().Parent()->MakeRef();

    auto [video, videoBox, videoText] = panel("SampleVideo");
    captioned(videoBox, "CloseSampleVideo", "btn_red", middle, Call(samples, &SampleStandIns::CloseVideo))
        ->text = Text(*samples, "sample.close");
    samples->videoPanel = video->MakeRef();
    // Unlike the advert's fixed text, this one is left empty and handed over for the component to
    // write.
    samples->videoText = RefOf(videoText);

    auto [checkout, checkoutBox, checkoutText] = panel("SampleCheckout");
    captioned(checkoutBox, "ButtonSampleBuy", "btn_green", left, Call(samples, &SampleStandIns::Buy))->text =
        Text(*samples, "sample.buy");
    // The same offset as the buy button with x mirrored.
    captioned(checkoutBox, "ButtonSampleCancel", "btn_red", {-left.x, left.y},
              Call(samples, &SampleStandIns::Cancel))
        ->text = Text(*samples, "sample.cancel");
    samples->checkoutPanel = checkout->MakeRef();
    samples->checkoutText = RefOf(checkoutText);
}

}  // namespace farm
