#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/SkeletonTrack.h"

namespace eng {
namespace {

using Curve = SkeletonTrack::Curve;

// Keys at 1 s (10) and 3 s (30), then a last key at 4 s (0) reached linearly; the first key's curve varies.
SkeletonTrack Track(Curve first) {
    SkeletonTrack t;
    t.keys = {
        {1.f, {10.f, -10.f}, first}, {3.f, {30.f, -30.f}, Curve::Linear}, {4.f, {0.f, 0.f}, Curve::Linear}};
    return t;
}

struct SampleCase {
    const char* name;
    Curve curve;
    float time;
    float expected;
};

class TrackSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TrackSampleTest, ValueAtTime) {
    const SampleCase& c = GetParam();
    const Vec2 v = Track(c.curve).Sample(c.time);
    EXPECT_NEAR(v.x, c.expected, 1e-4f);
    EXPECT_NEAR(v.y, -c.expected, 1e-4f);  // both components follow the same curve
}

INSTANTIATE_TEST_SUITE_P(
    Curves, TrackSampleTest,
    ::testing::Values(SampleCase{"BeforeFirstKeyHoldsIt", Curve::Linear, 0.f, 10.f},
                      SampleCase{"AtFirstKey", Curve::Ease, 1.f, 10.f},
                      SampleCase{"LinearHalfway", Curve::Linear, 2.f, 20.f},
                      SampleCase{"LinearQuarter", Curve::Linear, 1.5f, 15.f},
                      // Smooth in and out: slow near the keys, the same halfway.
                      SampleCase{"EaseQuarter", Curve::Ease, 1.5f, 10.f + 20.f * 0.15625f},
                      SampleCase{"EaseHalfway", Curve::Ease, 2.f, 20.f},
                      SampleCase{"EaseThreeQuarters", Curve::Ease, 2.5f, 10.f + 20.f * 0.84375f},
                      SampleCase{"StepHoldsUntilNextKey", Curve::Step, 2.99f, 10.f},
                      SampleCase{"StepReachesNextKeyOnTime", Curve::Step, 3.f, 30.f},
                      SampleCase{"NextSegmentUsesItsOwnCurve", Curve::Step, 3.5f, 15.f},
                      SampleCase{"AtLastKey", Curve::Linear, 4.f, 0.f},
                      SampleCase{"AfterLastKeyHoldsIt", Curve::Linear, 9.f, 0.f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SkeletonTrackTest, RememberedCursorGivesTheSameValuesForwardAndAfterAWrap) {
    const SkeletonTrack t = Track(Curve::Ease);
    std::uint32_t cursor = 0;
    // Forward across every key, then back to the start as a loop wraps, then a jump past the end.
    for (float time : {0.f, 0.5f, 1.2f, 2.9f, 3.f, 3.7f, 4.f, 0.2f, 1.9f, 3.3f, 8.f, 1.f}) {
        EXPECT_EQ(t.Sample(time, cursor), t.Sample(time)) << time;
        EXPECT_LT(cursor, t.keys.size());
    }
}

TEST(SkeletonTrackTest, EqualKeyTimesJumpAndASingleKeyHolds) {
    SkeletonTrack jump;
    jump.keys = {{0.f, {0.f, 0.f}, Curve::Linear},
                 {1.f, {5.f, 0.f}, Curve::Linear},
                 {1.f, {50.f, 0.f}, Curve::Linear}};
    EXPECT_FLOAT_EQ(jump.Sample(0.5f).x, 2.5f);
    EXPECT_FLOAT_EQ(jump.Sample(1.f).x, 50.f);
    SkeletonTrack single;
    single.keys = {{0.3f, {7.f, 8.f}, Curve::Ease}};
    EXPECT_EQ(single.Sample(0.f), (Vec2{7.f, 8.f}));
    EXPECT_EQ(single.Sample(2.f), (Vec2{7.f, 8.f}));
}

}  // namespace
}  // namespace eng
