#pragma once

#include <list>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace eng {

/// Fonts by (bold, pixel size, outline) and rendered text textures in a bounded LRU. Text is rendered
/// in white and tinted when drawn, so one texture serves every colour.
class FontCache {
  public:
    /// Looks for Noto Sans in assetsDir/fonts, then the system's Noto Sans, then DejaVu Sans.
    FontCache(SDL_Renderer* renderer, const std::string& assetsDir, std::size_t maxTextures = 256);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// Vertical metrics of a font size, in pixels.
    struct Metrics {
        int ascent = 0;
        int height = 0;
        int lineSkip = 0;
    };
    /// A white text texture; valid until the next call to Text.
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
    };

    /// The font, or nullptr when no font file could be opened.
    TTF_Font* Font(bool bold, int pixelSize, int outlinePixels = 0);
    Metrics MetricsOf(bool bold, int pixelSize);
    /// Rendered width of one line in pixels.
    int TextWidth(const std::string& utf8, bool bold, int pixelSize);
    /// Splits at '\n' and, when maxWidth > 0, at spaces so that every line fits (a single long word
    /// stays whole).
    std::vector<std::string> Lines(const std::string& utf8, bool bold, int pixelSize, int maxWidth);
    /// One rendered line (no texture for empty text).
    TextTexture Text(const std::string& utf8, bool bold, int pixelSize, int outlinePixels = 0);

    /// Textures currently cached (for tests of the bound).
    std::size_t CachedTextures() const { return lru_.size(); }

  private:
    struct Cached {
        std::string key;
        TextTexture tex;
    };
    std::string PathFor(bool bold) const;

    SDL_Renderer* renderer_;
    std::string regularPath_;
    std::string boldPath_;
    std::size_t maxTextures_;
    std::map<std::tuple<bool, int, int>, TTF_Font*> fonts_;
    std::list<Cached> lru_;  // most recent first
    std::unordered_map<std::string, std::list<Cached>::iterator> index_;
    bool ttfStarted_ = false;
};

}  // namespace eng
