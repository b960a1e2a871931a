#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/FrameRenderer.h"
#include "engine/HeadlessBackend.h"
#include "engine/SpriteRenderer.h"
#include "engine/WorldText.h"

namespace {

using eng::SceneObject;
using eng::Vec2;

const std::string kAssets = std::string(FH_TEST_DIR) + "/engine/fixtures";

// A drawn quad's box on screen: what a frame shows, whatever raster it was copied from (a raster
// mirrored ahead or the copy mirroring it depends on what the cache made in between).
using Placed = std::tuple<float, float, float, float>;

// The renderer passes over unchanged subtrees it found off screen. Against a walk of the whole scene,
// frame after frame of random changes: a change that reports nothing to the renderer (or a stale
// extent kept over a move of a parent, a switch, a new child or component) shows as a quad the full
// walk draws and the kept extents miss.
TEST(DrawExtentTest, PassingOverUnchangedPartsDrawsWhatAWalkOfTheWholeSceneDraws) {
    eng::Engine engine;
    eng::HeadlessBackend backend(engine, kAssets, 320, 240);
    std::vector<eng::FrameRenderer::DrawnQuad> quads;
    backend.Renderer().recording = &quads;
    auto* camera = engine.NewObject("camera")->AddComponent<eng::Camera>();
    camera->orthographicSize = 2.f;

    std::mt19937 random(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const std::vector<std::string> arts = {"ramp", "red", ""};
    // Weak references: destroyed objects are freed at the end of their step.
    std::vector<eng::Ref<SceneObject>> objects;
    std::vector<eng::Ref<eng::SpriteRenderer>> sprites;
    auto addSprite = [&](SceneObject& o, const std::string& art) {
        auto* sr = o.AddComponent<eng::SpriteRenderer>();
        sr->sprite = art;
        sprites.push_back(sr->RefTo(sr));
    };
    auto addObject = [&]() {
        SceneObject* parent =
            objects.empty() || random() % 3 == 0 ? nullptr : objects[pick(objects.size())].get();
        SceneObject* o = engine.NewObject("o", parent && !parent->IsDestroyed() ? parent : nullptr);
        o->SetLocalPosition({uniform(-9.f, 9.f), uniform(-7.f, 7.f), 0.f});
        objects.push_back(o->MakeRef());
        if (random() % 4 != 0)
            addSprite(*o, arts[pick(arts.size())]);
    };
    for (int i = 0; i < 80; ++i) addObject();

    auto frame = [&](bool passOver) {
        backend.Renderer().passOverUnchanged = passOver;
        quads.clear();
        backend.Draw();
        std::vector<Placed> placed;
        for (const auto& q : quads) placed.emplace_back(q.x, q.y, q.w, q.h);
        std::sort(placed.begin(), placed.end());
        return placed;
    };
    std::size_t passedOver = 0;
    std::size_t drewSome = 0;
    for (int step = 0; step < 600; ++step) {
        for (int change = 0; change < 3; ++change) {
            SceneObject* o = objects[pick(objects.size())].get();
            eng::SpriteRenderer* sr = sprites[pick(sprites.size())].get();
            if (!o || o->IsDestroyed())
                o = nullptr;
            if (sr && sr->Object().IsDestroyed())
                sr = nullptr;
            auto live = [](SceneObject* x) { return x != nullptr; };
            switch (random() % 11) {
                case 0:
                    if (live(o))
                        o->SetPosition({uniform(-9.f, 9.f), uniform(-7.f, 7.f), 0.f});
                    break;
                case 1:
                    if (live(o))
                        o->SetLocalScale({uniform(-2.f, 2.f), uniform(0.3f, 2.f)});
                    break;
                case 2:
                    if (live(o))
                        o->SetActive(!o->ActiveSelf());
                    break;
                case 3: {
                    SceneObject* parent = objects[pick(objects.size())].get();
                    bool descendant = false;
                    for (SceneObject* a = parent; a; a = a->Parent()) descendant = descendant || a == o;
                    if (live(o) && parent && !parent->IsDestroyed() && !descendant)
                        o->SetParent(random() % 4 == 0 ? nullptr : parent);
                    break;
                }
                case 4:
                    if (sr)
                        sr->sprite = arts[pick(arts.size())];
                    break;
                case 5:
                    if (sr)
                        sr->sizeOverride =
                            random() % 2 ? Vec2{} : Vec2{uniform(0.1f, 6.f), uniform(0.1f, 6.f)};
                    break;
                case 6:
                    if (sr)
                        sr->visible = !sr->visible;
                    break;
                case 7:
                    if (sr)
                        sr->enabled = !sr->enabled;
                    break;
                case 8:
                    addObject();
                    break;
                case 9:
                    if (live(o) && random() % 3 == 0)
                        engine.Destroy(o);
                    break;
                default:
                    if (live(o) && random() % 2 == 0) {
                        if (random() % 5 == 0)
                            o->AddComponent<eng::WorldText>()->text = "7";
                        else
                            addSprite(*o, "ramp");
                    }
                    break;
            }
        }
        if (step % 7 == 0) {
            camera->Object().SetPosition({uniform(-6.f, 6.f), uniform(-5.f, 5.f), -10.f});
            camera->orthographicSize = uniform(0.8f, 4.f);
        }
        engine.Step(1.f / 60.f);
        const std::vector<Placed> kept = frame(true);
        passedOver += backend.Renderer().PassedOver() > 0;
        const std::vector<Placed> whole = frame(false);
        ASSERT_EQ(kept, whole) << "step " << step;
        drewSome += !kept.empty();
    }
    // The scene reaches beyond the view, so most frames both draw and pass over parts of it.
    EXPECT_GT(passedOver, 300u);
    EXPECT_GT(drewSome, 300u);
}

// Switched off, a child leaves its parent's extent at the next change below; switched on again it must
// bring the parent back into the walk, or the parent, its extent now off screen, is passed over.
TEST(DrawExtentTest, AChildSwitchedOnAgainIsDrawnThoughItsParentWasFoundOffScreenWithoutIt) {
    eng::Engine engine;
    eng::HeadlessBackend backend(engine, kAssets, 320, 240);
    std::vector<eng::FrameRenderer::DrawnQuad> quads;
    backend.Renderer().recording = &quads;
    engine.NewObject("camera")->AddComponent<eng::Camera>()->orthographicSize = 2.f;
    SceneObject* parent = engine.NewObject("parent");
    auto child = [&](Vec2 at) {
        SceneObject* o = engine.NewObject("child", parent);
        o->SetPosition({at.x, at.y, 0.f});
        o->AddComponent<eng::SpriteRenderer>()->sprite = "red";
        return o;
    };
    SceneObject* shown = child({0.f, 0.f});
    SceneObject* away = child({40.f, 0.f});
    auto drawn = [&] {
        quads.clear();
        backend.Draw();
        return quads.size();
    };
    EXPECT_EQ(drawn(), 1u);
    shown->SetActive(false);
    away->SetPosition({50.f, 0.f, 0.f});
    EXPECT_EQ(drawn(), 0u);
    EXPECT_EQ(drawn(), 0u);
    shown->SetActive(true);
    EXPECT_EQ(drawn(), 1u);
}

}  // namespace
