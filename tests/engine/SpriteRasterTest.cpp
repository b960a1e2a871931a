#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/FrameRenderer.h"
#include "engine/HeadlessBackend.h"
#include "engine/SpriteDiskCache.h"
#include "engine/SpriteRenderer.h"

namespace {

namespace fs = std::filesystem;
using eng::Color;
using eng::Vec2;

const std::string kAssets = std::string(FH_TEST_DIR) + "/engine/fixtures";

// ramp.svg: 160 × 80, black to white from left to right, a red 32 × 32 square at its top-left. At this
// zoom (about 84.4 px a unit) it draws 135 × 68 px, a size no raster of the output's scale has.
constexpr float kZoom = 2.37f;

// Two ramps side by side, the right one mirrored, and a red square stretched out of its aspect.
struct Scene {
    explicit Scene(const std::string& cacheFolder = "") : backend(engine, kAssets, 400, 400) {
        if (!cacheFolder.empty())
            backend.SetSpriteCacheFolder(cacheFolder);
        camera = engine.NewObject("camera")->AddComponent<eng::Camera>();
        camera->orthographicSize = kZoom;
        camera->background = {0.f, 0.f, 0.f, 1.f};
        sprites = {Add("ramp", {-0.85f, 0.6f}), Add("ramp", {0.85f, 0.6f}), Add("red", {0.f, -1.f})};
        sprites[1]->Object().SetLocalScale({-1.f, 1.f});
        sprites[2]->sizeOverride = {0.7f, 0.3f};
        backend.Renderer().recording = &quads;
    }
    eng::SpriteRenderer* Add(const std::string& art, Vec2 at) {
        auto* o = engine.NewObject(art);
        o->SetPosition(at);
        auto* sr = o->AddComponent<eng::SpriteRenderer>();
        sr->sprite = art;
        return sr;
    }
    // One frame, its quads recorded.
    void Draw() {
        quads.clear();
        backend.Draw();
    }
    bool AllExact() const {
        return std::all_of(quads.begin(), quads.end(), [](const auto& q) {
            return q.textureW == static_cast<int>(q.w) && q.textureH == static_cast<int>(q.h) && !q.mirrored;
        });
    }
    std::vector<Color> Pixels() {
        std::vector<Color> out;
        for (int y = 0; y < 400; y += 3)
            for (int x = 0; x < 400; x += 3) out.push_back(backend.ReadPixel(x, y));
        return out;
    }
    const eng::SpriteCache::Counters& Counts() { return backend.Renderer().Sprites().Counts(); }

    eng::Engine engine;
    eng::HeadlessBackend backend;
    eng::Camera* camera = nullptr;
    std::vector<eng::SpriteRenderer*> sprites;
    std::vector<eng::FrameRenderer::DrawnQuad> quads;
};

float MeanDifference(const std::vector<Color>& a, const std::vector<Color>& b) {
    float sum = 0.f;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::fabs(a[i].r - b[i].r) + std::fabs(a[i].g - b[i].g) + std::fabs(a[i].b - b[i].b);
    return sum / static_cast<float>(3 * a.size());
}

TEST(SpriteRaster, AtASettledZoomEverySpriteCopiesUnscaledFromARasterOfItsDrawnSize) {
    Scene scene;
    scene.Draw();
    scene.Draw();
    ASSERT_EQ(scene.quads.size(), 3u);
    EXPECT_TRUE(scene.AllExact());
    const auto& ramp = scene.quads[0];
    EXPECT_EQ(ramp.textureW, 135);
    EXPECT_EQ(ramp.textureH, 68);

    // The art itself: the grey rises left to right across the ramp, the marker sits top-left, and on
    // the mirrored ramp both turn around.
    auto grey = [&](float x, float y) {
        return scene.backend.ReadPixel(static_cast<int>(x), static_cast<int>(y));
    };
    const float y = ramp.y + ramp.h * 0.75f;
    for (float u : {0.1f, 0.5f, 0.9f}) {
        const Color left = grey(ramp.x + u * ramp.w, y);
        EXPECT_NEAR(left.g, u, 0.04f) << u;
        EXPECT_NEAR(left.r, left.b, 0.02f) << u;
        const auto& mirrored = scene.quads[1];
        EXPECT_NEAR(grey(mirrored.x + (1.f - u) * mirrored.w, y).g, u, 0.04f) << u;
    }
    const Color marker = grey(ramp.x + 5.f, ramp.y + 5.f);
    EXPECT_GT(marker.r, 0.9f);
    EXPECT_LT(marker.g, 0.1f);
    const auto& mirrored = scene.quads[1];
    const Color mirroredMarker = grey(mirrored.x + mirrored.w - 5.f, mirrored.y + 5.f);
    EXPECT_GT(mirroredMarker.r, 0.9f);
    EXPECT_LT(mirroredMarker.g, 0.1f);
    EXPECT_GT(grey(mirrored.x + 5.f, mirrored.y + 5.f).g, 0.9f);
}

TEST(SpriteRaster, AZoomInMotionStretchesRastersMadeAndTheSettledZoomGetsExactOnes) {
    Scene scene;
    scene.Draw();
    const int made = scene.Counts().rasterised;
    // Pinching: a new zoom every frame rasterises nothing and stretches what there is.
    for (float zoom : {2.3f, 2.2f, 2.1f}) {
        scene.camera->orthographicSize = zoom;
        scene.Draw();
        EXPECT_EQ(scene.Counts().rasterised, made) << zoom;
        EXPECT_FALSE(scene.AllExact()) << zoom;
    }
    const std::vector<Color> stretched = scene.Pixels();
    // Held: exact rasters come within a few frames.
    int frames = 0;
    for (; frames < 20 && !scene.AllExact(); ++frames) scene.Draw();
    EXPECT_TRUE(scene.AllExact());
    EXPECT_LE(frames, 3);
    EXPECT_GT(scene.Counts().rasterised, made);
    // The exact rasters show what the stretched ones showed, only sharper.
    EXPECT_LT(MeanDifference(stretched, scene.Pixels()), 0.02f);
}

TEST(SpriteRaster, ASpriteResizedEveryFrameStretchesInsteadOfRasterisingEachFrame) {
    Scene scene;
    scene.Draw();
    scene.Draw();
    const int made = scene.Counts().rasterised;
    // A scale tween at a resting zoom: a new size on every frame.
    eng::SceneObject& tweened = scene.sprites[0]->Object();
    for (int i = 1; i <= 10; ++i) {
        tweened.SetLocalScale({1.f + 0.03f * static_cast<float>(i), 1.f + 0.03f * static_cast<float>(i)});
        scene.Draw();
    }
    EXPECT_EQ(scene.Counts().rasterised, made);
    // Held still, it gets its exact raster.
    scene.Draw();
    scene.Draw();
    EXPECT_TRUE(scene.AllExact());
    EXPECT_EQ(scene.Counts().rasterised, made + 1);
}

// A mirrored, partly filled sprite at 100 px a unit: the mirrored raster must still show the art's own
// filled part, where the old mirrored copy did.
struct MirroredFillCase {
    const char* name;
    const char* art;
    Vec2 scale;
    eng::FillMethod method;
    // Probes and what each shows: white (light grey), red, green or nothing.
    struct Probe {
        int x, y;
        char shows;
    } probes[3];
};

class MirroredFillTest : public ::testing::TestWithParam<MirroredFillCase> {};

TEST_P(MirroredFillTest, ShowsTheArtsFilledPartMirrored) {
    const MirroredFillCase& c = GetParam();
    eng::Engine engine;
    eng::HeadlessBackend backend(engine, kAssets, 400, 400);
    auto* cam = engine.NewObject("camera")->AddComponent<eng::Camera>();
    cam->orthographicSize = 2.f;
    auto* o = engine.NewObject(c.art);
    o->SetLocalScale(c.scale);
    auto* sr = o->AddComponent<eng::SpriteRenderer>();
    sr->sprite = c.art;
    sr->fillMethod = c.method;
    sr->fillAmount = 0.5f;
    std::vector<eng::FrameRenderer::DrawnQuad> quads;
    backend.Renderer().recording = &quads;
    backend.Draw();
    quads.clear();
    backend.Draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FALSE(quads[0].mirrored);
    for (const auto& p : c.probes) {
        const Color px = backend.ReadPixel(p.x, p.y);
        const char shows = px.r > 0.5f && px.g > 0.5f && px.b > 0.5f ? 'w'
                           : px.r > 0.5f                             ? 'r'
                           : px.g > 0.5f                             ? 'g'
                                                                     : '-';
        EXPECT_EQ(shows, p.shows) << p.x << "," << p.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MirroredFillTest,
                         ::testing::Values(
                             // split.svg (red left half, green right half, pivot bottom-left): the box spans
                             // x 0..200 mirrored, and the art's left (red) half shows on the box's right.
                             MirroredFillCase{"HorizontalMirroredX",
                                              "split",
                                              {-1.f, 1.f},
                                              eng::FillMethod::Horizontal,
                                              {{150, 150, 'r'}, {50, 150, '-'}, {250, 150, '-'}}},
                             // ramp.svg upside down (box x 120..280, y 160..240): the art's bottom half shows
                             // at the box's top, without the marker of the art's top-left.
                             MirroredFillCase{"VerticalMirroredY",
                                              "ramp",
                                              {1.f, -1.f},
                                              eng::FillMethod::Vertical,
                                              {{270, 175, 'w'}, {130, 175, '-'}, {270, 225, '-'}}}),
                         [](const auto& p) { return std::string(p.param.name); });

class SpriteDiskCacheTest : public ::testing::Test {
  protected:
    SpriteDiskCacheTest()
        : folder_(fs::temp_directory_path() /
                  ("fh-raster-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder_);
    }
    ~SpriteDiskCacheTest() override { fs::remove_all(folder_); }
    std::vector<fs::path> Files() const {
        std::vector<fs::path> out;
        for (const auto& f : fs::directory_iterator(folder_))
            if (f.path().extension() == ".raster")
                out.push_back(f.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path folder_;
};

struct Start {
    eng::SpriteCache::Counters counts;
    std::vector<Color> pixels;
};

Start StartWith(const std::string& folder) {
    Scene scene(folder);
    scene.Draw();
    scene.Draw();
    return {scene.Counts(), scene.Pixels()};
}

TEST_F(SpriteDiskCacheTest, ASecondStartReadsTheRastersAndADamagedFileIsRebuilt) {
    const Start first = StartWith(folder_.string());
    EXPECT_GT(first.counts.rasterised, 0);
    const auto files = Files();
    ASSERT_GE(files.size(), 2u);

    const Start second = StartWith(folder_.string());
    EXPECT_EQ(second.counts.rasterised, 0);
    EXPECT_EQ(second.counts.readFromDisk, first.counts.rasterised + first.counts.readFromDisk);
    EXPECT_EQ(MeanDifference(first.pixels, second.pixels), 0.f);

    // One file cut short, one with a pixel changed: both are rasterised again and written back whole.
    fs::resize_file(files[0], fs::file_size(files[0]) / 2);
    {
        std::fstream f(files[1], std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(files[1]) / 2));
        f.put('\x5a');
    }
    const Start third = StartWith(folder_.string());
    EXPECT_EQ(third.counts.rasterised, 2);
    EXPECT_LT(MeanDifference(first.pixels, third.pixels), 1e-3f);
    const Start fourth = StartWith(folder_.string());
    EXPECT_EQ(fourth.counts.rasterised, 0);
}

TEST_F(SpriteDiskCacheTest, StaysWithinItsBoundDroppingTheLeastRecentlyUsed) {
    constexpr int kSide = 16;
    const std::vector<std::uint32_t> pixels(kSide * kSide, 0xff336699u);
    const std::uint64_t fileBytes = 32 + pixels.size() * 4;
    eng::SpriteDiskCache cache(folder_.string(), fileBytes * 3);
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (std::uint64_t art = 1; art <= 3; ++art) {
        cache.Store(art, kSide, kSide, pixels.data());
        fs::last_write_time(cache.PathOf(art, kSide, kSide), longAgo + std::chrono::minutes(art));
    }
    // Reading art 1 makes it the most recent; art 2 is then the oldest.
    std::vector<std::uint32_t> read;
    EXPECT_TRUE(cache.Load(1, kSide, kSide, read));
    EXPECT_EQ(read, pixels);
    cache.Store(4, kSide, kSide, pixels.data());
    EXPECT_LE(cache.Bytes(), fileBytes * 3);
    EXPECT_FALSE(fs::exists(cache.PathOf(2, kSide, kSide)));
    EXPECT_TRUE(cache.Load(1, kSide, kSide, read));
    EXPECT_TRUE(cache.Load(4, kSide, kSide, read));
    // Another size of the same art is another entry.
    EXPECT_FALSE(cache.Load(4, kSide, kSide + 1, read));
}

TEST_F(SpriteDiskCacheTest, AnUnusableFolderOnlyTurnsTheCacheOff) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "file") << "not a folder";
    eng::SpriteDiskCache cache((folder_ / "file" / "cache").string());
    EXPECT_FALSE(cache.Enabled());
    const std::uint32_t pixel = 0xffffffffu;
    cache.Store(1, 1, 1, &pixel);
    std::vector<std::uint32_t> read;
    EXPECT_FALSE(cache.Load(1, 1, 1, read));
    // The game still draws.
    Scene scene((folder_ / "file" / "cache").string());
    scene.Draw();
    EXPECT_TRUE(scene.AllExact());
}

}  // namespace
