/*
 * Turns art names into textures. Find resolves a name to a record; Texture and Sized then ask
 * Pixels for a surface, composed from parts, read from disk or rasterised from the SVG, and
 * MakeTexture uploads it. Sized decides between making an exact raster and lending a near one from
 * the frame number, the zoom state and the time already spent, which BeginFrame advances or
 * resets, so BeginFrame has to run once per frame ahead of the draws. The textures handed out stay
 * owned by the cache.
 */
#include "engine/SpriteCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "engine/SpriteComposite.h"

namespace eng {

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file; SvgSize then
// finds no size in it and the sprite counts as missing.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The 1× size of an SVG: its viewBox, else its width and height attributes.
bool SvgSize(const std::string& svg, Vec2& size) {
    static const std::regex viewBox(
        R"re(viewBox\s*=\s*"\s*([-0-9.eE+]+)[\s,]+([-0-9.eE+]+)[\s,]+([0-9.eE+]+)[\s,]+([0-9.eE+]+))re");
    static const std::regex width(R"re(<svg[^>]*\swidth\s*=\s*"([0-9.]+))re");
    static const std::regex height(R"re(<svg[^>]*\sheight\s*=\s*"([0-9.]+))re");
    std::smatch m;
    // Only the first 2048 bytes are searched, so the size has to stand near the start, and long
    // path data costs no regex time.
    const auto head = svg.substr(0, std::min<std::size_t>(svg.size(), 2048));
    if (std::regex_search(head, m, viewBox)) {
        // Groups 3 and 4 are the box's width and height; its corner does not matter here, so "10
        // 10 120 80" gives 120 × 80.
        size = {std::stof(m[3].str()), std::stof(m[4].str())};
    } else {
        std::smatch mw, mh;
        if (!std::regex_search(head, mw, width) || !std::regex_search(head, mh, height))
            return false;
        size = {std::stof(mw[1].str()), std::stof(mh[1].str())};
    }
    return size.x > 0.f && size.y > 0.f;
}

// Mirrors 32-bit pixels in place.
void Mirror(SDL_Surface* s, bool flipX, bool flipY) {
    // Rows are found by the pitch, which is in bytes and can be more than w * 4.
    auto row = [s](int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    };
    if (flipX)
        for (int y = 0; y < s->h; ++y) std::reverse(row(y), row(y) + s->w);
    // Half the rows are enough, as each swap places two; the middle row of an odd height stays
    // where it is.
    if (flipY)
        for (int y = 0; y < s->h / 2; ++y) std::swap_ranges(row(y), row(y) + s->w, row(s->h - 1 - y));
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string assetsDir)
    : renderer_(renderer), artDir_(std::move(assetsDir) + "/art") {
    LoadPivots();
}

// Has to run while the renderer still exists, because SDL frees a renderer's textures along with
// it and they would be destroyed twice.
SpriteCache::~SpriteCache() {
    DropTextures();
}

void SpriteCache::SetDiskCache(const std::string& folder) {
    disk_ = folder.empty() ? nullptr : std::make_unique<SpriteDiskCache>(folder);
    // A disk cache that is not enabled is dropped, so the other methods need only test disk_ for
    // null.
    if (disk_ && !disk_->Enabled())
        disk_.reset();
}

void SpriteCache::LoadPivots() {
    std::error_code ec;
    if (!std::filesystem::is_directory(artDir_, ec))
        return;
    // Picks out each "name": [x, y] entry wherever it stands in the text, without parsing the JSON
    // around it.
    static const std::regex entry(R"re("([^"]+)"\s*:\s*\[\s*([-0-9.eE+]+)\s*,\s*([-0-9.eE+]+)\s*\])re");
    for (const auto& f : std::filesystem::directory_iterator(artDir_, ec)) {
        const std::string file = f.path().filename().string();
        if (file.rfind("pivots_", 0) != 0 || f.path().extension() != ".json")
            continue;
        const std::string text = ReadFile(f.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator();
             ++it)
            pivots_[(*it)[1].str()] = {std::stof((*it)[2].str()), std::stof((*it)[3].str())};
    }
}

SpriteCache::Sprite& SpriteCache::Find(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end())
        return *it->second;
    // The record is filled before it goes into the map, because measuring a composed sprite calls
    // Find again for its parts and may add entries meanwhile. Records are held by pointer, so
    // references given out earlier survive the map growing. Missing art is kept too, and its file
    // is not looked for again.
    auto e = std::make_unique<Sprite>();
    e->name = name;
    e->pivot = Pivot(name);
    Vec2 size;
    if (const auto* parts = SpriteComposite::Find(name)) {
        const SpriteComposite::Box box = SpriteComposite::Measure(*parts, *this);
        e->found = !parts->empty();
        e->size = box.size;
        e->pivot = box.pivot;
        // Pivot() reads only this map, so a composed sprite's pivot is known there only once Find
        // has run for its name.
        pivots_[name] = box.pivot;
    } else if (!name.empty() && SvgSize(ReadFile(artDir_ + "/" + name + ".svg"), size)) {
        e->found = true;
        e->size = size;
    }
    return *entries_.emplace(name, std::move(e)).first->second;
}

bool SpriteCache::Has(const std::string& name) {
    return Find(name).found;
}

Vec2 SpriteCache::NaturalSize(const std::string& name) {
    return Find(name).size;
}

Vec2 SpriteCache::Pivot(const std::string& name) const {
    auto it = pivots_.find(name);
    return it != pivots_.end() ? it->second : Vec2{0.5f, 0.5f};
}

void SpriteCache::ReportMissing(const std::string& name) {
    if (!reported_.insert(name).second || std::getenv("FH_QUIET"))
        return;
    std::cerr << "missing sprite '" << name << "' (" << artDir_ << "/" << name << ".svg)\n";
}

// The caller owns the surface returned. It is either null or exactly w × h in ARGB8888; the row
// copies here and the sizes noted in Raster rely on that.
SDL_Surface* SpriteCache::Pixels(Sprite& e, int w, int h) {
    if (const auto* parts = SpriteComposite::Find(e.name))
        return ComposedPixels(*parts, e, w, h);
    std::string svg;
    // The art is hashed once per record and the hash keys the disk entries, so later sizes found
    // on disk do not even open the SVG.
    if (disk_ && !e.hashed) {
        svg = ReadFile(artDir_ + "/" + e.name + ".svg");
        e.artHash = SpriteDiskCache::Hash(svg);
        e.hashed = true;
    }
    if (disk_) {
        std::vector<std::uint32_t> pixels;
        if (disk_->Load(e.artHash, w, h, pixels)) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (s) {
                // The disk cache's pixels are packed without gaps while a surface's rows may be
                // padded, hence the copy row by row.
                for (int y = 0; y < h; ++y)
                    std::copy_n(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w,
                                reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch));
                ++counts_.readFromDisk;
                return s;
            }
        }
    }
    // Still empty when the hash was taken on an earlier call or there is no disk cache.
    if (svg.empty())
        svg = ReadFile(artDir_ + "/" + e.name + ".svg");
    // The stream reads straight from svg's memory, so svg has to outlive it; the SVG loader leaves
    // closing it to us.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw)
        SDL_RWclose(rw);
    if (!raw)
        return nullptr;
    ++counts_.rasterised;
    // One pixel layout everywhere: the output's, so a copy needs no conversion.
    SDL_Surface* s = raw->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? raw
                         : SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    if (s != raw)
        SDL_FreeSurface(raw);
    // The rasteriser keeps the art's aspect; a size of another aspect (or a rounding apart) is stretched
    // once here instead of on every frame.
    if (s && (s->w != w || s->h != h)) {
        SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (exact && SDL_SoftStretchLinear(s, nullptr, exact, nullptr) != 0) {
            SDL_FreeSurface(exact);
            exact = nullptr;
        }
        SDL_FreeSurface(s);
        s = exact;
    }
    if (s && disk_) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            std::copy_n(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch),
                        w, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w));
        disk_->Store(e.artHash, w, h, pixels.data());
    }
    return s;
}

// Composed rasters stay off the disk (each block is art of its own and would crowd out the rest); their
// parts come from the disk or the rasteriser once a size, kept until the next release of unused sizes.
SDL_Surface* SpriteCache::ComposedPixels(const std::vector<SpriteComposite::Part>& parts, Sprite& e, int w,
                                         int h) {
    // The scale comes from the width alone. A box of 200 × 100 asked for at 300 × 150 composes at
    // 1.5; a height that does not follow from the width is met by the stretch below.
    SDL_Surface* s = SpriteComposite::Compose(
        parts, *this, static_cast<float>(w) / e.size.x, [this](const std::string& sprite, int pw, int ph) {
            const std::string key = sprite + "@" + std::to_string(pw) + "x" + std::to_string(ph);
            auto it = partPixels_.find(key);
            // A null result is kept as well, so a part that failed is not tried again until
            // DropPartPixels. The map keeps ownership, and Compose only reads the surface.
            if (it == partPixels_.end())
                it = partPixels_.emplace(key, Pixels(Find(sprite), pw, ph)).first;
            return static_cast<const SDL_Surface*>(it->second);
        });
    if (!s)
        return nullptr;
    ++counts_.rasterised;
    if (s->w == w && s->h == h)
        return s;
    // The box's rounding can miss the asked size by a pixel: stretched once here.
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (exact && SDL_SoftStretchLinear(s, nullptr, exact, nullptr) != 0) {
        SDL_FreeSurface(exact);
        exact = nullptr;
    }
    SDL_FreeSurface(s);
    return exact;
}

void SpriteCache::DropPartPixels() {
    for (auto& [key, surface] : partPixels_) SDL_FreeSurface(surface);
    partPixels_.clear();
}

// Takes over the surface: it is mirrored in place and freed whether or not the upload succeeds, so
// the caller must not touch it afterwards.
SDL_Texture* SpriteCache::MakeTexture(SDL_Surface* surface, bool flipX, bool flipY) {
    Mirror(surface, flipX, flipY);
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

SDL_Texture* SpriteCache::Texture(const std::string& name) {
    Sprite& e = Find(name);
    if (!e.found) {
        ReportMissing(name);
        return nullptr;
    }
    if (e.rasterised)
        return e.texture;
    // Set before the attempt, so a texture that could not be made is not tried again on every
    // draw; a change of raster scale clears it.
    e.rasterised = true;
    const int w = std::max(1, static_cast<int>(std::lround(e.size.x * rasterScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(e.size.y * rasterScale_)));
    SDL_Surface* surface = Pixels(e, w, h);
    if (!surface) {
        e.found = false;
        ReportMissing(name);
        return nullptr;
    }
    e.texture = MakeTexture(surface, false, false);
    return e.texture;
}

// Fails in two ways that Sized tells apart: without pixels the sprite is marked missing for good,
// while a failed upload leaves found set, so that another raster can stand in.
bool SpriteCache::MakeSized(Sprite& e, int w, int h, bool flipX, bool flipY) {
    SDL_Surface* surface = Pixels(e, w, h);
    if (!surface) {
        e.found = false;
        ReportMissing(e.name);
        return false;
    }
    SDL_Texture* t = MakeTexture(surface, flipX, flipY);
    if (!t)
        return false;
    e.sized.push_back({Raster{t, w, h, flipX, flipY}, frame_});
    return true;
}

SpriteCache::Raster SpriteCache::Sized(Sprite& e, int w, int h, bool flipX, bool flipY) {
    if (!e.found) {
        ReportMissing(e.name);
        return {};
    }
    w = std::clamp(w, 1, kMaxSide);
    h = std::clamp(h, 1, kMaxSide);
    Sprite::Sized* nearest = nullptr;
    int nearestScore = 0;
    for (auto& s : e.sized) {
        const Raster& r = s.raster;
        // A mirrored copy of the right size beats a stretch by a pixel; sizes count first.
        const int score =
            2 * (std::abs(r.w - w) + std::abs(r.h - h)) + (r.flipX != flipX) + (r.flipY != flipY);
        // An exact match returns at once, with no budget spent and no entry in wanted.
        if (score == 0) {
            s.lastUsed = frame_;
            return r;
        }
        if (!nearest || score < nearestScore) {
            nearest = &s;
            nearestScore = score;
        }
    }
    const bool sameSize = nearest && nearest->raster.w == w && nearest->raster.h == h;
    // Asked even when the budget is spent, since Steady also records the request; skipping it
    // would make a waiting size look new on the next frame.
    const bool steady = nearest && !sameSize && Steady(e, w, h);
    // The first raster ignores budget and zoom, as there is nothing to show instead, but its time
    // still counts. The budget is tested before the work starts, so the raster that crosses it is
    // finished and later ones wait.
    if (!nearest || (spent_ < kFrameBudget && (sameSize || (zoomAtRest_ && steady)))) {
        const auto start = std::chrono::steady_clock::now();
        const bool made = MakeSized(e, w, h, flipX, flipY);
        spent_ += std::chrono::steady_clock::now() - start;
        if (made)
            return e.sized.back().raster;
        if (!e.found)
            return {};
        // The upload failed, so any raster already made stands in, whatever its size.
        nearest = e.sized.empty() ? nullptr : &e.sized.front();
    }
    if (!nearest)
        return {};
    nearest->lastUsed = frame_;
    return nearest->raster;
}

bool SpriteCache::Steady(Sprite& e, int w, int h) {
    // A size left out for a whole frame starts over. First asked for on frame 10 it gives false,
    // and on frame 11 true, since 10 < 11; if it is next asked for on frame 13, its entry is
    // dropped (11 + 1 < 13) and it gives false again.
    std::erase_if(e.wanted, [this](const Sprite::Wanted& x) { return x.last + 1 < frame_; });
    for (auto& x : e.wanted) {
        if (x.w == w && x.h == h) {
            x.last = frame_;
            return x.since < frame_;
        }
    }
    e.wanted.push_back({w, h, frame_, frame_});
    return false;
}

void SpriteCache::BeginFrame(bool zoomAtRest) {
    ++frame_;
    zoomAtRest_ = zoomAtRest;
    spent_ = {};
    // Sizes are checked only on every 120th frame, so a raster last used on frame 1000 passes its
    // 600 frames at 1601 and goes at 1680.
    if (frame_ % 120 == 0)
        ReleaseUnused();
}

void SpriteCache::ReleaseUnused() {
    DropPartPixels();
    for (auto& [name, e] : entries_) {
        auto& sized = e->sized;
        sized.erase(std::remove_if(sized.begin(), sized.end(),
                                   [this](const Sprite::Sized& s) {
                                       if (frame_ - s.lastUsed <= kUnusedFrames)
                                           return false;
                                       SDL_DestroyTexture(s.raster.texture);
                                       return true;
                                   }),
                    sized.end());
    }
}

// A height of 720 gives 1.5 and 1080 gives 2.25; 1000 gives about 2.08, rounded to 2. Heights
// under 480 stay at 1 and those over 1440 at 3.
void SpriteCache::SetOutputHeight(int pixels) {
    // Quarter steps, so that dragging a window edge does not re-rasterise every frame.
    float s = std::clamp(static_cast<float>(pixels) / 720.f * 1.5f, 1.f, 3.f);
    s = std::round(s * 4.f) / 4.f;
    if (s == rasterScale_)
        return;
    rasterScale_ = s;
    // Only the textures of Texture() depend on this scale. Sized rasters are matched by their
    // pixel size and stay.
    for (auto& [name, e] : entries_) {
        if (e->texture)
            SDL_DestroyTexture(e->texture);
        e->texture = nullptr;
        e->rasterised = false;
    }
}

void SpriteCache::DropTextures() {
    DropPartPixels();
    for (auto& [name, e] : entries_) {
        if (e->texture)
            SDL_DestroyTexture(e->texture);
        e->texture = nullptr;
        e->rasterised = false;
        for (const auto& s : e->sized) SDL_DestroyTexture(s.raster.texture);
        e->sized.clear();
    }
}

}  // namespace eng
