/*
 * Draws small scenes through the headless backend and judges them by reading back pixels at points
 * worked out by hand. The fixture gives one camera and a 400 by 400 target where world (x, y)
 * lands on pixel (200 + 100x, 200 - 100y), and the probe coordinates in the tests follow from
 * that. A test places objects, calls Draw, reads pixels, and calls Draw again after a change,
 * since the probes see the last drawn image. Sort keys and particle snapshots are checked
 * directly, without pixels. The skeleton fixture adds a library service and a posed puppet to the
 * same setup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/FrameRenderer.h"
#include "engine/HeadlessBackend.h"
#include "engine/ParticleBurst.h"
#include "engine/SkeletonAnimator.h"
#include "engine/SkeletonLibrary.h"
#include "engine/SortingLayers.h"
#include "engine/SpriteRenderer.h"
#include "engine/WorldText.h"

namespace {

using eng::Color;
using eng::FillMethod;
using eng::SpriteRenderer;
using eng::Vec2;

const std::string kAssets = std::string(FH_TEST_DIR) + "/engine/fixtures";

// Compares colour channels and ignores alpha. The tolerance of 0.1 absorbs small rounding, while a
// half-covered edge pixel, red 0.5 over black, matches neither colour; that is why probes stay
// clear of edges.
bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.1f && std::fabs(a.g - b.g) < 0.1f && std::fabs(a.b - b.b) < 0.1f;
}

const Color kRed{1.f, 0.f, 0.f, 1.f};
const Color kGreen{0.f, 1.f, 0.f, 1.f};
const Color kBlue{0.f, 0.f, 1.f, 1.f};
const Color kBlack{0.f, 0.f, 0.f, 1.f};

// 400 × 400 px looking at the origin with 100 px per world unit.
class RenderTest : public ::testing::Test {
  protected:
    RenderTest() : backend(engine, kAssets, 400, 400) {
        auto* cam = engine.NewObject("camera")->AddComponent<eng::Camera>();
        // Half the visible height in world units: 400 px / (2 × 2) gives the 100 px per unit that
        // the probes rely on.
        cam->orthographicSize = 2.f;
        cam->background = kBlack;
    }
    // Returns the renderer so that a test can go on changing it between draws. Creation order
    // matters to callers, because on equal layer and order the later object is drawn on top.
    SpriteRenderer* Sprite(const std::string& art, Vec2 at, const std::string& layer = "Default",
                           int order = 0) {
        auto* o = engine.NewObject(art);
        o->SetPosition(at);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = art;
        sr->sortingLayer = layer;
        sr->order = order;
        return sr;
    }
    Color At(int x, int y) { return backend.ReadPixel(x, y); }

    // Declared before the backend, which is constructed with it; swapping the two would hand the
    // backend an engine that does not exist yet.
    eng::Engine engine;
    eng::HeadlessBackend backend;
};

TEST_F(RenderTest, CameraMapsWorldYUpToScreenYDown) {
    const auto* cam = engine.MainCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), 100.f);
    // x: 200 + 100 = 300; y: 200 - 100 = 100, as screen y grows downwards. The next line checks
    // that the inverse returns the same point.
    EXPECT_EQ(cam->WorldToScreen({1.f, 1.f}), (Vec2{300.f, 100.f}));
    EXPECT_EQ(cam->ScreenToWorld({300.f, 100.f}), (Vec2{1.f, 1.f}));
    Sprite("red", {1.f, 1.f});
    backend.Draw();
    EXPECT_TRUE(Near(At(300, 100), kRed));
    // World (-1, -1), the opposite corner, which would be red if both axes were flipped.
    EXPECT_TRUE(Near(At(100, 300), kBlack));
}

struct SortCase {
    const char* name;
    const char* redLayer;  // red is created first, blue second, at the same spot
    int redOrder;
    const char* blueLayer;
    int blueOrder;
    bool redOnTop;
};

class SortOrderTest : public RenderTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortOrderTest, TopmostSpriteCoversTheOther) {
    const SortCase& c = GetParam();
    Sprite("red", {0.f, 0.f}, c.redLayer, c.redOrder);
    // Shifted by 20 px, so the squares overlap in the middle but each keeps a strip of its own.
    // The two outer probes prove that both were drawn, and so that the middle one shows a real
    // covering.
    Sprite("blue", {0.2f, 0.f}, c.blueLayer, c.blueOrder);
    backend.Draw();
    EXPECT_TRUE(Near(At(215, 200), c.redOnTop ? kRed : kBlue));
    EXPECT_TRUE(Near(At(160, 200), kRed));   // red alone
    EXPECT_TRUE(Near(At(260, 200), kBlue));  // blue alone
}

// Since red is created first, it loses ties, and each row where it wins needs a higher layer or
// order. The unknown layer is pinned from both sides: order 1 lifts it over Default 0, yet order
// 50 does not lift it over Move. The lambda turns the row's name into the test name, so names must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Layers, SortOrderTest,
    ::testing::Values(SortCase{"HigherOrderWins", "Default", 5, "Default", 1, true},
                      SortCase{"LayerBeatsOrder", "Top", 0, "Default", 100, true},
                      SortCase{"GroundUnderDefault", "Ground", 100, "Default", -100, false},
                      SortCase{"MoveOverDefault", "Move", 0, "Default", 9, true},
                      SortCase{"TieGoesToLaterObject", "Default", 0, "Default", 0, false},
                      SortCase{"UnknownLayerIsDefault", "Nope", 1, "Default", 0, true},
                      SortCase{"UnknownLayerUnderMove", "Nope", 50, "Move", 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Covers four separate reasons not to draw: the visible flag, an inactive object, a destroyed one
// and zero alpha. Each has its own spot, so a failure message with the point tells which one
// broke.
TEST_F(RenderTest, HiddenInactiveAndDestroyedSpritesAreNotDrawn) {
    Sprite("red", {-1.f, 0.f})->visible = false;
    Sprite("red", {0.f, 0.f})->Object().SetActive(false);
    // No Step runs between this and Draw, so a destroyed object has to vanish from the very next
    // image.
    engine.Destroy(&Sprite("red", {1.f, 0.f})->Object());
    Sprite("blue", {0.f, 1.f})->color = {0.f, 0.f, 1.f, 0.f};
    backend.Draw();
    for (Vec2 p : {Vec2{100, 200}, Vec2{200, 200}, Vec2{300, 200}, Vec2{200, 100}})
        EXPECT_TRUE(Near(At(static_cast<int>(p.x), static_cast<int>(p.y)), kBlack)) << p.x << "," << p.y;
}

TEST_F(RenderTest, SortKeyOfUsesOwnRendererElseTopmostActiveDescendant) {
    EXPECT_EQ(eng::SortingLayerIndex("Ground"), 0);
    EXPECT_EQ(eng::SortingLayerIndex("Default"), 1);
    EXPECT_EQ(eng::SortingLayerIndex("Move"), 2);
    EXPECT_EQ(eng::SortingLayerIndex("Top"), 3);
    EXPECT_EQ(eng::SortingLayerIndex("whatever"), 1);

    auto* parent = engine.NewObject("parent");
    auto add = [&](eng::SceneObject* under, const char* layer, int order) {
        auto* o = engine.NewObject("child", under);
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sortingLayer = layer;
        sr->order = order;
        return o;
    };
    add(parent, "Default", 3);
    auto* hidden = add(parent, "Top", -1);
    hidden->SetActive(false);
    // The inner call returns the Ground child, which becomes the parent of the Default one. Order
    // 7 on Default must beat both order 3 on the same layer and order 50 on the lower Ground
    // layer.
    add(add(parent, "Ground", 50), "Default", 7);  // grandchild counts too

    auto key = eng::SortKeyOf(*parent);
    EXPECT_EQ(key.layer, 1);
    EXPECT_EQ(key.order, 7);
    // Layer and order are borrowed from the descendant, but the sequence stays the parent's own,
    // so ties are settled by when the parent was created.
    EXPECT_EQ(key.sequence, parent->Sequence());
    // Once active, the Top child wins with order -1 over order 7, because layers are compared
    // first.
    hidden->SetActive(true);
    key = eng::SortKeyOf(*parent);
    EXPECT_EQ(key.layer, 3);
    EXPECT_EQ(key.order, -1);

    // A null parent makes a root object. Its own renderer decides the key, even though the child
    // added next is on a higher layer with a higher order.
    auto* own = add(nullptr, "Move", 2);
    add(own, "Top", 9);
    key = eng::SortKeyOf(*own);
    EXPECT_EQ(key.layer, 2);
    EXPECT_EQ(key.order, 2);

    // With no renderer at all the key falls back to Default, order 0.
    key = eng::SortKeyOf(*engine.NewObject("bare"));
    EXPECT_EQ(key.layer, 1);
    EXPECT_EQ(key.order, 0);
}

TEST_F(RenderTest, NegativeXScaleMirrorsSpriteAndPivot) {
    // split.svg: 200 × 100, red left half, green right half, pivot bottom-left.
    auto* sr = Sprite("split", {0.f, 0.f});
    // The pivot sits at pixel (200, 200), so the art fills x 200 to 400 and y 100 to 200, with the
    // colours meeting at x 300.
    backend.Draw();
    EXPECT_TRUE(Near(At(250, 150), kRed));
    EXPECT_TRUE(Near(At(350, 150), kGreen));
    EXPECT_TRUE(Near(At(150, 150), kBlack));

    // Flipping happens around the pivot, not the middle of the art: the sprite now fills x 0 to
    // 200, with red still next to the pivot.
    sr->Object().SetLocalScale({-1.f, 1.f});
    backend.Draw();
    EXPECT_TRUE(Near(At(50, 150), kGreen));
    EXPECT_TRUE(Near(At(150, 150), kRed));
    EXPECT_TRUE(Near(At(250, 150), kBlack));
}

TEST_F(RenderTest, SizeOverrideAndParentScaleSetTheWorldSize) {
    auto* sr = Sprite("red", {0.f, 0.f});
    // Gives 200 × 50 px, x 100 to 300 and y 175 to 225. The first probe lies outside the art's
    // natural 100 px square and the second inside it, so both fail if the override is ignored.
    sr->sizeOverride = {2.f, 0.5f};
    backend.Draw();
    EXPECT_TRUE(Near(At(110, 200), kRed));
    EXPECT_TRUE(Near(At(200, 240), kBlack));

    auto* parent = engine.NewObject("parent");
    parent->SetLocalScale({0.5f, 0.5f});
    // The local scale stays 1, so the parent's 0.5 halves the drawn width to x 150 to 250: x 160
    // is still red, x 110 no longer.
    sr->Object().SetParent(parent);
    backend.Draw();
    EXPECT_TRUE(Near(At(160, 200), kRed));
    EXPECT_TRUE(Near(At(110, 200), kBlack));
}

struct FillCase {
    const char* name;
    FillMethod method;
    float amount;
    // Probes inside the 100 × 100 red square at the centre, each just off an axis so that none sits on a
    // fill edge: left, right, top, bottom, top-right, bottom-left, top-left; true where red must show.
    bool expected[7];
};

class FillTest : public RenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, ShowsOnlyTheFilledPart) {
    const FillCase& c = GetParam();
    auto* sr = Sprite("red", {0.f, 0.f});
    sr->fillMethod = c.method;
    sr->fillAmount = c.amount;
    backend.Draw();
    // The small offsets put each side probe in a definite quarter: left and bottom fall in the
    // bottom-left one, right and top in the top-right one. That is why the radial rows expect them
    // in pairs.
    const int probes[7][2] = {{170, 205}, {230, 195}, {205, 170}, {195, 230},
                              {235, 165}, {165, 235}, {165, 165}};
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(Near(At(probes[i][0], probes[i][1]), c.expected[i] ? kRed : kBlack)) << "probe " << i;
}

// Together the radial rows fix start and direction: a quarter shows top-right and three quarters
// leave out top-left, so the fill runs clockwise from the top.
INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    ::testing::Values(FillCase{"HorizontalFromLeft", FillMethod::Horizontal, 0.5f, {1, 0, 0, 1, 0, 1, 1}},
                      FillCase{"VerticalFromBottom", FillMethod::Vertical, 0.5f, {1, 0, 0, 1, 0, 1, 0}},
                      FillCase{
                          "RadialQuarterIsTopRight", FillMethod::Radial360, 0.25f, {0, 1, 1, 0, 1, 0, 0}},
                      FillCase{"RadialThreeQuarters", FillMethod::Radial360, 0.75f, {1, 1, 1, 1, 1, 1, 0}},
                      FillCase{"EmptyDrawsNothing", FillMethod::Horizontal, 0.f, {0, 0, 0, 0, 0, 0, 0}},
                      FillCase{"NoMethodIgnoresAmount", FillMethod::None, 0.1f, {1, 1, 1, 1, 1, 1, 1}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RenderTest, MissingArtDrawsMagentaPlaceholder) {
    Sprite("no_such_art", {0.f, 0.f});
    backend.Draw();
    // Checked after drawing, to show that the placeholder is not stored under the missing name.
    EXPECT_FALSE(backend.Renderer().Sprites().Has("no_such_art"));
    EXPECT_TRUE(Near(At(200, 200), Color{1.f, 0.f, 1.f, 1.f}));
}

TEST_F(RenderTest, WorldTextSortsWithSprites) {
    auto* label = engine.NewObject("label");
    auto* text = label->AddComponent<eng::WorldText>();
    text->text = "MMMM";
    text->height = 0.6f;
    text->color = kGreen;
    // Samples every second pixel of the 100 px square that the red sprite covers, 2500 points in
    // total. The lower bound of 50 used later asks for clear text without depending on exact glyph
    // shapes.
    auto greenPixels = [&] {
        int n = 0;
        for (int y = 150; y < 250; y += 2)
            for (int x = 150; x < 250; x += 2) n += Near(At(x, y), kGreen) ? 1 : 0;
        return n;
    };
    auto* sr = Sprite("red", {0.f, 0.f}, "Default", 1);
    backend.Draw();
    EXPECT_EQ(greenPixels(), 0);  // under the sprite
    sr->order = -1;
    backend.Draw();
    EXPECT_GT(greenPixels(), 50);
}

// Two bursts with equal settings must match exactly although one is made after the other, so no
// random state may carry over between them. They are updated by hand to the middle of their 1 s
// life.
TEST_F(RenderTest, ParticleBurstIsDeterministicAndEnds) {
    auto make = [&] {
        auto* pb = engine.NewObject("burst")->AddComponent<eng::ParticleBurst>();
        pb->count = 6;
        pb->lifetime = 1.f;
        pb->Play();
        pb->Update(0.5f);
        return pb;
    };
    auto* a = make();
    auto* b = make();
    const auto sa = a->Snapshot();
    const auto sb = b->Snapshot();
    ASSERT_EQ(sa.size(), 6u);
    ASSERT_EQ(sb.size(), 6u);
    for (std::size_t i = 0; i < sa.size(); ++i) {
        EXPECT_EQ(sa[i].world, sb[i].world);
        EXPECT_GT(sa[i].world.Length(), 0.1f);  // moved out
        EXPECT_LT(sa[i].scale, 1.f);            // shrunk
        EXPECT_LT(sa[i].alpha, 1.f);            // faded
    }
    // 0.5 + 0.6 = 1.1 s, past the lifetime of 1 s.
    a->Update(0.6f);
    EXPECT_FALSE(a->IsPlaying());
}

// The puppet's body (red, 1 × 0.6) centred on the origin, its arm (blue, 0.6 × 0.2) from x 0.3 to 0.9 in
// front of it.
class SkeletonRenderTest : public RenderTest {
  protected:
    SkeletonRenderTest() : library(kAssets + "/skeletons") {
        engine.SetService(&library);
        auto* o = engine.NewObject("puppet");
        // The body bone is 0.5 above the object's origin, so this offset brings the body to the
        // centre of the image.
        o->SetPosition({0.f, -0.5f});
        puppet = o->AddComponent<eng::SkeletonAnimator>();
        puppet->SetSkeleton("puppet");
    }
    bool Shows(int x, int y, Color c) { return Near(At(x, y), c); }

    eng::SkeletonLibrary library;
    eng::SkeletonAnimator* puppet = nullptr;
};

TEST_F(SkeletonRenderTest, PartsDrawBackToFrontInTheSkeletonsColour) {
    backend.Draw();
    // In pixels the body spans x 150 to 250 and y 170 to 230, the arm x 230 to 290 and y 190 to
    // 210. So x 240 is in both, x 280 is arm alone, and the two black probes lie just above the
    // body and beyond the arm's end.
    EXPECT_TRUE(Shows(180, 200, kRed));   // body alone
    EXPECT_TRUE(Shows(240, 200, kBlue));  // the arm covers the body
    EXPECT_TRUE(Shows(280, 200, kBlue));
    EXPECT_TRUE(Shows(200, 160, kBlack));
    EXPECT_TRUE(Shows(320, 200, kBlack));

    puppet->color = kBlue;  // multiplies: red art turns black, blue stays
    backend.Draw();
    EXPECT_TRUE(Shows(180, 200, kBlack));
    EXPECT_TRUE(Shows(280, 200, kBlue));

    // Deactivating the object must hide its parts as it hides a plain sprite.
    puppet->Object().SetActive(false);
    backend.Draw();
    EXPECT_TRUE(Shows(280, 200, kBlack));
}

TEST_F(SkeletonRenderTest, SortsAsOneSpriteAndMirrorsWithNegativeScale) {
    Sprite("red", {0.6f, 0.f});  // later, so it wins ties; covers x 0.1 .. 1.1
    puppet->order = 1;
    backend.Draw();
    EXPECT_TRUE(Shows(280, 200, kBlue));
    puppet->order = -1;
    backend.Draw();
    EXPECT_TRUE(Shows(280, 200, kRed));
    EXPECT_TRUE(Shows(240, 200, kRed));  // the whole skeleton is under the sprite, not just a part
    // The order is still -1 here, so the layer alone brings the puppet back on top.
    puppet->sortingLayer = "Top";
    backend.Draw();
    EXPECT_TRUE(Shows(280, 200, kBlue));
    EXPECT_EQ(eng::SortKeyOf(puppet->Object()).layer, eng::SortingLayerIndex("Top"));

    // The arm moves to x 110 to 170, and x 130 is clear of both body and sprite. The puppet is
    // still on Top, so a leftover arm at x 280 would show blue over the red.
    puppet->Object().SetLocalScale({-1.f, 1.f});
    backend.Draw();
    EXPECT_TRUE(Shows(130, 200, kBlue));  // the arm points left
    EXPECT_TRUE(Shows(280, 200, kRed));   // only the sprite is left there
}

TEST_F(SkeletonRenderTest, DrawsTheAnimatedPoseAndTheAnimationsSlots) {
    ASSERT_TRUE(puppet->SetAnimation("wave"));
    puppet->SetAnimationTime(0.75f);  // the arm held straight up
    backend.Draw();
    // The arm turns about its joint at pixel (230, 200) and reaches up to y 140, so this probe is
    // above the body's top edge at y 170.
    EXPECT_TRUE(Shows(230, 150, kBlue));
    EXPECT_TRUE(Shows(280, 200, kBlack));
    // The slot's place, in the middle of x 80 to 120 and y 60 to 100, is empty while an animation
    // that does not use it plays.
    EXPECT_TRUE(Shows(100, 80, kBlack));

    // "pop" shows a blue slot part on the marker bone at (-1, 1): x -1.2 .. -0.8, y 1 .. 1.4.
    ASSERT_TRUE(puppet->SetAnimation("pop"));
    backend.Draw();
    EXPECT_TRUE(Shows(100, 80, kBlue));
    // The arm is back in its rest place: the new animation does not inherit the raised pose from
    // "wave".
    EXPECT_TRUE(Shows(280, 200, kBlue));
}

}  // namespace
