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
    const auto head = svg.substr(0, std::min<std::size_t>(svg.size(), 2048));
    if (std::regex_search(head, m, viewBox)) {
        size = {std::stof(m[3].str()), std::stof(m[4].str())};
    } else {
        std::smatch mw, mh;
        if (!std::regex_search(head, mw, width) || !std::regex_search(head, mh, height))
            return false;
        size = {std::stof(mw[1].str()), std::stof(mh[1].str())};
    }
    return size.x > 0.f && size.y > 0.f;
}

}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string assetsDir)
    : renderer_(renderer), artDir_(std::move(assetsDir) + "/art") {
    LoadPivots();
}

SpriteCache::~SpriteCache() {
    DropTextures();
}

void SpriteCache::LoadPivots() {
    std::error_code ec;
    if (!std::filesystem::is_directory(artDir_, ec))
        return;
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

SpriteCache::Entry& SpriteCache::Lookup(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end())
        return it->second;
    Entry e;
    Vec2 size;
    if (const auto* parts = SpriteComposite::Find(name)) {
        const SpriteComposite::Box box = SpriteComposite::Measure(*parts, *this);
        e.found = !parts->empty();
        e.size = box.size;
        pivots_[name] = box.pivot;
    } else if (!name.empty() && SvgSize(ReadFile(artDir_ + "/" + name + ".svg"), size)) {
        e.found = true;
        e.size = size;
    }
    return entries_.emplace(name, e).first->second;
}

bool SpriteCache::Has(const std::string& name) {
    return Lookup(name).found;
}

Vec2 SpriteCache::NaturalSize(const std::string& name) {
    return Lookup(name).size;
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

SDL_Texture* SpriteCache::Texture(const std::string& name) {
    Entry& e = Lookup(name);
    if (!e.found) {
        ReportMissing(name);
        return nullptr;
    }
    if (e.rasterised)
        return e.texture;
    e.rasterised = true;
    const auto* parts = SpriteComposite::Find(name);
    SDL_Surface* surface =
        parts ? SpriteComposite::Compose(*parts, *this, artDir_, rasterScale_) : Rasterise(name, e.size);
    if (!surface) {
        e.found = false;
        ReportMissing(name);
        return nullptr;
    }
    e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (e.texture) {
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    }
    return e.texture;
}

SDL_Surface* SpriteCache::Rasterise(const std::string& name, Vec2 natural) const {
    const std::string svg = ReadFile(artDir_ + "/" + name + ".svg");
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    const int w = std::max(1, static_cast<int>(std::lround(natural.x * rasterScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(natural.y * rasterScale_)));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw)
        SDL_RWclose(rw);
    return surface;
}

void SpriteCache::SetOutputHeight(int pixels) {
    // Quarter steps, so that dragging a window edge does not re-rasterise every frame.
    float s = std::clamp(static_cast<float>(pixels) / 720.f * 1.5f, 1.f, 3.f);
    s = std::round(s * 4.f) / 4.f;
    if (s == rasterScale_)
        return;
    rasterScale_ = s;
    DropTextures();
}

void SpriteCache::DropTextures() {
    for (auto& [name, e] : entries_) {
        if (e.texture)
            SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
        e.rasterised = false;
    }
}

}  // namespace eng
