#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HeadlessBackend.h"
#include "engine/SpriteComposite.h"
#include "engine/SpriteRenderer.h"

namespace {

using eng::SpriteComposite;
using eng::Vec2;

const std::string kAssets = std::string(FH_TEST_DIR) + "/engine/fixtures";

// Overlapping parts, one translucent with soft edges and one mirrored, so blending and mirroring show.
// Every place here falls on whole pixels, where separate sprites have one right answer.
const std::vector<SpriteComposite::Part> kParts = {
    {"red", {0.f, 0.f}},
    {"glass", {0.25f, 0.25f}},
    {"split", {-0.5f, -0.25f}, true},
    {"glass", {-0.25f, 0.f}},
};

struct Place {
    const char* name;
    Vec2 at;
};

class SpriteCompositeTest : public ::testing::TestWithParam<Place> {
  protected:
    // 400 × 400 px, 100 px per world unit: art draws at its own size.
    SpriteCompositeTest() : backend(engine, kAssets, 400, 400) {
        auto* cam = engine.NewObject("camera")->AddComponent<eng::Camera>();
        cam->orthographicSize = 2.f;
        cam->background = {0.2f, 0.5f, 0.3f, 1.f};
    }
    std::vector<eng::Color> Frame() {
        backend.Draw();
        std::vector<eng::Color> out;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) out.push_back(backend.ReadPixel(x, y));
        return out;
    }

    eng::Engine engine;
    eng::HeadlessBackend backend;
};

// A composed sprite draws what its parts drew as sprites of their own, pixel for pixel, wherever it stands
// (wholly on screen or cut by the screen's edges).
TEST_P(SpriteCompositeTest, DrawsAsItsPartsDidEachOnItsOwn) {
    const Vec2 origin = GetParam().at;
    std::vector<eng::SceneObject*> separate;
    int order = 0;
    for (const auto& p : kParts) {
        auto* o = engine.NewObject(p.sprite);
        o->SetPosition(origin + p.at);
        if (p.mirrored)
            o->SetLocalScale({-1.f, 1.f});
        auto* sr = o->AddComponent<eng::SpriteRenderer>();
        sr->sprite = p.sprite;
        sr->order = order++;
        separate.push_back(o);
    }
    const auto want = Frame();
    for (auto* o : separate) o->SetActive(false);
    auto* o = engine.NewObject("composite");
    o->SetPosition(origin);
    o->AddComponent<eng::SpriteRenderer>()->sprite = SpriteComposite::Define(kParts);
    const auto got = Frame();
    int drawn = 0, differ = 0;
    float worst = 0.f;
    const eng::Color bg = backend.ReadPixel(0, 399);
    for (std::size_t i = 0; i < want.size(); ++i) {
        drawn += std::fabs(want[i].r - bg.r) + std::fabs(want[i].b - bg.b) > 0.05f ? 1 : 0;
        const float d = std::max({std::fabs(want[i].r - got[i].r), std::fabs(want[i].g - got[i].g),
                                  std::fabs(want[i].b - got[i].b)});
        worst = std::max(worst, d);
        // A few steps of rounding apart at most: the blitter's blending rounds a little differently.
        differ += d > 3.5f / 255.f ? 1 : 0;
    }
    EXPECT_GT(drawn, 5000);
    EXPECT_EQ(differ, 0) << "worst " << worst * 255.f << "/255";
}

INSTANTIATE_TEST_SUITE_P(Places, SpriteCompositeTest,
                         ::testing::Values(Place{"OnScreen", {0.25f, 0.f}},
                                           Place{"AcrossTheLeftEdge", {-1.75f, 0.25f}},
                                           Place{"AcrossTheTopRightCorner", {1.75f, 1.75f}},
                                           Place{"MirroredPartAcrossTheLeftEdge", {-0.75f, -1.f}}),
                         [](const auto& place) { return std::string(place.param.name); });

TEST(SpriteCompositeNames, TheSamePartsGiveTheSameNameAndOthersAnother) {
    const std::string a = SpriteComposite::Define(kParts);
    EXPECT_EQ(SpriteComposite::Define(kParts), a);
    auto moved = kParts;
    moved[1].at.x += 0.01f;
    EXPECT_NE(SpriteComposite::Define(moved), a);
    ASSERT_NE(SpriteComposite::Find(a), nullptr);
    EXPECT_EQ(*SpriteComposite::Find(a), kParts);
    EXPECT_EQ(SpriteComposite::Find("red"), nullptr);
}

}  // namespace
