#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"

namespace farm {
namespace {

using test::RunGame;
using test::TempDir;

// Regression: the HUD's images let taps through to the map, so a tap on the coin counter placed a preview
// on the cell behind it.
TEST(PressRoutingPlay, ATapOnAHudImageNeverReachesTheMapBehindIt) {
    const struct {
        const char* name;
        const char* at;  // screen pixels at the 1280×720 reference size, over map cells
    } hud[] = {
        {"coin counter", "1130 56 px"},
        {"level badge", "60 56 px"},
        {"experience bar", "250 56 px"},
    };
    std::string script = "frames 2\n";
    for (const auto& h : hud) script += std::string("tap ") + h.at + "\nframes 2\ndump\n";
    // The same tap on a bare cell places the build item's preview: taps do reach the map.
    script += "tap 2.56 -1.28\nframes 2\ndump previews\nquit\n";
    TempDir dir;
    const auto r = RunGame(dir.path(), script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), std::size(hud) + 1);
    for (std::size_t i = 0; i < std::size(hud); ++i) {
        SCOPED_TRACE(hud[i].name);
        EXPECT_TRUE(r.dumps[i]["previews"].empty()) << r.dumps[i]["previews"].dump();
        EXPECT_EQ(r.dumps[i]["mode"], 0);
        EXPECT_EQ(r.dumps[i]["coins"], 200);
    }
    ASSERT_EQ(r.dumps.back()["previews"].size(), 1u);
    EXPECT_NEAR(r.dumps.back()["previews"][0]["x"].get<double>(), 2.56, 0.01);
}

// A drag that starts on a HUD image belongs to it: the map under it does not pan. The same drag from a
// bare cell pans.
TEST(PressRoutingPlay, ADragFromAHudImageDoesNotPanTheMap) {
    TempDir dir;
    const auto r = RunGame(dir.path(),
                           "frames 2\ndump camera\n"
                           "drag 1130 56 700 300 0.5 px\nframes 2\ndump camera\n"
                           "drag 700 400 300 500 0.5 px\nframes 2\ndump camera\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    const auto& start = r.dumps[0]["camera"];
    const auto& afterHud = r.dumps[1]["camera"];
    const auto& afterMap = r.dumps[2]["camera"];
    EXPECT_EQ(afterHud["x"], start["x"]);
    EXPECT_EQ(afterHud["y"], start["y"]);
    EXPECT_NE(afterMap["x"], afterHud["x"]);
}

}  // namespace
}  // namespace farm
