/*
 * Exercises UI layout, hit testing, text and buttons on a headless 1280 × 720 screen. Helpers
 * build canvases, rects and images as scene objects, and each group of tests then looks at a
 * different output. Layout tests read screen rects, hit tests ask the engine which object lies
 * under a pixel, button tests queue finger events and step the engine, and drawing tests render a
 * frame and read pixels back. Sizes and positions are in units of a 1280 × 720 reference, so they
 * equal pixels until a test resizes the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/FrameRenderer.h"
#include "engine/HeadlessBackend.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIRect.h"
#include "engine/UIText.h"
#include "engine/UiSystem.h"

namespace {

using eng::Canvas;
using eng::Color;
using eng::RectF;
using eng::SceneObject;
using eng::UIRect;
using eng::Vec2;

const std::string kAssets = std::string(FH_TEST_DIR) + "/engine/fixtures";

class UiTest : public ::testing::Test {
  protected:
    // The UI system is installed before a test creates its first canvas.
    UiTest() : backend(engine, kAssets, 1280, 720) { eng::UiSystem::Install(engine); }

    // Returns the object, not the Canvas, because elements are attached to a parent object.
    SceneObject* NewCanvas(int sortingOrder) {
        auto* o = engine.NewObject("canvas");
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // A UI element with a rect; anchor and pivot default to the centre.
    SceneObject* Element(SceneObject* parent, Vec2 size, Vec2 position = {}, Vec2 anchor = {0.5f, 0.5f},
                         Vec2 pivot = {0.5f, 0.5f}) {
        auto* o = engine.NewObject("element", parent);
        auto* r = o->AddComponent<UIRect>();
        r->size = size;
        r->position = position;
        r->anchor = anchor;
        r->pivot = pivot;
        return o;
    }
    // The hit tests rely on a new UIImage being a raycast target from the start, as they never
    // switch it on for a fresh image.
    SceneObject* Image(SceneObject* parent, Vec2 size, Vec2 position = {}, Color color = Color::White()) {
        auto* o = Element(parent, size, position);
        o->AddComponent<eng::UIImage>()->color = color;
        return o;
    }
    SceneObject* Hit(Vec2 px) { return engine.HitTest(px).object; }

    // Must stay above the backend: members are built in this order, the backend's constructor
    // takes the engine, and destruction runs the other way round.
    eng::Engine engine;
    eng::HeadlessBackend backend;
};

// --- layout --------------------------------------------------------------------------------------

struct ScreenCase {
    const char* name;
    int w;
    int h;
};

// WithParamInterface adds parameters to the existing fixture, so the UiTest helpers stay
// available.
class AnchorTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(AnchorTest, ElementsStayInsideEveryAspectRatio) {
    const ScreenCase& c = GetParam();
    backend.Resize(c.w, c.h);
    auto* canvas = NewCanvas(0);
    // The smaller ratio wins, so the reference area fits on both axes. For 2340 × 1080 that is
    // min(1.83, 1.5) = 1.5; for 1024 × 768 it is min(0.8, 1.07) = 0.8, which makes the full panel
    // 1024 × 576.
    const float scale = std::min(c.w / 1280.f, c.h / 720.f);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->ScaleFactor(), scale);

    // A panel of the full reference size always fits.
    const RectF full = Element(canvas, {1280.f, 720.f})->GetComponent<UIRect>()->ScreenRect();
    EXPECT_GE(full.x, -0.5f);
    EXPECT_GE(full.y, -0.5f);
    EXPECT_LE(full.x + full.w, c.w + 0.5f);
    EXPECT_LE(full.y + full.h, c.h + 0.5f);
    EXPECT_NEAR(full.x + full.w * 0.5f, c.w * 0.5f, 0.5f);

    // Elements pinned to the nine anchors (pivot = anchor, 20 px in from the edge) touch their edges.
    for (float ax : {0.f, 0.5f, 1.f}) {
        for (float ay : {0.f, 0.5f, 1.f}) {
            // Points from the anchor towards the centre: +20 at anchor 0, nothing at 0.5 and -20
            // at 1.
            const Vec2 inset{(0.5f - ax) * 40.f, (0.5f - ay) * 40.f};
            const RectF r = Element(canvas, {200.f, 100.f}, inset, {ax, ay}, {ax, ay})
                                ->GetComponent<UIRect>()
                                ->ScreenRect();
            // Adds the anchor to any failure below, which the loop would otherwise leave unnamed.
            SCOPED_TRACE(testing::Message() << "anchor " << ax << "," << ay);
            EXPECT_NEAR(r.w, 200.f * scale, 0.01f);
            EXPECT_NEAR(r.h, 100.f * scale, 0.01f);
            EXPECT_GE(r.x, 0.f);
            EXPECT_GE(r.y, 0.f);
            EXPECT_LE(r.x + r.w, static_cast<float>(c.w));
            EXPECT_LE(r.y + r.h, static_cast<float>(c.h));
            // With pivot equal to anchor, the same fraction of the rect and of the screen
            // coincide, apart from the scaled inset. At anchor 1 on 2340 × 1080 the right edge
            // lies at 2340 - 20 × 1.5 = 2310.
            EXPECT_NEAR(r.x + ax * r.w, ax * c.w + inset.x * scale, 0.01f);
            EXPECT_NEAR(r.y + ay * r.h, ay * c.h + inset.y * scale, 0.01f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchorTest,
                         ::testing::Values(ScreenCase{"Wide16x9", 1280, 720},
                                           ScreenCase{"Phone19_5x9", 2340, 1080},
                                           ScreenCase{"Tablet4x3", 1024, 768},
                                           ScreenCase{"Small16x9", 640, 360}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiTest, ChildrenLayOutInTheirParentRectAndFollowResizes) {
    auto* canvas = NewCanvas(0);
    auto* panel = Element(canvas, {400.f, 200.f}, {100.f, 0.f});
    // Anchor and pivot (1, 1) pin the element's far corner to the panel's far corner, whatever the
    // panel's size.
    auto* corner = Element(panel, {50.f, 50.f}, {}, {1.f, 1.f}, {1.f, 1.f});
    auto* fill = Element(panel, {10.f, 20.f});
    // When stretched, size is read as a margin on each side: 10 left and right, 20 above and
    // below. The rect is therefore 20 narrower and 40 lower than the panel.
    fill->GetComponent<UIRect>()->stretch = true;

    // Reads the rects afresh on each call. No frame runs between a resize and the next check, so
    // ScreenRect must follow the new screen at once.
    auto check = [&](float scale) {
        const RectF p = panel->GetComponent<UIRect>()->ScreenRect();
        const RectF c = corner->GetComponent<UIRect>()->ScreenRect();
        const RectF f = fill->GetComponent<UIRect>()->ScreenRect();
        EXPECT_NEAR(c.x + c.w, p.x + p.w, 0.01f);
        EXPECT_NEAR(c.y + c.h, p.y + p.h, 0.01f);
        EXPECT_NEAR(c.w, 50.f * scale, 0.01f);
        EXPECT_NEAR(f.x, p.x + 10.f * scale, 0.01f);
        EXPECT_NEAR(f.w, p.w - 20.f * scale, 0.01f);
        EXPECT_NEAR(f.h, p.h - 40.f * scale, 0.01f);
    };
    check(1.f);
    EXPECT_NEAR(panel->GetComponent<UIRect>()->ScreenRect().x, 1280.f / 2 - 200.f + 100.f, 0.01f);
    backend.Resize(2560, 1440);
    check(2.f);

    // The object's scale shrinks the element about its pivot, and its children with it.
    panel->SetLocalScale({0.5f, 0.5f});
    const RectF p = panel->GetComponent<UIRect>()->ScreenRect();
    // 400 units × screen scale 2 × object scale 0.5. The centre stays at 1280 + 100 × 2, because
    // scaling works about the pivot.
    EXPECT_NEAR(p.w, 400.f, 0.01f);
    EXPECT_NEAR(p.x + p.w * 0.5f, 1280.f + 200.f, 0.01f);
    EXPECT_NEAR(corner->GetComponent<UIRect>()->ScreenRect().w, 50.f, 0.01f);
}

// --- hit test ------------------------------------------------------------------------------------

TEST_F(UiTest, HitTestPicksTopmostLiveTarget) {
    // The later-created canvas has the lower sortingOrder, so creation order must not decide.
    auto* high = NewCanvas(10);
    auto* low = NewCanvas(5);
    auto* under = Image(low, {600.f, 400.f});
    auto* over = Image(high, {200.f, 200.f});
    const Vec2 centre{640.f, 360.f};
    // x = 890 lies inside the lower image (340 to 940) but outside the upper one (540 to 740).
    const Vec2 side{640.f + 250.f, 360.f};
    EXPECT_EQ(Hit(centre), over);
    EXPECT_EQ(Hit(side), under);
    EXPECT_EQ(Hit({5.f, 5.f}), nullptr);

    // Within a canvas, later in depth-first order is on top.
    auto* first = Image(low, {100.f, 100.f}, {250.f, 0.f});
    auto* nested = Image(first, {100.f, 100.f});
    EXPECT_EQ(Hit(side), nested);

    // An image that is no raycast target lets the press through to what lies beneath, here its own
    // parent.
    nested->GetComponent<eng::UIImage>()->raycastTarget = false;
    EXPECT_EQ(Hit(side), first);
    first->SetActive(false);  // hides its child too
    // Switched back on so that only the inactive parent can be what hides it.
    nested->GetComponent<eng::UIImage>()->raycastTarget = true;
    EXPECT_EQ(Hit(side), under);

    over->SetActive(false);
    EXPECT_EQ(Hit(centre), under);
    // Made active again first, so the next check shows the effect of Destroy and not of being
    // inactive. No step follows, so a destroyed object must drop out of hit tests immediately.
    over->SetActive(true);
    engine.Destroy(over);
    EXPECT_EQ(Hit(centre), under);
    high->SetActive(false);
    // One flag takes the whole canvas out of hit testing, although its image is still active and a
    // raycast target.
    low->GetComponent<Canvas>()->receivesPresses = false;
    EXPECT_EQ(Hit(centre), nullptr);
}

TEST_F(UiTest, ChildImageOfAButtonHitsTheButton) {
    auto* canvas = NewCanvas(0);
    auto* button = Element(canvas, {300.f, 100.f});
    button->AddComponent<eng::UIButton>();  // no image of its own
    auto* icon = Image(button, {50.f, 50.f}, {-100.f, 0.f});
    auto* label = engine.NewObject("label", icon);
    label->AddComponent<eng::UIText>()->text = "x";
    // The point is on the icon, yet the result is the button above it in the hierarchy, so
    // decorations do not swallow presses.
    EXPECT_EQ(Hit({640.f - 100.f, 360.f}), button);
    EXPECT_EQ(Hit({640.f + 100.f, 360.f}), button);  // the button's own rect
    EXPECT_EQ(Hit({640.f, 360.f + 80.f}), nullptr);
}

// --- text ----------------------------------------------------------------------------------------

TEST_F(UiTest, VietnameseTextRendersInsideItsRect) {
    auto* canvas = NewCanvas(0);
    auto* o = Element(canvas, {900.f, 120.f});
    auto* t = o->AddComponent<eng::UIText>();
    // Capitals with stacked marks reach higher than plain letters, so they test whether the rect
    // holds the full glyph height.
    t->text = "Thu hoạch ỒỔỖỘ ẤẦẨẪẬ được";
    t->fontSize = 48.f;
    t->bold = true;
    backend.Draw();
    const RectF r = o->GetComponent<UIRect>()->ScreenRect();
    int lit = 0;
    // Each minimum starts at the far end and each maximum at 0, so the first lit pixel sets them
    // all.
    int minY = 720, maxY = 0, minX = 1280, maxX = 0;
    for (int y = 0; y < 720; ++y) {
        // Skipping every other column halves the reads; lit then counts only sampled pixels.
        for (int x = 0; x < 1280; x += 2) {
            if (backend.ReadPixel(x, y).r < 0.5f)
                continue;
            ++lit;
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    }
    EXPECT_GT(lit, 500);
    EXPECT_GE(minY, r.y);
    EXPECT_LE(maxY, r.y + r.h);
    EXPECT_GE(minX, r.x);
    EXPECT_LE(maxX, r.x + r.w);
    EXPECT_NEAR((minX + maxX) * 0.5f, 640.f, 8.f);  // centred
}

TEST_F(UiTest, WrappedLinesFitTheWidth) {
    auto& fonts = backend.Renderer().Fonts();
    const std::string text = "Bạn cần thêm vàng để mua hạt giống này";
    // A width of 0 means no wrapping.
    const auto one = fonts.Lines(text, false, 32, 0);
    ASSERT_EQ(one.size(), 1u);
    const auto lines = fonts.Lines(text, false, 32, 250);
    EXPECT_GT(lines.size(), 1u);
    std::string joined;
    for (const auto& l : lines) {
        EXPECT_LE(fonts.TextWidth(l, false, 32), 250);
        // Wrapping drops the space at each break, so joining with one space must restore the text.
        // A lost or split word would show up as a difference.
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, text);
    // An explicit newline breaks the line even with wrapping off.
    EXPECT_EQ(fonts.Lines("a\nb", false, 32, 0).size(), 2u);
}

// --- button --------------------------------------------------------------------------------------

struct ClickCase {
    const char* name;
    Vec2 down;
    Vec2 drag;
    Vec2 up;
    bool interactable;
    int clicks;
};

class ButtonTest : public UiTest, public ::testing::WithParamInterface<ClickCase> {
  protected:
    // Queues one event per step, so the button sees press, move and release in separate frames.
    // One more step runs after the release before the caller looks at the result.
    void Press(Vec2 down, Vec2 drag, Vec2 up) {
        auto& in = engine.GetInput();
        in.QueueFingerDown(0, down);
        engine.Step(1.f / 60.f);
        in.QueueFingerMove(0, drag);
        engine.Step(1.f / 60.f);
        in.QueueFingerUp(0, up);
        engine.Step(1.f / 60.f);
        engine.Step(1.f / 60.f);
    }
};

// The button is 200 × 100 at the centre of 1280 × 720; (100, 100) is outside.
TEST_P(ButtonTest, ClickFiresOnlyOnReleaseInside) {
    const ClickCase& c = GetParam();
    auto* canvas = NewCanvas(0);
    auto* o = Image(canvas, {200.f, 100.f});
    // Covers x 680 to 720, so the PressOnIcon case at 700 starts on the child and must still click
    // the button.
    Image(o, {40.f, 40.f}, {60.f, 0.f});  // an icon on the button
    auto* b = o->AddComponent<eng::UIButton>();
    b->interactable = c.interactable;
    int clicks = 0;
    b->onClick = [&] { ++clicks; };
    Press(c.down, c.drag, c.up);
    EXPECT_EQ(clicks, c.clicks);
    // Holds for releases outside as well: the pressed state must not outlast the finger.
    EXPECT_FALSE(b->IsPressed());
}

// A click needs the press and the release both inside. The path between does not matter, so
// DragOutAndBack counts while PressOutsideReleaseInside does not.
INSTANTIATE_TEST_SUITE_P(
    Presses, ButtonTest,
    ::testing::Values(ClickCase{"ReleaseInside", {640, 360}, {650, 370}, {650, 370}, true, 1},
                      ClickCase{"PressOnIcon", {700, 360}, {700, 360}, {700, 360}, true, 1},
                      ClickCase{"DragOutAndRelease", {640, 360}, {100, 100}, {100, 100}, true, 0},
                      ClickCase{"DragOutAndBack", {640, 360}, {100, 100}, {640, 360}, true, 1},
                      ClickCase{"PressOutsideReleaseInside", {100, 100}, {640, 360}, {640, 360}, true, 0},
                      ClickCase{"NotInteractable", {640, 360}, {640, 360}, {640, 360}, false, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiTest, PressedButtonDrawsSmallerAndDarker) {
    auto* canvas = NewCanvas(0);
    auto* o = Image(canvas, {200.f, 100.f}, {}, Color{1.f, 1.f, 1.f, 1.f});
    o->AddComponent<eng::UIButton>();
    backend.Draw();
    const Color idle = backend.ReadPixel(640, 360);
    // The image spans x 540 to 740, so this pixel is 98 of the 100 px from its centre. A press
    // must shrink the button to below about 98% to uncover it.
    const Color edge = backend.ReadPixel(542, 360);  // just inside the left edge
    engine.GetInput().QueueFingerDown(0, {640.f, 360.f});
    // The queued press takes effect in a step; drawing alone would still show the idle button.
    engine.Step(1.f / 60.f);
    backend.Draw();
    const Color held = backend.ReadPixel(640, 360);
    EXPECT_LT(held.r, idle.r - 0.05f);
    EXPECT_GT(edge.r, 0.9f);
    EXPECT_LT(backend.ReadPixel(542, 360).r, 0.1f);
}

}  // namespace
