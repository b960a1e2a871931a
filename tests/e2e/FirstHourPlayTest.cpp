#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/GameRun.h"

namespace farm {
namespace {

using nlohmann::json;
using test::RunGame;
using test::TempDir;

std::string BuildAt(const std::string& at) {
    return "frames 2\ntap " + at + "\nframes 2\ntap " + at + "\nframes 2\ndump\nwait 4\ndump\n";
}

// Regression: the house had no foot, so a field could be built inside it. Its cell and its neighbours now
// refuse the build; a cell clear of it still builds. Taps on the house still reach the cells under it.
TEST(FirstHourPlay, TheHouseKeepsBuildsOffItsCells) {
    const struct {
        const char* where;
        const char* at;
        bool builds;
    } cases[] = {
        {"the house's own cell", "0 0.96", false},
        {"a cell beside the house", "0.64 0.64", false},
        {"a cell below the house", "0 0.32", false},
        {"a cell clear of the house", "1.28 0.32", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TempDir dir;
        const auto r = RunGame(dir.path(), BuildAt(c.at) + "quit\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 2u);
        const json& d = r.dumps[1];
        EXPECT_EQ(d["objects"].size(), c.builds ? 1u : 0u) << d["objects"].dump();
        EXPECT_EQ(d["coins"], c.builds ? 170 : 200);
        if (!c.builds) {
            // The tap reached the cell: the preview stands there, refused.
            ASSERT_EQ(d["previews"].size(), 1u);
            EXPECT_FALSE(r.dumps[0]["notification"].is_null());
        }
    }
}

// Regression: clouds were opaque over the farm. They are see-through, and a tap on one reaches the cell
// under it.
TEST(FirstHourPlay, CloudsAreSeeThroughAndTakeNoPresses) {
    TempDir dir;
    auto r = RunGame(dir.path(), "frames 2\ndump clouds\nwait 10\ndump clouds\nabort\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    const json* inView = nullptr;
    for (const auto& d : r.dumps)
        for (const auto& c : d["clouds"]) {
            EXPECT_LE(c["opacity"].get<double>(), 0.6);
            EXPECT_GT(c["opacity"].get<double>(), 0.0);
            const double x = c["x"].get<double>();
            const double y = c["y"].get<double>();
            if (!inView && &d == &r.dumps[0] && std::abs(x) < 6.0 && y > -3.4 && y < 3.8)
                inView = &c;
        }
    ASSERT_NE(inView, nullptr) << r.dumps[0].dump();
    const std::string at =
        std::to_string((*inView)["x"].get<double>()) + " " + std::to_string((*inView)["y"].get<double>());
    // The same start puts the same clouds in the same places.
    TempDir again;
    r = RunGame(again.path(), "frames 1\ntap " + at + "\nframes 2\ndump\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps[0]["previews"].size(), 1u) << at;
}

}  // namespace
}  // namespace farm
