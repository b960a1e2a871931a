/*
 * Checks the time folding, duration texts and array helpers of ManagerGame, and the life of the
 * clouds in the farm scene. The first three are static functions tested on plain values, though
 * the duration texts need an engine with the catalogs registered. The cloud tests run the scene
 * frame by frame to follow spawning and removal.
 */
#include <gtest/gtest.h>

#include "core/CatalogLoader.h"
#include "core/Cloud.h"
#include "core/ManagerGame.h"
#include "support/FarmFixture.h"

namespace farm {
namespace {

struct FoldCase {
    const char* name;
    int month, day, hour, minute, second;
    int expected;
};

class RealTimeFold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(RealTimeFold, FoldsMonthDayAndTime) {
    const auto& c = GetParam();
    EXPECT_EQ(ManagerGame::FoldRealTime(c.month, c.day, c.hour, c.minute, c.second), c.expected);
}

// The expected values count each month as 30 days: January 1 is 30 + 1 = 31 days, or 2678400
// seconds. January 31 and February 1 therefore both give 61 days, and at noon the same 5313600.
INSTANTIATE_TEST_SUITE_P(Dates, RealTimeFold,
                         ::testing::Values(FoldCase{"NewYear", 1, 1, 0, 0, 0, 2678400},
                                           FoldCase{"YearEnd", 12, 31, 23, 59, 59, 33868799},
                                           FoldCase{"Jan31Noon", 1, 31, 12, 0, 0, 5313600},
                                           FoldCase{"Feb1Noon", 2, 1, 12, 0, 0, 5313600}),
                         [](const auto& p) { return std::string(p.param.name); });

struct TextCase {
    const char* name;
    int seconds;
    const char* english;
    const char* vietnamese;
};

class DurationText : public ::testing::TestWithParam<TextCase> {
  protected:
    // The engine is given a pointer, so catalogs must outlive it. Declaring catalogs before engine
    // ensures this, as members are destroyed in reverse order.
    void SetUp() override { engine.SetService(&catalogs); }
    Catalogs catalogs = CatalogLoader::LoadAll(FH_ASSETS_DIR "/data");
    eng::Engine engine;
};

TEST_P(DurationText, InBothLanguages) {
    const auto& c = GetParam();
    EXPECT_EQ(ManagerGame::TimeText(c.seconds, engine, false), c.english);
    EXPECT_EQ(ManagerGame::TimeText(c.seconds, engine, true), c.vietnamese);
}

// The format changes at 60, 3600 and 86400 seconds, so the cases sit on either side of those
// limits. 90061 is 86400 + 3600 + 60 + 1, and its last second is dropped. The trailing space in
// the day texts is part of the expected result.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DurationText,
    ::testing::Values(TextCase{"Negative", -1, "", ""}, TextCase{"Zero", 0, "0 sec", "0 giây"},
                      TextCase{"Seconds59", 59, "59 sec", "59 giây"},
                      TextCase{"Minute", 60, "1 min 0 sec", "1 phút 0 giây"},
                      TextCase{"Minutes3599", 3599, "59 min 59 sec", "59 phút 59 giây"},
                      TextCase{"Hour", 3600, "1 : 0 : 0", "1 : 0 : 0"},
                      TextCase{"Hours86399", 86399, "23 : 59 : 59", "23 : 59 : 59"},
                      TextCase{"Day", 86400, "1 day 0 hour 0 min ", "1 ngày 0 giờ 0 phút "},
                      TextCase{"DayHourMin", 90061, "1 day 1 hour 1 min ", "1 ngày 1 giờ 1 phút "}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ArrayHelpers, GrowWithZeroAndDropTheLast) {
    EXPECT_EQ(ManagerGame::AddElement({}), (std::vector<int>{0}));
    EXPECT_EQ(ManagerGame::AddElement({5, 7}), (std::vector<int>{5, 7, 0}));
    EXPECT_EQ(ManagerGame::MinusElement({5, 7, 3}), (std::vector<int>{5, 7}));
    EXPECT_TRUE(ManagerGame::MinusElement({4}).empty());
}

class CloudTest : public test::FarmFixture {};

TEST_F(CloudTest, SpawnerAddsOneCloudEveryThreeSeconds) {
    Frames(1);
    const auto before = engine->FindAll<Cloud>().size();
    // The count is a net one: three new clouds in nine seconds, provided none leaves the scene
    // meanwhile.
    Seconds(9.0);
    EXPECT_EQ(engine->FindAll<Cloud>().size(), before + 3);
    for (auto* cloud : engine->FindAll<Cloud>()) {
        EXPECT_EQ(cloud->Object().Parent(), &ManagerGame::ins->Object());
        const float y = cloud->Object().Position().y;
        EXPECT_GE(y, ManagerGame::ins->minY);
        EXPECT_LE(y, ManagerGame::ins->maxY);
    }
}

TEST_F(CloudTest, CloudIsRemovedInTheFirstFramePastItsBound) {
    for (auto* name : {"CloudRight", "CloudLeft"}) {
        const bool right = std::string(name) == "CloudRight";
        auto* o = engine->Instantiate(name, nullptr, {right ? 40.9f : -39.9f, 0.f, 0.f});
        ASSERT_NE(o, nullptr);
        const Cloud& c = *o->GetComponent<Cloud>();
        // Copied by value because c refers into the component, which goes away with the cloud.
        const float minX = c.minX, maxX = c.maxX, step = c.speed * kFrame;
        auto ref = o->MakeRef();
        int frames = 0;
        // The object may be touched only while ref still holds. The frame limit ends the loop if
        // the cloud is never removed.
        while (ref && frames < 10000) {
            const float x = o->Position().x;
            Frames(1);
            ++frames;
            if (ref) {
                EXPECT_TRUE(right ? o->Position().x <= maxX : o->Position().x >= minX) << name;
            } else {
                // One more step from the last seen position must cross the bound, which rules out
                // a removal that comes too early.
                EXPECT_TRUE(right ? x + step > maxX : x - step < minX);
            }
        }
        EXPECT_FALSE(ref) << name;
    }
}

}  // namespace
}  // namespace farm
