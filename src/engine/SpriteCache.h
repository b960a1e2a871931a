#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/Vec2.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

/// SVG art rasterised on first use at a scale that suits the output height, kept as one texture per
/// sprite. Sizes and pivots come from the files without rasterising, so off-screen sprites cost nothing.
/// A name SpriteComposite::Define gave draws its parts as one texture.
class SpriteCache {
  public:
    /// Art is read from assetsDir/art/<name>.svg, pivots from assetsDir/art/pivots_*.json.
    SpriteCache(SDL_Renderer* renderer, std::string assetsDir);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// The art file exists and has a usable size.
    bool Has(const std::string& name);
    /// Size at 1× in pixels (the SVG viewBox); a missing sprite reports 100 × 100.
    Vec2 NaturalSize(const std::string& name);
    /// Pivot as fractions from the top-left; [0.5, 0.5] unless a pivots file says otherwise.
    Vec2 Pivot(const std::string& name) const;
    /// The rasterised texture, or nullptr for missing art (logged once unless FH_QUIET is set).
    SDL_Texture* Texture(const std::string& name);

    /// Picks the raster scale for an output height; a change drops the textures (re-rasterised lazily).
    void SetOutputHeight(int pixels);
    /// Texture pixels per 1× art pixel.
    float RasterScale() const { return rasterScale_; }

  private:
    struct Entry {
        bool found = false;
        Vec2 size{100.f, 100.f};
        SDL_Texture* texture = nullptr;
        bool rasterised = false;
    };
    Entry& Lookup(const std::string& name);
    /// The art file rasterised at the current scale, or nullptr.
    SDL_Surface* Rasterise(const std::string& name, Vec2 natural) const;
    void LoadPivots();
    void DropTextures();
    void ReportMissing(const std::string& name);

    SDL_Renderer* renderer_;
    std::string artDir_;
    std::map<std::string, Entry> entries_;
    std::map<std::string, Vec2> pivots_;
    std::set<std::string> reported_;
    float rasterScale_ = 1.5f;
};

}  // namespace eng
