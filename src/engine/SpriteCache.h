#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/SpriteComposite.h"
#include "engine/SpriteDiskCache.h"
#include "engine/Vec2.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

/// SVG art rasterised on first use, kept as textures per sprite: one at a scale that suits the output
/// height (for art drawn rotated or at changing sizes: skeleton parts, particles) and others at exactly
/// the pixel sizes sprites are drawn at, so that a frame at rest copies pixels without scaling. Sizes
/// and pivots come from the files without rasterising, so off-screen sprites cost nothing. With a disk
/// cache, rasters made by an earlier start are read back instead of rasterised. A name
/// SpriteComposite::Define gave draws its parts as one raster.
class SpriteCache {
  public:
    /// One raster of a sprite: its texture, its pixel size and whether it holds the art mirrored.
    struct Raster {
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
        bool flipX = false;
        bool flipY = false;
    };
    /// Everything known about one art name; the address stays valid for the cache's life.
    struct Sprite {
        bool found = false;
        Vec2 size{100.f, 100.f};
        Vec2 pivot{0.5f, 0.5f};

      private:
        friend class SpriteCache;
        struct Sized {
            Raster raster;
            std::uint64_t lastUsed = 0;
        };
        std::string name;
        std::uint64_t artHash = 0;
        bool hashed = false;
        SDL_Texture* texture = nullptr;
        bool rasterised = false;
        std::vector<Sized> sized;
        // Sizes asked for without a raster, and the frames they were first and last asked for.
        struct Wanted {
            int w = 0;
            int h = 0;
            std::uint64_t since = 0;
            std::uint64_t last = 0;
        };
        std::vector<Wanted> wanted;
    };

    /// Art is read from assetsDir/art/<name>.svg, pivots from assetsDir/art/pivots_*.json.
    SpriteCache(SDL_Renderer* renderer, std::string assetsDir);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// The record of an art name (looked up once, then kept).
    Sprite& Find(const std::string& name);
    /// The art file exists and has a usable size.
    bool Has(const std::string& name);
    /// Size at 1× in pixels (the SVG viewBox); a missing sprite reports 100 × 100.
    Vec2 NaturalSize(const std::string& name);
    /// Pivot as fractions from the top-left; [0.5, 0.5] unless a pivots file says otherwise.
    Vec2 Pivot(const std::string& name) const;
    /// The texture at the output height's scale, or nullptr for missing art (logged once unless FH_QUIET
    /// is set).
    SDL_Texture* Texture(const std::string& name);

    /// The raster to draw `sprite` at w × h pixels, mirrored as asked. A sprite without any raster gets
    /// the exact one at once, a mirrored twin of a size made as soon as there is rasterising time left
    /// this frame. A new size is made only when the zoom is at rest, the size was asked for on the frame
    /// before too (a sprite whose size changes every frame, as in a scale tween, keeps stretching) and
    /// there is time left. Until then the nearest raster made comes back, to be stretched (and mirrored
    /// if its flips differ). A texture of nullptr means missing art.
    Raster Sized(Sprite& sprite, int w, int h, bool flipX, bool flipY);

    /// Starts a frame: whether the zoom is at rest (new sizes are made only then), the rasterising
    /// budget, and every few seconds the release of sizes no longer drawn.
    void BeginFrame(bool zoomAtRest);
    /// Keeps rasters on disk in `folder` (created when missing); "" keeps them in memory only.
    void SetDiskCache(const std::string& folder);

    /// Picks the raster scale for an output height; a change drops the textures (re-rasterised lazily).
    void SetOutputHeight(int pixels);
    /// Texture pixels per 1× art pixel of Texture().
    float RasterScale() const { return rasterScale_; }

    /// What the cache did since it was made: rasters made from the art, and rasters read from disk.
    struct Counters {
        int rasterised = 0;
        int readFromDisk = 0;
    };
    const Counters& Counts() const { return counts_; }

    /// Largest side of a sized raster; bigger draws stretch a raster of this size.
    static constexpr int kMaxSide = 2048;
    /// Rasterising time a settled frame may spend on sizes that already have a stand-in.
    static constexpr std::chrono::microseconds kFrameBudget{4000};
    /// Frames a sized raster lives without being drawn.
    static constexpr std::uint64_t kUnusedFrames = 600;

  private:
    void LoadPivots();
    void DropTextures();
    void ReleaseUnused();
    void ReportMissing(const std::string& name);
    /// The art's pixels at w × h (ARGB8888), from disk when cached there, else rasterised (and cached).
    SDL_Surface* Pixels(Sprite& sprite, int w, int h);
    SDL_Texture* MakeTexture(SDL_Surface* surface, bool flipX, bool flipY);
    SDL_Surface* ComposedPixels(const std::vector<SpriteComposite::Part>& parts, Sprite& sprite, int w,
                                int h);
    void DropPartPixels();
    bool MakeSized(Sprite& sprite, int w, int h, bool flipX, bool flipY);
    /// Notes that w × h was asked for this frame; true when it was asked for on the frame before too.
    bool Steady(Sprite& sprite, int w, int h);

    SDL_Renderer* renderer_;
    std::string artDir_;
    std::unordered_map<std::string, std::unique_ptr<Sprite>> entries_;
    std::unordered_map<std::string, Vec2> pivots_;
    std::set<std::string> reported_;
    std::unique_ptr<SpriteDiskCache> disk_;
    // Parts' pixels by "name@wxh", for composing.
    std::unordered_map<std::string, SDL_Surface*> partPixels_;
    float rasterScale_ = 1.5f;
    std::uint64_t frame_ = 0;
    bool zoomAtRest_ = true;
    std::chrono::steady_clock::duration spent_{};
    Counters counts_;
};

}  // namespace eng
