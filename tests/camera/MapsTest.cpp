/*
 * Checks which finger gestures on the map count as taps, judged by the tap counter and the last
 * tapped cell of Maps. Press plays a whole one-finger gesture and then runs a frame so that the
 * release is handled. The pinch test queues its two releases itself, with no frame between them.
 */
#include <string>
#include <vector>

#include "camera/CameraFixture.h"
#include "camera/Maps.h"

namespace farm {
namespace {

class MapsTest : public test::CameraFixture {
  protected:
    Maps& maps() { return *engine->Find("Map")->GetComponent<Maps>(); }
    /// Press, a path of moves (pixels from the press, one frame each), release at the last point.
    void Press(eng::Vec2 at, const std::vector<eng::Vec2>& path) {
        Down(0, at);
        eng::Vec2 p = at;
        // The argument also assigns p, so the release lands on the last point of the path; with an
        // empty path it stays at the press.
        for (eng::Vec2 step : path) Move(0, p = at + step);
        Up(0, p);
        Frames(1);
    }
};

TEST_F(MapsTest, OnlyAPressThatStaysPutOnScreenIsATap) {
    // At the starting zoom 0.1 world units are about 9 pixels.
    std::vector<eng::Vec2> slowPan;
    // Each step is a single pixel, so a check of movement per frame would miss this pan; only the
    // 40 pixels summed up give it away.
    for (int i = 1; i <= 40; ++i) slowPan.push_back({static_cast<float>(i), 0.f});
    struct Case {
        const char* name;
        std::vector<eng::Vec2> path;
        bool tap;
    };
    // "out and back" ends exactly where it began, so comparing press and release alone would
    // wrongly call it a tap.
    const std::vector<Case> cases = {
        {"still", {}, true},
        {"held still", {{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}}, true},
        {"a few pixels of jitter", {{3.f, 0.f}, {3.f, 4.f}, {-2.f, 2.f}}, true},
        {"a slow pan", slowPan, false},
        {"out and back", {{20.f, 0.f}, {40.f, 0.f}, {0.f, 0.f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const eng::Vec2 at = FreePoint();
        const eng::Vec2 cell = MapGrid::ins->CellCenter(*MapGrid::ins->CellAt(World(at)));
        const int before = maps().tapCount;
        Press(at, c.path);
        EXPECT_EQ(maps().tapCount - before, c.tap ? 1 : 0);
        if (c.tap) {
            EXPECT_FLOAT_EQ(maps().lastTapCell.x, cell.x);
            EXPECT_FLOAT_EQ(maps().lastTapCell.y, cell.y);
        } else {
            EXPECT_FALSE(maps().dragging) << "the next press starts clean";
        }
    }
}

TEST_F(MapsTest, APressThatBecomesAPinchIsNotATap) {
    const eng::Vec2 at = FreePoint();
    Down(0, at);
    Down(1, at + eng::Vec2{200.f, 0.f});
    Move(1, at + eng::Vec2{260.f, 0.f});
    input().QueueFingerUp(1, at + eng::Vec2{260.f, 0.f});
    input().QueueFingerUp(0, at);
    Frames(2);
    EXPECT_EQ(maps().tapCount, 0);
}

TEST_F(MapsTest, ATapOffTheMapDoesNothing) {
    // The bottom-left corner of the bounded area lies outside the diamond of cells.
    cam().Object().SetPosition({-100.f, -100.f, -10.f});
    Frames(1);
    const eng::Vec2 corner{20.f, static_cast<float>(engine->ScreenHeight()) - 20.f};
    // These two preconditions make the zero below meaningful: the press does reach the map layer,
    // and what is missing is a cell under it.
    ASSERT_FALSE(MapGrid::ins->CellAt(World(corner)));
    ASSERT_EQ(engine->HitTest(corner).layer, eng::PressLayer::Map);
    Press(corner, {});
    EXPECT_EQ(maps().tapCount, 0);
}

}  // namespace
}  // namespace farm
