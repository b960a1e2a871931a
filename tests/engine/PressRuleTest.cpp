/*
 * Checks which single receiver a finger press reaches when the map, placed objects, HUD and
 * dialogs share a spot. Each table row gets a fresh PressWorld, changes it through an optional
 * setup, and then tests one point in two ways: HitTest must name the expected layer, and a queued
 * finger-down followed by one Step must deliver the press. Recorders append their labels to one
 * shared log, so comparing the whole log shows both who heard the press and that nobody else did.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIRect.h"
#include "engine/UIText.h"
#include "engine/UiSystem.h"

namespace eng {
namespace {

using Log = std::vector<std::string>;

/// Logs its label when it hears a press.
class Recorder : public Component {
  public:
    Recorder(Log& log, std::string label) : log_(log), label_(std::move(label)) {}
    void OnPointerDown(const PointerEvent&) override { log_.push_back(label_); }

  private:
    // Held by reference so that the recorders of one world write to the same list; the list must
    // outlive them.
    Log& log_;
    std::string label_;
};

/// No camera, so screen pixels and world points coincide. On the screen (1280×720):
///  - the map takes what nothing else takes;
///  - placed objects "field" at (300, 400) and "barn" at (900, 360), 100×100 press boxes on the Default
///  layer;
///  - the HUD: "coin" image over the barn, "pill" image over bare map at (1100, 60), a "sound" button with
///    an icon at (1100, 200), and a text label over the field;
///  - a closed modal "market" (order 15): a full-screen backdrop "dim" and a 600×300 "panel" centred on
///    the screen, covering the coin and the barn.
struct PressWorld {
    Log log;  // first: recorders write to it while the engine tears down
    Engine engine;
    SceneObject* hud = nullptr;
    SceneObject* coin = nullptr;
    SceneObject* market = nullptr;

    PressWorld() {
        UiSystem::Install(engine);
        SceneObject* map = engine.NewObject("map");
        // The map object has no collider and no UI rect. Being registered as the background target
        // is what brings it presses.
        engine.SetBackgroundPressTarget(map->AddComponent<Recorder>(log, "map"));
        Placed("field", {300.f, 400.f}, "Default", 0);
        Placed("barn", {900.f, 360.f}, "Default", 0);

        hud = Canvas("hud", 0);
        // Same centre and size as the barn's press box, x 850 to 950 and y 310 to 410, so a press
        // on the barn has to get past the coin first.
        coin = Image(hud, "coin", {900.f, 360.f}, {100.f, 100.f});
        Image(hud, "pill", {1100.f, 60.f}, {200.f, 70.f});
        SceneObject* sound = Element(hud, "sound", {1100.f, 200.f}, {80.f, 80.f});
        sound->AddComponent<UIButton>();
        // The button has no image of its own, while the icon added below has both an image and a
        // recorder. An expected log of just "sound" therefore also proves that the icon's recorder
        // stays silent.
        sound->AddComponent<Recorder>(log, "sound");
        Image(sound, "icon", {1100.f, 200.f}, {50.f, 50.f});
        // Has no recorder: if the text swallowed the press, the log would stay empty and the
        // "field" row would fail.
        Element(hud, "label", {300.f, 400.f}, {100.f, 40.f})->AddComponent<UIText>()->text = "Wheat";

        market = Modal("market", 15);
        market->SetActive(false);
    }

    // The sprite gets no art, just the layer and order that rank overlapping objects. The collider
    // supplies the area that can be pressed.
    SceneObject* Placed(const std::string& name, Vec2 at, const std::string& layer, int order) {
        SceneObject* o = engine.NewObject(name);
        o->SetPosition({at.x, at.y, 0.f});
        auto* sprite = o->AddComponent<SpriteRenderer>();
        sprite->sortingLayer = layer;
        sprite->order = order;
        Collider::AddBox(*o, {100.f, 100.f}, {}, ColliderRole::Press);
        o->AddComponent<Recorder>(log, name);
        return o;
    }
    SceneObject* Canvas(const std::string& name, int order) {
        SceneObject* o = engine.NewObject(name);
        // Needs the eng:: prefix because the helper method of the same name hides the class inside
        // PressWorld.
        o->AddComponent<eng::Canvas>()->sortingOrder = order;
        // Lets the canvas itself be a receiver, as in the row where a modal without its backdrop
        // takes the press. On the HUD it would expose a press wrongly given to the canvas.
        o->AddComponent<Recorder>(log, name);
        return o;
    }
    /// A modal canvas with a full-screen backdrop image and a 600×300 panel in the middle.
    SceneObject* Modal(const std::string& name, int order, Vec2 panelAt = {640.f, 360.f}) {
        SceneObject* o = Canvas(name, order);
        o->GetComponent<eng::Canvas>()->modal = true;
        // Created before the panel, which must win where the two overlap. Its alpha has to stay
        // above zero, since a fully transparent image lets presses through.
        Image(o, name + ".dim", {640.f, 360.f}, {1280.f, 720.f})->GetComponent<UIImage>()->color = {
            0.f, 0.f, 0.f, 0.5f};
        Image(o, name + ".panel", panelAt, {600.f, 300.f});
        return o;
    }
    /// A UI element centred on a screen point (its parent covers the screen or sits at its own place).
    SceneObject* Element(SceneObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
        SceneObject* o = engine.NewObject(name, parent);
        auto* r = o->AddComponent<UIRect>();
        r->anchor = {0.f, 0.f};
        // The position is counted from the parent's rect, so a parent needs its final place and
        // size before children are added. The sound button spans 1060 to 1140 by 160 to 240, so
        // its icon, centred on (1100, 200), gets position (40, 40).
        const RectF p = UIRect::RectOf(*parent);
        r->position = centre - Vec2{p.x, p.y};
        r->size = size;
        return o;
    }
    SceneObject* Image(SceneObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
        SceneObject* o = Element(parent, name, centre, size);
        o->AddComponent<UIImage>();
        o->AddComponent<Recorder>(log, name);
        return o;
    }
};

TEST(PressRule, DialogsThenUiThenObjectsByDrawOrderThenTheMap) {
    const struct {
        const char* name;
        std::function<void(PressWorld&)> setup;
        Vec2 at;
        PressLayer layer;
        const char* receiver;
    } cases[] = {
        // Map and objects.
        {"a bare cell goes to the map", {}, {100.f, 650.f}, PressLayer::Map, "map"},
        {"an object over the map", {}, {300.f, 400.f}, PressLayer::Object, "field"},
        {"higher order wins among overlapping objects",
         [](PressWorld& w) {
             // The fence covers x 290 to 390 and the field 250 to 350, so the press at x 320 lies
             // in both boxes.
             w.Placed("fence", {340.f, 400.f}, "Default", 3);
         },
         {320.f, 400.f},
         PressLayer::Object,
         "fence"},
        {"a higher layer beats a higher order",
         [](PressWorld& w) {
             w.Placed("fence", {340.f, 400.f}, "Default", 3);
             // At x 330 three boxes overlap: field, fence and flag (310 to 410). The flag has the
             // lower order of the last two, so its win can come only from its layer.
             w.Placed("flag", {360.f, 400.f}, "Top", 0);
         },
         {330.f, 400.f},
         PressLayer::Object,
         "flag"},
        {"same layer and order: the later created wins",
         [](PressWorld& w) {
             // Setup runs after the constructor, which makes the fence younger than the field.
             w.Placed("fence", {340.f, 400.f}, "Default", 0);
         },
         {320.f, 400.f},
         PressLayer::Object,
         "fence"},
        // HUD and popups over objects and the map.
        {"a HUD image over an object", {}, {900.f, 360.f}, PressLayer::Ui, "coin"},
        {"a HUD image over the map", {}, {1100.f, 60.f}, PressLayer::Ui, "pill"},
        {"an icon inside a button presses the button", {}, {1100.f, 200.f}, PressLayer::Ui, "sound"},
        {"a world-space popup over an object",
         [](PressWorld& w) {
             SceneObject* popup = w.engine.NewObject("popup");
             popup->SetPosition({300.f, 400.f, 0.f});
             auto* canvas = popup->AddComponent<eng::Canvas>();
             canvas->renderMode = eng::Canvas::RenderMode::World;
             // Must be set before the image is added, because Element reads this rect to place its
             // child.
             popup->AddComponent<UIRect>()->size = {100.f, 100.f};
             w.Image(popup, "seeds", {300.f, 400.f}, {80.f, 80.f});
         },
         {300.f, 400.f},
         PressLayer::Ui,
         "seeds"},
        {"a sprite popup on the Top layer stays under the HUD",
         [](PressWorld& w) {
             w.Placed("clock", {900.f, 360.f}, "Top", 9);
         },
         {900.f, 360.f},
         PressLayer::Ui,
         "coin"},
        {"text alone lets the press through", {}, {300.f, 400.f}, PressLayer::Object, "field"},
        {"a decorative image lets the press through",
         [](PressWorld& w) { w.coin->GetComponent<UIImage>()->raycastTarget = false; },
         {900.f, 360.f},
         PressLayer::Object,
         "barn"},
        {"a fully transparent image lets the press through",
         [](PressWorld& w) { w.coin->GetComponent<UIImage>()->color.a = 0.f; },
         {900.f, 360.f},
         PressLayer::Object,
         "barn"},
        {"a hidden image lets the press through",
         [](PressWorld& w) { w.coin->SetActive(false); },
         {900.f, 360.f},
         PressLayer::Object,
         "barn"},
        // Open dialogs over everything.
        {"an open panel over a HUD image",
         [](PressWorld& w) { w.market->SetActive(true); },
         {900.f, 360.f},
         PressLayer::Dialog,
         "market.panel"},
        {"an open dialog's backdrop over an object",
         [](PressWorld& w) { w.market->SetActive(true); },
         {300.f, 400.f},
         PressLayer::Dialog,
         "market.dim"},
        {"an open dialog's backdrop over the map",
         [](PressWorld& w) { w.market->SetActive(true); },
         {100.f, 650.f},
         PressLayer::Dialog,
         "market.dim"},
        {"a modal canvas without a backdrop image still takes the press",
         [](PressWorld& w) {
             // The point (1100, 60) is outside the panel, which spans x 340 to 940, and on the
             // HUD's pill. With the backdrop hidden no image of the dialog is there, yet the press
             // must not fall through to the pill.
             w.market->SetActive(true);
             w.engine.Find("market.dim")->SetActive(false);
         },
         {1100.f, 60.f},
         PressLayer::Dialog,
         "market"},
        {"a toast drawn over an open panel does not take its presses",
         [](PressWorld& w) {
             w.market->SetActive(true);
             // Order 30 is above the market's 15, but this canvas is not modal, so drawing order
             // alone does not win it the press.
             w.Image(w.Canvas("toast", 30), "toast.panel", {900.f, 360.f}, {200.f, 60.f});
         },
         {900.f, 360.f},
         PressLayer::Dialog,
         "market.panel"},
        {"the topmost of two open dialogs",
         [](PressWorld& w) {
             w.market->SetActive(true);
             // The panel is moved up to y -50 to 250, leaving just the backdrop at (640, 360). The
             // market's panel is at that point too, so the backdrop of the higher dialog must beat
             // the panel of the lower one.
             w.Modal("food", 16, {640.f, 100.f});
         },
         {640.f, 360.f},
         PressLayer::Dialog,
         "food.dim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PressWorld w;
        // Rows without a setup hold an empty std::function, and calling one would throw.
        if (c.setup)
            c.setup(w);
        // Asked before the press is queued: a query that notified a receiver would leave an extra
        // entry in the log and fail the comparison below.
        EXPECT_EQ(w.engine.HitTest(c.at).layer, c.layer);
        w.engine.GetInput().QueueFingerDown(0, c.at);
        w.engine.Step(1.f / 60.f);
        // The receiver alone hears the press: nothing under it reacts.
        EXPECT_EQ(w.log, Log{c.receiver});
    }
}

}  // namespace
}  // namespace eng
