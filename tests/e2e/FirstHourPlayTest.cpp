#include <gtest/gtest.h>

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

}  // namespace
}  // namespace farm
