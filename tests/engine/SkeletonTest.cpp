/*
 * Checks that faulty skeleton JSON is refused with an exact message, that a fixture file loads
 * into the expected bones, parts and draw lists, and that a library shares one loaded skeleton
 * between animators. The fault table sends inline JSON through a helper that turns the thrown
 * error into text, so whole messages can be compared. The other tests read a fixture folder, and
 * the order of bones and parts in puppet.json is part of what they assert. An animator finds
 * skeletons by name through the library registered with its engine.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Skeleton.h"
#include "engine/SkeletonAnimator.h"
#include "engine/SkeletonError.h"
#include "engine/SkeletonLibrary.h"

namespace eng {
namespace {

// Also part of the expected "file not found" text below, so the library must join folder and file
// name with a single slash.
const std::string kSkeletons = std::string(FH_TEST_DIR) + "/engine/fixtures/skeletons";

// Returns the fault's text, or a sentence that matches no expected message, so a case that parses
// fails with a readable difference. Exceptions of another type pass through and fail the test by
// themselves.
std::string ParseFault(const std::string& text) {
    try {
        Skeleton::Parse(text, "broken.json");
    } catch (const SkeletonError& e) {
        return e.what();
    }
    return "parsed without a fault";
}

// Plain pointers suffice because the cases hold string literals, which live as long as the
// program. The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct FaultCase {
    const char* name;
    const char* text;
    const char* message;  // the whole message: file, entry, fault
};

class SkeletonFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SkeletonFaultTest, NamesTheFileTheEntryAndTheFault) {
    EXPECT_EQ(ParseFault(GetParam().text), GetParam().message);
}

// One bone "body" with a part, then whatever the case adds.
#define BODY R"({"name": "body", "part": {"sprite": "red", "width": 1, "height": 1}})"

INSTANTIATE_TEST_SUITE_P(
    Loader, SkeletonFaultTest,
    ::testing::Values(
        FaultCase{"BadJson", "{\"bones\": [\n" BODY ",\n]}",
                  "broken.json: malformed JSON at line 3: syntax error while parsing value - unexpected ']'; "
                  "expected '[', '{', or a literal"},
        FaultCase{"MissingBones", R"({"animations": {}})", "broken.json: bones: missing"},
        FaultCase{"UnknownParent", R"({"bones": [)" BODY R"(, {"name": "head", "parent": "bdy"}]})",
                  "broken.json: bones[1].parent: unknown bone 'bdy' (a parent comes before its children)"},
        FaultCase{"ParentAfterChild", R"({"bones": [{"name": "head", "parent": "body"}, )" BODY "]}",
                  "broken.json: bones[0].parent: unknown bone 'body' (a parent comes before its children)"},
        FaultCase{"BoneNamedTwice", R"({"bones": [)" BODY ", " BODY "]}",
                  "broken.json: bones[1].name: bone 'body' is named twice"},
        FaultCase{"MissingSprite", R"({"bones": [{"name": "body", "part": {"width": 1, "height": 1}}]})",
                  "broken.json: bones[0].part.sprite: missing"},
        FaultCase{"ZeroWidth",
                  R"({"bones": [{"name": "b", "part": {"sprite": "s", "width": 0, "height": 1}}]})",
                  "broken.json: bones[0].part.width: must be above 0, found 0"},
        FaultCase{
            "UnknownCurve",
            R"({"bones": [)" BODY R"(], "animations": {"an": {"duration": 1, "bones": {"body": {"rotate": [
                     {"time": 0, "value": 0, "curve": "bounce"}]}}}}})",
            "broken.json: animations.an.bones.body.rotate[0].curve: unknown curve 'bounce' (linear, ease "
            "or step)"},
        FaultCase{
            "KeysOutOfOrder",
            R"({"bones": [)" BODY R"(], "animations": {"doi": {"duration": 1, "bones": {"body": {"scale": [
                     {"time": 0.6, "x": 1, "y": 1}, {"time": 0.2, "x": 2, "y": 2}]}}}}})",
            "broken.json: animations.doi.bones.body.scale[1].time: key time 0.2 comes before the previous "
            "key's 0.6 (keys are sorted by time)"},
        FaultCase{
            "KeyPastTheEnd",
            R"({"bones": [)" BODY R"(], "animations": {"lo": {"duration": 1, "bones": {"body": {"translate": [
                     {"time": 1.5, "x": 0, "y": 0}]}}}}})",
            "broken.json: animations.lo.bones.body.translate[0].time: key time 1.5 is outside the animation "
            "(0..1)"},
        FaultCase{"MissingKeyValue",
                  R"({"bones": [)" BODY
                  R"(], "animations": {"an": {"duration": 1, "bones": {"body": {"translate": [
                     {"time": 0, "x": 0}]}}}}})",
                  "broken.json: animations.an.bones.body.translate[0].y: missing"},
        FaultCase{"UnknownChannel",
                  R"({"bones": [)" BODY
                  R"(], "animations": {"an": {"duration": 1, "bones": {"body": {"rotation": [
                     {"time": 0, "value": 0}]}}}}})",
                  "broken.json: animations.an.bones.body.rotation: unknown channel 'rotation' (rotate, "
                  "translate or "
                  "scale)"},
        FaultCase{"AnimatesUnknownBone",
                  R"({"bones": [)" BODY R"(], "animations": {"an": {"duration": 1, "bones": {"head": {}}}}})",
                  "broken.json: animations.an.bones.head: unknown bone 'head'"},
        FaultCase{"NoDuration", R"({"bones": [)" BODY R"(], "animations": {"an": {"bones": {}}}})",
                  "broken.json: animations.an.duration: missing"},
        FaultCase{"SlotOfUnknownAnimation", R"({"bones": [)" BODY R"(], "slots": {"lo": []}})",
                  "broken.json: slots.lo: unknown animation 'lo'"},
        FaultCase{"SlotOnUnknownBone",
                  R"({"bones": [)" BODY
                  R"(], "animations": {"lo": {"duration": 1, "bones": {}}}, "slots": {"lo": [
                     {"bone": "bubble", "sprite": "egg", "width": 1, "height": 1}]}})",
                  "broken.json: slots.lo[0].bone: unknown bone 'bubble'"},
        FaultCase{"WrongType", R"({"bones": [{"name": "body", "x": "left"}]})",
                  "broken.json: bones[0].x: expected a number, found a string"}),
    [](const auto& p) { return std::string(p.param.name); });

#undef BODY

TEST(SkeletonTest, ReadsBonesPartsAndDrawListsOfTheFixture) {
    const Skeleton s = Skeleton::Load(kSkeletons + "/puppet.json");
    EXPECT_EQ(s.Name(), "puppet");
    // Stops the test here on a wrong count, since the next lines index into the list.
    ASSERT_EQ(s.Bones().size(), 3u);
    // Parents are indices into Bones(), with -1 for a root.
    EXPECT_EQ(s.Bones()[0].parent, -1);
    EXPECT_EQ(s.Bones()[1].parent, 0);
    EXPECT_EQ(s.Bones()[1].position, (Vec2{0.3f, 0.f}));
    // Rest: body (drawOrder 1) behind arm (2); the slot part of "pop" (0) only while it plays, at the back.
    ASSERT_EQ(s.Parts().size(), 3u);
    // Draw lists hold indices into Parts(), ordered back to front.
    EXPECT_EQ(s.RestDrawList(), (std::vector<int>{0, 1}));
    // FindAnimation gives a signed index and -1 for an unknown name, so the fixture must contain
    // "pop" for the cast to yield a usable index.
    const auto& pop = s.Animations()[static_cast<std::size_t>(s.FindAnimation("pop"))];
    EXPECT_EQ(pop.drawList, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(s.Parts()[2].bone, s.FindBone("marker"));
    EXPECT_EQ(s.Parts()[2].pivot, (Vec2{0.5f, 0.f}));
    const auto& raise = s.Animations()[static_cast<std::size_t>(s.FindAnimation("raise"))];
    EXPECT_FALSE(raise.loop);
    // An animation that brings no slot parts draws exactly the rest list.
    EXPECT_EQ(raise.drawList, s.RestDrawList());
    EXPECT_EQ(s.MaxTrackCount(), 2u);  // "bob" keys body and arm
    EXPECT_EQ(s.FindAnimation("nope"), -1);
}

TEST(SkeletonLibraryTest, LoadsEachFileOnceAndSharesIt) {
    // Declared before the engine, so it is destroyed after the engine that holds a pointer to it.
    SkeletonLibrary library(kSkeletons);
    library.LoadAll();
    EXPECT_EQ(library.Count(), 1u);
    Engine engine;
    engine.SetService(&library);
    auto* a = engine.NewObject("a")->AddComponent<SkeletonAnimator>();
    auto* b = engine.NewObject("b")->AddComponent<SkeletonAnimator>();
    a->SetSkeleton("puppet");
    b->SetSkeleton("puppet");
    // Without this check two null skeletons would pass the comparison below.
    EXPECT_NE(a->GetSkeleton(), nullptr);
    EXPECT_EQ(a->GetSkeleton(), b->GetSkeleton());
    // Both requests were served from what LoadAll had read, so the count has not grown.
    EXPECT_EQ(library.Count(), 1u);

    try {
        a->SetSkeleton("animal_yak");
        // Reached only if nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE() << "an unknown skeleton was accepted";
    } catch (const SkeletonError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "animal_yak.json: file not found (" + kSkeletons + "/animal_yak.json)");
    }
}

TEST(SkeletonLibraryTest, MissingFolderHoldsNothingAndNoLibraryIsAnError) {
    SkeletonLibrary library(kSkeletons + "/none");
    // A folder that does not exist is no error here: the library just stays empty.
    library.LoadAll();
    EXPECT_EQ(library.Count(), 0u);
    Engine engine;
    // This engine is given no library, and the animator must report that by throwing instead of
    // keeping an empty skeleton.
    auto* a = engine.NewObject("a")->AddComponent<SkeletonAnimator>();
    EXPECT_THROW(a->SetSkeleton("puppet"), SkeletonError);
}

}  // namespace
}  // namespace eng
