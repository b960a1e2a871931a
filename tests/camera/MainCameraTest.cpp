/*
 * Drives the farm scene's camera with queued finger, mouse and key input, and checks where the
 * view ends up and how large it is. Input takes effect when a frame runs, so a test queues events,
 * advances frames and then reads position and size back through the fixture. Many checks convert a
 * screen pixel to its world point before and after a gesture and expect the same point. Loops that
 * try several cases on one scene mostly put position and size back by hand, because the camera
 * keeps its state between cases. The later tests cover glides and the lock, whose tokens belong to
 * scene objects.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "camera/CameraFixture.h"

namespace farm {
namespace {

// Tolerance in world units for positions; sizes are compared more tightly, with 1e-4 or
// EXPECT_FLOAT_EQ.
constexpr float kEps = 1e-3f;

class MainCameraTest : public test::CameraFixture {
  protected:
    void ExpectSameWorld(eng::Vec2 a, eng::Vec2 b, const std::string& where) {
        EXPECT_NEAR(a.x, b.x, kEps) << where;
        EXPECT_NEAR(a.y, b.y, kEps) << where;
    }
    // Holds only for a view that fits between the markers on both axes; a wider or taller one
    // would fail on one side.
    void ExpectInsideBounds() {
        const eng::Vec2 p = Pos();
        const eng::Vec2 half = view().ViewHalfExtents();
        EXPECT_GE(p.x - half.x, cam().mocLeft->Position().x - kEps);
        EXPECT_LE(p.x + half.x, cam().mocRight->Position().x + kEps);
        EXPECT_GE(p.y - half.y, cam().mocDown->Position().y - kEps);
        EXPECT_LE(p.y + half.y, cam().mocUp->Position().y + kEps);
    }
    /// Two fingers land in one frame, dx pixels apart about the middle of the screen.
    void PinchDown(float dx) {
        input().QueueFingerDown(0, {640.f - dx / 2.f, 360.f});
        input().QueueFingerDown(1, {640.f + dx / 2.f, 360.f});
        Frames(1);
    }
    // Both moves are queued before the single frame, so the camera sees one change of spread about
    // a fixed midpoint. Going from 200 to 300 takes the fingers from x 540 and 740 to 490 and 790.
    void PinchTo(float dx) {
        input().QueueFingerMove(0, {640.f - dx / 2.f, 360.f});
        input().QueueFingerMove(1, {640.f + dx / 2.f, 360.f});
        Frames(1);
    }
};

TEST_F(MainCameraTest, TheWorldPointUnderAPanningFingerStaysUnderIt) {
    const eng::Vec2 start = Pos();
    eng::Vec2 px = FreePoint();
    Down(0, px);
    // Taken after the landing frame and before any move, so it is the world point that the pan has
    // to keep under the finger.
    const eng::Vec2 grabbed = World(px);
    // The very first move counts too, and so does the release point.
    for (eng::Vec2 step : {eng::Vec2{7.f, 0.f}, {30.f, -12.f}, {-50.f, 40.f}, {3.f, 3.f}, {0.f, 0.f}}) {
        px += step;
        Move(0, px);
        ExpectSameWorld(World(px), grabbed, "after a move");
    }
    // The release carries a position that no move reported, so the pan has to apply this last (12,
    // 5) as well.
    px += eng::Vec2{12.f, 5.f};
    Up(0, px);
    ExpectSameWorld(World(px), grabbed, "at the release");
    // The steps and the release add up to (2, 36) pixels, so the view must end clearly away from
    // its start.
    EXPECT_GT(eng::Vec2::Distance(Pos(), start), 0.3f);
    const eng::Vec2 after = Pos();
    Frames(3);
    ExpectSameWorld(Pos(), after, "once the finger is gone");
    EXPECT_FLOAT_EQ(cam().Object().Position().z, -10.f);
}

TEST_F(MainCameraTest, APanStopsAtEachBound) {
    struct Case {
        const char* name;
        eng::Vec2 fingerDirection;
    };
    // The view moves against the finger, so dragging left reaches the right bound. Screen y runs
    // down, so dragging down, (0, 1), reaches the top.
    for (const Case& c : {Case{"right", {-1.f, 0.f}}, Case{"left", {1.f, 0.f}}, Case{"top", {0.f, 1.f}},
                          Case{"bottom", {0.f, -1.f}}}) {
        SCOPED_TRACE(c.name);
        // Starts from the centre again, since the previous case left the view on a bound. The free
        // point is looked up afterwards because it depends on the view.
        cam().Object().SetPosition({0.f, 0.f, -10.f});
        const eng::Vec2 px = FreePoint();
        Down(0, px);
        const eng::Vec2 end = Drag(0, px, c.fingerDirection * 3000.f, 60);
        Up(0, end);
        ExpectInsideBounds();
        const eng::Vec2 half = view().ViewHalfExtents();
        const eng::Vec2 p = Pos();
        const std::string side = c.name;
        // Signed distance from the pushed edge of the view to its marker; zero means they touch.
        const float edge = side == "right"  ? p.x + half.x - cam().mocRight->Position().x
                           : side == "left" ? p.x - half.x - cam().mocLeft->Position().x
                           : side == "top"  ? p.y + half.y - cam().mocUp->Position().y
                                            : p.y - half.y - cam().mocDown->Position().y;
        EXPECT_NEAR(edge, 0.f, kEps) << "the view rests on the bound it was pushed against";
    }
}

TEST_F(MainCameraTest, PinchScalesTheSizeWithinTheLimits) {
    struct Case {
        float from, to, size;
    };
    const float size0 = Size();
    // The size scales by old spread over new: 300 to 320 gives 0.9375 of size0. The last two cases
    // ask for half and for four times the size, and must stop at the limits.
    for (const Case& c : {Case{300.f, 320.f, size0 * 300.f / 320.f}, Case{300.f, 300.f, size0},
                          Case{200.f, 400.f, cam().minZoom}, Case{400.f, 100.f, cam().maxZoom}}) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        view().orthographicSize = size0;
        cam().Object().SetPosition({0.f, 0.f, -10.f});
        PinchDown(c.from);
        EXPECT_FLOAT_EQ(Size(), size0) << "the landing frame only takes the baseline";
        PinchTo(c.to);
        EXPECT_NEAR(Size(), c.size, 1e-4f);
        ExpectSameWorld(Pos(), {0.f, 0.f}, "the pinch keeps the centre");
        input().QueueFingerUp(0, {0.f, 0.f});
        input().QueueFingerUp(1, {0.f, 0.f});
        Frames(2);
    }
}

// A zero spread has no usable ratio: it would divide by zero or scale the size to nothing. Going 0
// to 200 therefore just sets the baseline, 200 to 250 scales by 0.8, and 250 to 0 and 0 to 100
// leave the size alone.
TEST_F(MainCameraTest, FingersOnOnePixelTakeANewBaselineAndKeepTheZoom) {
    const float size0 = Size();
    PinchDown(0.f);
    PinchTo(200.f);
    EXPECT_FLOAT_EQ(Size(), size0);
    PinchTo(250.f);
    EXPECT_NEAR(Size(), size0 * 200.f / 250.f, 1e-4f);
    const float zoomed = Size();
    PinchTo(0.f);
    EXPECT_FLOAT_EQ(Size(), zoomed);
    PinchTo(100.f);
    EXPECT_FLOAT_EQ(Size(), zoomed);
    EXPECT_TRUE(std::isfinite(Pos().x) && std::isfinite(Pos().y));
}

TEST_F(MainCameraTest, LiftingOneFingerOfAPinchDoesNotMoveTheView) {
    for (int lifted : {0, 1}) {
        SCOPED_TRACE("finger " + std::to_string(lifted) + " lifted");
        cam().Object().SetPosition({0.f, 0.f, -10.f});
        view().orthographicSize = 3.84f;
        PinchDown(200.f);
        PinchTo(260.f);
        // After PinchTo(260) the fingers are at x 510 and 770. When one lifts, the centre of the
        // touch jumps 130 pixels to the other, and that jump must not count as a pan.
        const eng::Vec2 rest =
            lifted == 0 ? eng::Vec2{640.f + 130.f, 360.f} : eng::Vec2{640.f - 130.f, 360.f};
        const eng::Vec2 gone =
            lifted == 0 ? eng::Vec2{640.f - 130.f, 360.f} : eng::Vec2{640.f + 130.f, 360.f};
        const eng::Vec2 before = Pos();
        const float size = Size();
        Up(lifted, gone);
        Frames(1);
        ExpectSameWorld(Pos(), before, "lifting");
        // The finger left behind pans from where it is.
        const int kept = 1 - lifted;
        const eng::Vec2 grabbed = World(rest);
        const eng::Vec2 end = Drag(kept, rest, {-40.f, 25.f}, 3);
        ExpectSameWorld(World(end), grabbed, "panning on");
        // A new second finger starts a new pinch rather than continuing the old one.
        Down(lifted, end + eng::Vec2{90.f, 0.f});
        // The new spread is 90 pixels. Measured against the old 260 it would scale the size by
        // about 2.9, so an unchanged size shows that a new baseline was taken.
        EXPECT_FLOAT_EQ(Size(), size);
        input().QueueFingerUp(0, {0.f, 0.f});
        input().QueueFingerUp(1, {0.f, 0.f});
        Frames(2);
    }
}

TEST_F(MainCameraTest, TheWheelZoomsTowardTheCursor) {
    const eng::Vec2 cursor{900.f, 330.f};
    for (float notches : {1.f, -1.f, 3.f, -3.f, 20.f, -20.f}) {
        SCOPED_TRACE(std::to_string(notches) + " notches");
        cam().Object().SetPosition({0.f, 0.3f, -10.f});
        view().orthographicSize = 3.84f;
        input().QueueMouseMove(cursor);
        Frames(1);
        // Read after a frame has run with the reset position and size, and before the scroll is
        // queued.
        const eng::Vec2 under = World(cursor);
        input().QueueScroll(notches);
        Frames(1);
        // Each notch in divides the size by 1.1, so 1 notch gives about 3.49, while 20 ask for
        // about 0.57 and -20 for about 25.8 before the clamp. The point under the cursor must hold
        // even then, so the shift has to follow the size applied, not the size asked for.
        EXPECT_NEAR(Size(), std::clamp(3.84f * std::pow(1.1f, -notches), cam().minZoom, cam().maxZoom),
                    1e-4f);
        ExpectSameWorld(World(cursor), under, "the point under the cursor");
    }
}

TEST_F(MainCameraTest, TheLockStopsEveryGestureAndTheGlideStillRuns) {
    // Each run ends by releasing what it pressed, so no finger, button or key stays down for the
    // next pass.
    struct Gesture {
        const char* name;
        std::function<void()> run;
    };
    const eng::Vec2 mid = FreePoint();
    const std::vector<Gesture> gestures = {
        {"pan",
         [&] {
             Down(0, mid);
             Drag(0, mid, {80.f, 40.f}, 4);
             Up(0, mid + eng::Vec2{80.f, 40.f});
         }},
        {"pinch",
         [&] {
             PinchDown(200.f);
             PinchTo(300.f);
             input().QueueFingerUp(0, mid);
             input().QueueFingerUp(1, mid);
             Frames(1);
         }},
        {"wheel",
         [&] {
             input().QueueMouseMove({900.f, 250.f});
             input().QueueScroll(2.f);
             Frames(1);
         }},
        {"right drag",
         [&] {
             input().QueueMouseMove(mid);
             input().QueueMouseButton(1, true);
             Frames(1);
             for (int i = 1; i <= 4; ++i) {
                 input().QueueMouseMove(mid + eng::Vec2{20.f * static_cast<float>(i), 0.f});
                 Frames(1);
             }
             input().QueueMouseButton(1, false);
             Frames(1);
         }},
        {"arrow key",
         [&] {
             input().QueueKey(eng::Key::Left, true);
             Frames(20);
             input().QueueKey(eng::Key::Left, false);
             Frames(1);
         }},
    };
    eng::SceneObject& holder = *engine->NewObject("Holder");
    for (const Gesture& g : gestures) {
        // The unlocked pass proves that the same gesture does change the view; without it the
        // locked pass could succeed on a gesture that does nothing.
        for (bool locked : {true, false}) {
            SCOPED_TRACE(std::string(g.name) + (locked ? " locked" : " unlocked"));
            cam().Object().SetPosition({0.f, 0.3f, -10.f});
            view().orthographicSize = 3.84f;
            if (locked)
                cam().lockCam(holder, "test");
            g.run();
            // Either change counts, because a pan moves the position and a pinch about the middle
            // changes the size.
            const bool changed =
                eng::Vec2::Distance(Pos(), {0.f, 0.3f}) > 0.05f || std::abs(Size() - 3.84f) > 1e-3f;
            EXPECT_EQ(changed, !locked);
            cam().unlockCam(holder);
        }
    }
    // A locked camera still glides, to z -10 whatever the target's z.
    cam().lockCam(holder, "test");
    cam().MoveCameraTarget({2.f, 1.f, 5.f});
    // Enough frames for the glide to finish and clear moveCamera; the 0.05 tolerance lets it end
    // slightly short of the target.
    Frames(200);
    EXPECT_FALSE(cam().moveCamera);
    EXPECT_NEAR(cam().Object().Position().x, 2.f, 0.05f);
    EXPECT_NEAR(cam().Object().Position().y, 1.f, 0.05f);
    EXPECT_NEAR(cam().Object().Position().z, -10.f, 0.05f);
}

// Regression: a glide toward a point the bounds keep the view from reaching never ended. The target is
// bounded first, so the glide arrives at the nearest place the view may stand.
TEST_F(MainCameraTest, AGlideTowardAPointOutsideTheBoundsArrivesAtTheirEdge) {
    for (const eng::Vec2 target : {eng::Vec2{100.f, 0.f}, {-100.f, 50.f}, {0.f, -40.f}}) {
        cam().MoveCameraTarget({target.x, target.y, -10.f});
        // Position is not reset between targets, so the second glide crosses from the right edge
        // to the upper left.
        Frames(1200);
        EXPECT_FALSE(cam().moveCamera) << target.x << " " << target.y;
        ExpectInsideBounds();
    }
}

// The player's hand wins over a glide: a pan stops it where the finger left the view.
TEST_F(MainCameraTest, APanStopsAGlide) {
    cam().MoveCameraTarget({4.f, 0.f, -10.f});
    // Lets the glide get under way, so the finger lands on a moving view.
    Frames(3);
    eng::Vec2 px = FreePoint();
    Down(0, px);
    px += eng::Vec2{40.f, 0.f};
    Move(0, px);
    Up(0, px);
    EXPECT_FALSE(cam().moveCamera);
    const eng::Vec2 after = Pos();
    // Thirty idle frames would show a glide that was merely paused and then resumed.
    Frames(30);
    ExpectSameWorld(Pos(), after, "after the pan");
}

// The camera is locked while any holder keeps its token: one holder letting go, or being hidden or
// destroyed, never unlocks what another still holds, and a hidden or destroyed holder lets go by itself.
TEST_F(MainCameraTest, TheLockHoldsWhileAnyHolderHoldsIt) {
    eng::SceneObject& panel = *engine->NewObject("Panel");
    eng::SceneObject& dialog = *engine->NewObject("Dialog");
    eng::SceneObject& drag = *engine->NewObject("Drag");
    cam().lockCam(panel, "panel");
    cam().lockCam(dialog, "dialog");
    // Locking twice with one holder adds no second token: the list below names it once, in order
    // of first locking, and a single unlock releases it.
    cam().lockCam(dialog, "dialog");
    cam().lockCam(drag, "drag");
    EXPECT_EQ(cam().Holders(), (std::vector<std::string>{"panel", "dialog", "drag"}));

    cam().unlockCam(dialog);
    EXPECT_TRUE(cam().camLock);
    // The token goes as soon as the object is hidden, with no frame in between.
    drag.SetActive(false);
    EXPECT_EQ(cam().Holders(), std::vector<std::string>{"panel"});
    drag.SetActive(true);
    EXPECT_EQ(cam().Holders(), std::vector<std::string>{"panel"}) << "shown again, it holds nothing";

    // The panel is the last holder, so destroying it unlocks the camera at once; the check is
    // repeated after a frame has run.
    engine->Destroy(&panel);
    EXPECT_FALSE(cam().camLock);
    EXPECT_TRUE(cam().Holders().empty());
    Frames(1);
    EXPECT_FALSE(cam().camLock);
}

}  // namespace
}  // namespace farm
