#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace farm {
namespace {

using nlohmann::json;
using test::RunGame;
using test::TempDir;

// Each frame reports its update and draw in microseconds and its update's allocations; times are only
// checked for their shape. A dump takes the frames since the last one.
TEST(FrameLogPlay, DrawnFramesReportTheirCostsAndAPlainFrameAllocatesNothing) {
    TempDir dir;
    const auto r = RunGame(dir.path(), "frames 30\ndump frames\nframes 119\ndump frames\nquit\n", {"--draw"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_GE(r.dumps[0]["frames"].size(), 30u);
    // The dump's own frame, then the 119.
    const json& frames = r.dumps[1]["frames"];
    ASSERT_EQ(frames.size(), 120u);
    std::vector<long long> allocations;
    for (const json& f : frames) {
        ASSERT_EQ(f.size(), 3u) << f;
        ASSERT_TRUE(f["update"].is_number() && f["draw"].is_number()) << f;
        EXPECT_GE(f["update"].get<double>(), 0.0);
        EXPECT_GE(f["draw"].get<double>(), 0.0);
        ASSERT_TRUE(f["allocations"].is_number_integer()) << f;
        allocations.push_back(f["allocations"]);
    }
    std::nth_element(allocations.begin(), allocations.begin() + 60, allocations.end());
    EXPECT_EQ(allocations[60], 0) << "the median frame allocates";
}

TEST(FrameLogPlay, KeepsOnlyTheLastTenThousandFrames) {
    TempDir dir;
    const auto r = RunGame(dir.path(), "frames 10050\ndump frames\ndump frames\nquit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.dumps[0]["frames"].size(), 10000u);
    EXPECT_EQ(r.dumps[1]["frames"].size(), 1u);
}

}  // namespace
}  // namespace farm
