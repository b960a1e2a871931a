/*
 * Tests the skeleton animator's pose, clock and naming rules by numbers rather than pixels. The
 * fixture registers a skeleton library with the engine, and each test then makes a puppet, picks
 * an animation by name and moves its time by Update, SetAnimationTime or an engine Step. Bone
 * transforms are read in the skeleton's own space, part transforms in world space after object and
 * parent placement. Exact comparisons are kept for values that must be reproduced or held
 * unchanged, with a small tolerance for computed ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/AllocationCounter.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/SkeletonAnimator.h"
#include "engine/SkeletonLibrary.h"

namespace eng {
namespace {

constexpr float kDt = 1.f / 60.f;
const std::string kSkeletons = std::string(FH_TEST_DIR) + "/engine/fixtures/skeletons";

void ExpectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

// The puppet: body at (0, 0.5) with a red part, its arm at (0.3, 0) on it with a blue part, a bare marker.
class SkeletonAnimatorTest : public ::testing::Test {
  protected:
    SkeletonAnimatorTest() : library(kSkeletons) { engine.SetService(&library); }
    SkeletonAnimator* Puppet(Vec3 at = {}) {
        SceneObject* o = engine.NewObject("puppet");
        o->SetPosition(at);
        auto* a = o->AddComponent<SkeletonAnimator>();
        a->SetSkeleton("puppet");
        return a;
    }
    // Bone indexes in the puppet skeleton. Loops that run to 3 also take in the third bone.
    static constexpr int kBody = 0;
    static constexpr int kArm = 1;

    // Declared before the engine, which is given a pointer to it, so that it is destroyed after
    // the engine.
    SkeletonLibrary library;
    Engine engine;
};

TEST_F(SkeletonAnimatorTest, ParentRotationAndScaleCarryTheChildren) {
    SkeletonAnimator* a = Puppet();
    EXPECT_EQ(a->AnimationName(), "");
    // Body (0, 0.5) plus arm offset (0.3, 0).
    ExpectNear(a->BoneTransform(kArm).Origin(), {0.3f, 0.5f});  // rest pose before any animation

    // "raise" turns the body a quarter counter-clockwise: the arm swings from its right to above it.
    ASSERT_TRUE(a->SetAnimation("raise"));
    // No Update comes in between: choosing an animation must give its pose at once. A quarter turn
    // takes the arm's offset (0.3, 0) to (0, 0.3), hence 0.8; its far end is 0.9 along the same
    // line, hence 1.4.
    ExpectNear(a->BoneTransform(kBody).Origin(), {0.f, 0.5f});
    ExpectNear(a->BoneTransform(kArm).Origin(), {0.f, 0.8f});
    ExpectNear(a->BoneTransform(kArm).Apply({0.6f, 0.f}), {0.f, 1.4f});  // the arm's far end

    // "bob" at its middle lifts the body by 0.2 and squashes it to 1.2 × 0.8: the arm follows both.
    ASSERT_TRUE(a->SetAnimation("bob"));
    a->SetAnimationTime(0.4f);
    ExpectNear(a->BoneTransform(kBody).Origin(), {0.f, 0.7f});
    // The body's x scale stretches the offset: 0.3 × 1.2 = 0.36. The y squash does not show here
    // because the offset has no y part.
    ExpectNear(a->BoneTransform(kArm).Origin(), {0.36f, 0.7f});
    EXPECT_NEAR(a->BoneTransform(kBody).Determinant(), 1.2f * 0.8f, 1e-5f);
}

TEST_F(SkeletonAnimatorTest, ObjectPlacementAndNegativeScaleMirrorTheParts) {
    SkeletonAnimator* a = Puppet({2.f, 1.f, 0.f});
    const int armPart = 1;
    ExpectNear(a->PartToWorld(armPart).Origin(), {2.3f, 1.5f});
    EXPECT_GT(a->PartToWorld(armPart).Determinant(), 0.f);

    a->Object().SetLocalScale({-0.5f, 0.5f});
    // The scale applies to the pose before the object's position is added: x is 2 - 0.5 × 0.3 and
    // y is 1 + 0.5 × 0.5.
    ExpectNear(a->PartToWorld(armPart).Origin(), {2.f - 0.15f, 1.25f});
    ExpectNear(a->PartToWorld(armPart).Apply({0.6f, 0.f}), {2.f - 0.45f, 1.25f});  // points left now
    // A negative determinant marks a mirrored transform, which a half-turn rotation would not
    // give.
    EXPECT_LT(a->PartToWorld(armPart).Determinant(), 0.f);

    // Mirrored through a parent's scale too.
    SceneObject* parent = engine.NewObject("pen");
    parent->SetLocalScale({-1.f, 1.f});
    a->Object().SetParent(parent);
    // Local scale and position are set after the reparenting, so the expected numbers start from
    // known local values. The arm's end is at 1 + 0.9 = 1.9 inside the parent, and the parent's
    // flip makes it -1.9.
    a->Object().SetLocalScale({1.f, 1.f});
    a->Object().SetLocalPosition({1.f, 0.f, 0.f});
    ExpectNear(a->PartToWorld(armPart).Apply({0.6f, 0.f}), {-1.f - 0.9f, 0.5f});
}

TEST_F(SkeletonAnimatorTest, SetAnimationByNameKeepsTheCurrentOneForUnknownNames) {
    SkeletonAnimator* a = Puppet();
    std::vector<std::string> reports;
    a->onUnknownAnimation = [&reports](const std::string& m) { reports.push_back(m); };

    ASSERT_TRUE(a->SetAnimation("wave"));
    for (int i = 0; i < 15; ++i) a->Update(kDt);
    // 15 steps of 1/60 s. The arm reaches 90° at 0.5 s, so it is at 45° here, and b holds the sine
    // of that angle.
    EXPECT_NEAR(a->AnimationTime(), 0.25f, 1e-5f);
    EXPECT_NEAR(a->BoneTransform(kArm).b, std::sin(45.f * 3.14159265f / 180.f), 1e-5f);

    EXPECT_TRUE(a->SetAnimation("wave"));  // the one playing goes on
    EXPECT_NEAR(a->AnimationTime(), 0.25f, 1e-5f);

    EXPECT_FALSE(a->SetAnimation("run"));
    EXPECT_FALSE(a->SetAnimation("run"));
    EXPECT_FALSE(a->SetAnimation(""));
    EXPECT_EQ(a->AnimationName(), "wave");
    EXPECT_NEAR(a->AnimationTime(), 0.25f, 1e-5f);
    // Three failed calls but two reports: the repeated "run" is reported once, so a caller that
    // asks each frame does not flood the log.
    EXPECT_EQ(reports, (std::vector<std::string>{"skeleton 'puppet' has no animation 'run'",
                                                 "skeleton 'puppet' has no animation ''"}));

    EXPECT_TRUE(a->SetAnimation("pop"));  // another one starts from its beginning
    EXPECT_EQ(a->AnimationName(), "pop");
    EXPECT_EQ(a->AnimationTime(), 0.f);

    // Without a skeleton no name can be found; the message then identifies the object by its name
    // instead.
    auto* bare = engine.NewObject("bare")->AddComponent<SkeletonAnimator>();
    bare->onUnknownAnimation = [&reports](const std::string& m) { reports.push_back(m); };
    EXPECT_FALSE(bare->SetAnimation("wave"));
    EXPECT_EQ(bare->AnimationName(), "");
    EXPECT_EQ(reports.back(), "no skeleton to play animation 'wave' on (bare)");
}

TEST_F(SkeletonAnimatorTest, LoopsWrapAndOthersHoldTheirEnd) {
    SkeletonAnimator* a = Puppet();
    a->SetAnimation("wave");  // 1 s: the arm turns to 90° by 0.5 s, holds, and is back at 0° as it wraps
    a->Update(0.75f);
    EXPECT_NEAR(a->BoneTransform(kArm).b, 1.f, 1e-5f);
    a->Update(0.5f);
    // 0.75 + 0.5 = 1.25, which wraps to 0.25 in a 1 s loop.
    EXPECT_NEAR(a->AnimationTime(), 0.25f, 1e-5f);
    EXPECT_NEAR(a->BoneTransform(kArm).b, std::sin(45.f * 3.14159265f / 180.f), 1e-5f);
    a->Update(3.25f);  // several loops in one step
    // 0.25 + 3.25 = 3.5, so three whole loops drop out in a single step. The looser tolerance
    // allows for the rounding of the larger sum.
    EXPECT_NEAR(a->AnimationTime(), 0.5f, 1e-4f);

    a->SetAnimation("raise");
    a->Update(0.7f);
    a->Update(0.7f);
    // 1.4 s were played, but the time stops at exactly the end and the last pose stays.
    EXPECT_EQ(a->AnimationTime(), 1.f);
    ExpectNear(a->BoneTransform(kArm).Origin(), {0.f, 0.8f});
}

TEST_F(SkeletonAnimatorTest, RunsOnTheGameClockAndStopsWithItsObject) {
    SkeletonAnimator* a = Puppet();
    a->SetAnimation("bob");
    for (int i = 0; i < 6; ++i) engine.Step(kDt);
    EXPECT_NEAR(a->AnimationTime(), 0.1f, 1e-5f);

    engine.SetTimeScale(2.f);
    engine.Step(kDt);
    // The animator sees the scaled step, so one engine step at double speed adds 2/60 s.
    EXPECT_NEAR(a->AnimationTime(), 0.1f + 2.f * kDt, 1e-5f);
    engine.SetTimeScale(1.f);

    const float held = a->AnimationTime();
    a->Object().SetActive(false);
    for (int i = 0; i < 10; ++i) engine.Step(kDt);
    EXPECT_EQ(a->AnimationTime(), held);
    a->Object().SetActive(true);
    a->enabled = false;
    engine.Step(kDt);
    EXPECT_EQ(a->AnimationTime(), held);
    a->enabled = true;
    engine.Step(kDt);
    // One step's worth only: the time spent inactive or disabled is not caught up.
    EXPECT_NEAR(a->AnimationTime(), held + kDt, 1e-5f);
}

// Part transforms of every bone, after each step of a run that switches animations on the way.
std::vector<Affine2> PosesOfARun(const std::vector<float>& steps) {
    SkeletonLibrary library(kSkeletons);
    Engine engine;
    engine.SetService(&library);
    auto* a = engine.NewObject("puppet")->AddComponent<SkeletonAnimator>();
    a->SetSkeleton("puppet");
    a->SetAnimation("bob");
    std::vector<Affine2> out;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i == steps.size() / 2)
            a->SetAnimation("wave");
        engine.Step(steps[i]);
        for (int b = 0; b < 3; ++b) out.push_back(a->BoneTransform(b));
    }
    return out;
}

TEST_F(SkeletonAnimatorTest, SameStepsGiveIdenticalPosesAndMatchAFreshEvaluation) {
    std::vector<float> steps;
    // Every seventh step is twice as long, so the run also covers uneven frame times.
    for (int i = 0; i < 240; ++i) steps.push_back(i % 7 == 3 ? 2.f * kDt : kDt);
    EXPECT_EQ(PosesOfARun(steps), PosesOfARun(steps));

    // The searched-from-the-last-key pose is the one a fresh animator finds at the same time.
    SkeletonAnimator* played = Puppet();
    SkeletonAnimator* fresh = Puppet();
    played->SetAnimation("bob");
    fresh->SetAnimation("bob");
    for (float dt : steps) {
        played->Update(dt);
        fresh->SetAnimationTime(played->AnimationTime());
        // Exact equality: playing forward step by step must give the same pose as jumping straight
        // to that time, with no drift.
        for (int b = 0; b < 3; ++b) ASSERT_EQ(played->BoneTransform(b), fresh->BoneTransform(b));
    }
}

TEST_F(SkeletonAnimatorTest, PlayingAllocatesNothing) {
    SkeletonAnimator* a = Puppet();
    a->SetAnimation("bob");
    float seen = 0.f;
    // Read after the puppet exists and its first animation is chosen, so setup may allocate. Both
    // later switches fall inside the measured stretch and must be free of allocations too.
    const std::size_t before = farm::AllocationsOnThisThread();
    for (int i = 0; i < 300; ++i) {
        a->Update(kDt);
        if (i == 100)
            a->SetAnimation("wave");
        if (i == 200)
            a->SetAnimation("pop");
        // Sums the results so that the draw list and transforms are really used on each pass; the
        // check after the loop confirms there was something to draw.
        seen += static_cast<float>(a->DrawList().size()) + a->PartToWorld(1).tx;
    }
    EXPECT_EQ(farm::AllocationsOnThisThread(), before);
    EXPECT_GT(seen, 0.f);
}

}  // namespace
}  // namespace eng
