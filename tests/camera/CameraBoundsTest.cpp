#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "camera/CameraFixture.h"

namespace farm {
namespace {

constexpr float kEps = 1e-3f;

struct Screen {
    const char* name;
    int width;
    int height;
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.name;
}

/// The farm scene's camera on one device screen, every frame checked against the bound markers.
class CameraBoundsTest : public test::CameraFixture, public ::testing::WithParamInterface<Screen> {
  protected:
    void SetUp() override {
        CameraFixture::SetUp();
        engine->SetScreenSize(GetParam().width, GetParam().height);
        Frames(1);
    }

    eng::Vec2 Middle() const {
        return {static_cast<float>(engine->ScreenWidth()) / 2.f,
                static_cast<float>(engine->ScreenHeight()) / 2.f};
    }
    float Left() { return cam().mocLeft->Position().x; }
    float Right() { return cam().mocRight->Position().x; }
    float Top() { return cam().mocUp->Position().y; }
    float Bottom() { return cam().mocDown->Position().y; }

    /// The view inside the markers on each axis where it fits; where it is wider the left edge sits on the
    /// left marker, where it is taller the bottom edge on the bottom one. The zoom stays within its limits.
    void ExpectViewWithinMarkers(const std::string& where) {
        SCOPED_TRACE(where);
        const eng::Vec3 p = cam().Object().Position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
        EXPECT_GE(Size(), cam().minZoom);
        EXPECT_LE(Size(), cam().maxZoom);
        const eng::Vec2 half = view().ViewHalfExtents();
        if (2.f * half.x <= Right() - Left()) {
            EXPECT_GE(p.x - half.x, Left() - kEps);
            EXPECT_LE(p.x + half.x, Right() + kEps);
        } else {
            EXPECT_NEAR(p.x - half.x, Left(), kEps);
        }
        if (2.f * half.y <= Top() - Bottom()) {
            EXPECT_GE(p.y - half.y, Bottom() - kEps);
            EXPECT_LE(p.y + half.y, Top() + kEps);
        } else {
            EXPECT_NEAR(p.y - half.y, Bottom(), kEps);
        }
    }
    /// One frame, then the check.
    void Step(const std::string& where) {
        Frames(1);
        ExpectViewWithinMarkers(where);
    }

    void FingerPan(eng::Vec2 by, int steps) {
        const eng::Vec2 from = FreePoint();
        input().QueueFingerDown(0, from);
        Step("finger down");
        for (int i = 1; i <= steps; ++i) {
            input().QueueFingerMove(0, from + by * (static_cast<float>(i) / static_cast<float>(steps)));
            Step("finger pan");
        }
        input().QueueFingerUp(0, from + by);
        Step("finger up");
    }
    /// Two fingers about the middle, from one spread to another in a few frames.
    void Pinch(float fromPixels, float toPixels) {
        const eng::Vec2 m = Middle();
        input().QueueFingerDown(0, m - eng::Vec2{fromPixels / 2.f, 0.f});
        input().QueueFingerDown(1, m + eng::Vec2{fromPixels / 2.f, 0.f});
        Step("pinch down");
        for (int i = 1; i <= 4; ++i) {
            const float d = fromPixels + (toPixels - fromPixels) * static_cast<float>(i) / 4.f;
            input().QueueFingerMove(0, m - eng::Vec2{d / 2.f, 0.f});
            input().QueueFingerMove(1, m + eng::Vec2{d / 2.f, 0.f});
            Step("pinch");
        }
        input().QueueFingerUp(0, m);
        input().QueueFingerUp(1, m);
        Step("pinch up");
    }
    void Wheel(eng::Vec2 cursor, float notches) {
        input().QueueMouseMove(cursor);
        input().QueueScroll(notches);
        Step("wheel");
    }
    void HoldKey(eng::Key key, int frames) {
        input().QueueKey(key, true);
        for (int i = 0; i < frames; ++i) Step("arrow key");
        input().QueueKey(key, false);
        Step("key up");
    }
    std::vector<eng::Vec2> ScreenCorners() const {
        const auto w = static_cast<float>(engine->ScreenWidth() - 1);
        const auto h = static_cast<float>(engine->ScreenHeight() - 1);
        return {{0.f, 0.f}, {w, 0.f}, {0.f, h}, {w, h}};
    }
};

TEST_P(CameraBoundsTest, PansAndZoomsToTheExtremesNeverShowBeyondTheMarkers) {
    const auto h = static_cast<float>(engine->ScreenHeight());
    const std::vector<eng::Vec2> directions = {{1.f, 0.f}, {-1.f, 0.f}, {0.f, 1.f},  {0.f, -1.f},
                                               {1.f, 1.f}, {-1.f, 1.f}, {1.f, -1.f}, {-1.f, -1.f}};
    const std::vector<std::pair<const char*, std::function<void()>>> zooms = {
        {"wheel out at the corners",
         [&] {
             for (eng::Vec2 c : ScreenCorners()) Wheel(c, -30.f);
         }},
        {"pinch in", [&] { Pinch(h * 0.2f, h * 0.9f); }},
        {"wheel in at the corners",
         [&] {
             for (eng::Vec2 c : ScreenCorners()) Wheel(c, 30.f);
         }},
        {"pinch out", [&] { Pinch(h * 0.9f, h * 0.05f); }},
        {"a middle zoom set in code", [&] { cam().SetZoom(3.84f); }},
    };
    for (const auto& [name, zoom] : zooms) {
        SCOPED_TRACE(name);
        zoom();
        Step("after the zoom");
        for (eng::Vec2 d : directions) {
            SCOPED_TRACE(std::to_string(d.x) + ", " + std::to_string(d.y));
            FingerPan(d * 4.f * h, 12);
            // Zooming out while resting on a bound must not push the view past it.
            Wheel(ScreenCorners()[0], -40.f);
            Wheel(ScreenCorners()[3], 3.f);
        }
        for (eng::Key k : {eng::Key::Right, eng::Key::Up, eng::Key::Left, eng::Key::Down}) HoldKey(k, 90);
    }
}

TEST_P(CameraBoundsTest, ZoomStaysWithinItsLimits) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float lo = cam().minZoom;
    const float hi = cam().maxZoom;
    struct Case {
        float asked;
        float size;
    };
    for (const Case& c :
         {Case{-5.f, lo}, Case{0.f, lo}, Case{lo - 1e-4f, lo}, Case{lo, lo}, Case{3.84f, 3.84f}, Case{hi, hi},
          Case{hi + 1e-4f, hi}, Case{1e30f, hi}, Case{kInf, hi}, Case{-kInf, lo}}) {
        SCOPED_TRACE(std::to_string(c.asked));
        cam().SetZoom(c.asked);
        EXPECT_FLOAT_EQ(cam().Zoom(), c.size);
        Step("the bounds with the new size");
    }
    // A non-number asks for nothing: the view keeps its zoom rather than losing its scale for good.
    cam().SetZoom(4.5f);
    cam().SetZoom(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(cam().Zoom(), 4.5f);
    Step("after a non-number zoom");

    // Gestures reach each limit exactly and stop there.
    const float h = static_cast<float>(engine->ScreenHeight());
    Pinch(h * 0.05f, h * 0.95f);
    Pinch(h * 0.05f, h * 0.95f);
    EXPECT_FLOAT_EQ(Size(), lo);
    Pinch(h * 0.95f, h * 0.02f);
    Pinch(h * 0.95f, h * 0.02f);
    EXPECT_FLOAT_EQ(Size(), hi);
    Wheel(Middle(), 200.f);
    EXPECT_FLOAT_EQ(Size(), lo);
    Wheel(Middle(), -200.f);
    EXPECT_FLOAT_EQ(Size(), hi);
}

// A view wider (or taller) than the marked area cannot fit: it holds one place, on the left (or bottom)
// marker, whatever pans and zooms try, without drifting from frame to frame.
TEST_P(CameraBoundsTest, AViewLargerThanTheMarkedAreaHoldsStillOnTheLeftOrBottomMarker) {
    struct Case {
        const char* name;
        float zoom;
        float topBottom;  // the top and bottom markers moved to +/- this; 0 keeps the scene's
        bool wider;
        bool taller;
    };
    const Screen& screen = GetParam();
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    // At the widest zoom a 19.5:9 screen already shows more than the scene's markers allow.
    const bool widerAtMax = 2.f * cam().maxZoom * aspect > Right() - Left();
    const std::vector<Case> cases = {
        {"widest zoom", cam().maxZoom, 0.f, widerAtMax, false},
        {"markers closer than the view height", 3.84f, 3.f, false, true},
        {"view wider and taller", cam().maxZoom, 3.f, widerAtMax, true},
    };
    const eng::Vec3 top = cam().mocUp->Position();
    const eng::Vec3 bottom = cam().mocDown->Position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.topBottom > 0.f) {
            cam().mocUp->SetPosition({0.f, c.topBottom, 0.f});
            cam().mocDown->SetPosition({0.f, -c.topBottom, 0.f});
        }
        cam().SetZoom(c.zoom);
        Step("zoomed");
        const eng::Vec2 half = view().ViewHalfExtents();
        EXPECT_EQ(2.f * half.x > Right() - Left(), c.wider);
        EXPECT_EQ(2.f * half.y > Top() - Bottom(), c.taller);
        const eng::Vec2 held = Pos();
        const float h = static_cast<float>(engine->ScreenHeight());
        struct Push {
            eng::Vec2 finger;  // screen pixels run down; the view moves against the finger
            eng::Key key;
        };
        for (const Push& push : {Push{{1.f, 0.f}, eng::Key::Left}, Push{{-1.f, 0.f}, eng::Key::Right},
                                 Push{{0.f, 1.f}, eng::Key::Up}, Push{{0.f, -1.f}, eng::Key::Down}}) {
            FingerPan(push.finger * 2.f * h, 8);
            HoldKey(push.key, 30);
            if (c.wider) {
                EXPECT_FLOAT_EQ(Pos().x, held.x);
            }
            if (c.taller) {
                EXPECT_FLOAT_EQ(Pos().y, held.y);
            }
        }
        // Zooming toward a corner moves the view only as far as the marker it rests on.
        Wheel(ScreenCorners()[3], -5.f);
        Wheel(ScreenCorners()[0], -5.f);
        // Idle frames keep the view exactly where it is.
        const eng::Vec2 rest = Pos();
        for (int i = 0; i < 10; ++i) {
            Step("idle");
            ASSERT_EQ(Pos(), rest);
        }
        cam().mocUp->SetPosition(top);
        cam().mocDown->SetPosition(bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraBoundsTest,
                         ::testing::Values(Screen{"4x3_1024x768", 1024, 768},
                                           Screen{"16x9_1280x720", 1280, 720},
                                           Screen{"16x9_2400x1350", 2400, 1350},
                                           Screen{"19_5x9_2340x1080", 2340, 1080}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace farm
