/*
 * Opens fonts on first use, measures and wraps UTF-8 text with them, and renders lines to white
 * textures that stay cached. Measuring and plain rendering share the same font handles, so a width
 * used for layout belongs to the glyphs drawn. Handles stay in fonts_ until destruction; textures
 * live in lru_, and index_ points into its nodes, so the two must change together. With no usable
 * font, widths are 0 and Text returns no texture.
 */
#include "engine/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace eng {

namespace {

std::string FirstExisting(const std::vector<std::string>& candidates) {
    // The error_code overload makes a path that can't be examined count as absent instead of
    // throwing.
    std::error_code ec;
    for (const auto& c : candidates)
        if (std::filesystem::is_regular_file(c, ec))
            return c;
    return {};
}

}  // namespace

FontCache::FontCache(SDL_Renderer* renderer, const std::string& assetsDir, std::size_t maxTextures)
    : renderer_(renderer), maxTextures_(std::max<std::size_t>(1, maxTextures)) {
    // Remembered so that the destructor calls TTF_Quit only for an init that succeeded.
    ttfStarted_ = TTF_Init() == 0;
    regularPath_ = FirstExisting({assetsDir + "/fonts/NotoSans-Regular.ttf",
                                  "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    boldPath_ = FirstExisting({assetsDir + "/fonts/NotoSans-Bold.ttf",
                               "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
                               "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    if (boldPath_.empty())
        boldPath_ = regularPath_;
    if (regularPath_.empty())
        std::cerr << "no font found (Noto Sans or DejaVu Sans)\n";
}

FontCache::~FontCache() {
    // Textures and fonts go before TTF_Quit, which must come after the last TTF_CloseFont. The
    // renderer must still exist here, since it owns the textures' backing.
    for (auto& c : lru_)
        if (c.tex.texture)
            SDL_DestroyTexture(c.tex.texture);
    for (auto& [key, font] : fonts_)
        if (font)
            TTF_CloseFont(font);
    if (ttfStarted_)
        TTF_Quit();
}

std::string FontCache::PathFor(bool bold) const {
    return bold ? boldPath_ : regularPath_;
}

TTF_Font* FontCache::Font(bool bold, int pixelSize, int outlinePixels) {
    // Clamped before the key is made, so sizes 600 and 512 share one handle.
    pixelSize = std::clamp(pixelSize, 1, 512);
    outlinePixels = std::clamp(outlinePixels, 0, 64);
    const auto key = std::make_tuple(bold, pixelSize, outlinePixels);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    TTF_Font* font = nullptr;
    const std::string path = PathFor(bold);
    if (ttfStarted_ && !path.empty())
        font = TTF_OpenFont(path.c_str(), pixelSize);
    if (font) {
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        if (outlinePixels > 0)
            TTF_SetFontOutline(font, outlinePixels);
    }
    // A failed open is stored as nullptr too, so the file isn't tried again on each call. The
    // outline is a setting of the handle, hence one handle per outline width.
    fonts_[key] = font;
    return font;
}

FontCache::Metrics FontCache::MetricsOf(bool bold, int pixelSize) {
    TTF_Font* f = Font(bold, pixelSize);
    if (!f)
        return {pixelSize, pixelSize, pixelSize};
    return {TTF_FontAscent(f), TTF_FontHeight(f), TTF_FontLineSkip(f)};
}

int FontCache::TextWidth(const std::string& utf8, bool bold, int pixelSize) {
    TTF_Font* f = Font(bold, pixelSize);
    int w = 0;
    int h = 0;
    // With no font every width is 0, so Lines splits only at '\n'.
    if (!f || utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

std::vector<std::string> FontCache::Lines(const std::string& utf8, bool bold, int pixelSize, int maxWidth) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = utf8.find('\n', start);
        const std::string para = utf8.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (maxWidth <= 0 || TextWidth(para, bold, pixelSize) <= maxWidth) {
            out.push_back(para);
        } else {
            std::string line;
            std::size_t pos = 0;
            // The <= lets a trailing space yield one last empty word. For "ab", pos goes from 0 to
            // 3 and the loop ends after one word.
            while (pos <= para.size()) {
                std::size_t sp = para.find(' ', pos);
                if (sp == std::string::npos)
                    sp = para.size();
                const std::string word = para.substr(pos, sp - pos);
                const std::string candidate = line.empty() ? word : line + " " + word;
                // An empty line takes its word whatever the width, which keeps an overlong word
                // whole and avoids pushing an empty line before it.
                if (!line.empty() && TextWidth(candidate, bold, pixelSize) > maxWidth) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                pos = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return out;
}

FontCache::TextTexture FontCache::Text(const std::string& utf8, bool bold, int pixelSize, int outlinePixels) {
    if (utf8.empty())
        return {};
    pixelSize = std::clamp(pixelSize, 1, 512);
    outlinePixels = std::clamp(outlinePixels, 0, 64);
    std::string key = utf8;
    // The separator keeps digits at the end of the text apart from the size: "Lv 3" in bold 24
    // with outline 2 ends in 24b2 after it.
    key += '\x1f';
    key += std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(outlinePixels);
    if (auto it = index_.find(key); it != index_.end()) {
        // splice moves the node without invalidating iterators, so index_ needs no update.
        lru_.splice(lru_.begin(), lru_, it->second);
        return it->second->tex;
    }
    TTF_Font* font = Font(bold, pixelSize, outlinePixels);
    if (!font)
        return {};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s)
        return {};
    TextTexture tex{SDL_CreateTextureFromSurface(renderer_, s), s->w, s->h};
    SDL_FreeSurface(s);
    if (!tex.texture)
        return {};
    SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
    lru_.push_front({key, tex});
    index_[key] = lru_.begin();
    // The new entry is at the front and maxTextures_ is at least 1, so the texture returned below
    // is never the one evicted.
    while (lru_.size() > maxTextures_) {
        auto& last = lru_.back();
        if (last.tex.texture)
            SDL_DestroyTexture(last.tex.texture);
        index_.erase(last.key);
        lru_.pop_back();
    }
    return tex;
}

}  // namespace eng
