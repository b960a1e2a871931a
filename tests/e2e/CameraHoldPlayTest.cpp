/*
 * Plays one scripted run in which a level-up dialog and the market are open together, then
 * compares four dumps of the camera state: both open, dialog confirmed, after a drag and a wheel
 * turn, and market closed. The lock must last until the list of holders is empty.
 */
#include <gtest/gtest.h>

#include "support/GameRun.h"

namespace farm {
namespace {

using test::RunGame;
using test::TempDir;

// Regression: a level-up confirmed over the open market unlocked the camera, and the map panned behind
// the market. Each panel holds the camera for itself.
TEST(CameraHoldPlay, ALevelUpConfirmedOverTheMarketKeepsTheMarketsHold) {
    TempDir dir;
    const auto r = RunGame(dir.path(),
                           "reward 0 30 0 0\n"
                           "button ButtonOpenShop\n"
                           "wait 4\n"
                           "dump\n"
                           "button ButtonConfirm\n"
                           "dump\n"
                           "drag 300 360 900 400 0.5 px\n"
                           "wheel 3 640 360 px\n"
                           "dump\n"
                           "button ButtonCloseShop\n"
                           "dump\n"
                           "quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    const auto& both = r.dumps[0];
    // Confirms that the reward really raised the level; otherwise no dialog would be holding the
    // camera.
    ASSERT_EQ(both["level"], 1);
    EXPECT_EQ(both["camera"]["holders"], (nlohmann::json{"market", "level-up"}));

    const auto& confirmed = r.dumps[1];
    EXPECT_EQ(confirmed["camera"]["lock"], true);
    EXPECT_EQ(confirmed["camera"]["holders"], nlohmann::json{"market"});

    const auto& afterGestures = r.dumps[2];
    // The dump taken just before the gestures is the baseline, so position and zoom must both be
    // unchanged by the drag and the wheel.
    EXPECT_EQ(afterGestures["camera"]["x"], confirmed["camera"]["x"]);
    EXPECT_EQ(afterGestures["camera"]["y"], confirmed["camera"]["y"]);
    EXPECT_EQ(afterGestures["camera"]["size"], confirmed["camera"]["size"]);

    EXPECT_EQ(r.dumps[3]["camera"]["lock"], false);
    EXPECT_TRUE(r.dumps[3]["camera"]["holders"].empty());
}

}  // namespace
}  // namespace farm
