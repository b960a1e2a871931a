/*
 * Names lists of placed sprites and draws each list into one surface. Define stores a list in a
 * registry shared by the whole process and returns its name, which Find turns back into the list.
 * Measure and Compose then work in 1× art pixels around the parts' common origin, taking sizes and
 * pivots from the sprite cache and pixels from a callback. Both place parts through TopLeft, so
 * the box the cache was told and the picture drawn agree. The mutex guards only the registry.
 */
#include "engine/SpriteComposite.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

#include "engine/SpriteCache.h"

namespace eng {

namespace {

// Turns a part's position into 1× art pixels: an x of 1.5 lies 150 pixels right of the origin.
constexpr float kPixelsPerUnitArt = 100.f;
constexpr const char* kPrefix = "composite:";

struct Registry {
    std::mutex mutex;
    // std::map keeps each entry where it is, so Find's pointers stay valid while others are added.
    std::map<std::string, std::vector<SpriteComposite::Part>> byName;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::uint64_t Hash(const std::vector<SpriteComposite::Part>& parts) {
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](const void* data, std::size_t n) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
    };
    for (const auto& p : parts) {
        // The terminating zero is hashed too and marks where the name ends. Members are mixed one
        // by one, so padding bytes inside a part cannot change the result.
        mix(p.sprite.data(), p.sprite.size() + 1);
        mix(&p.at.x, sizeof p.at.x);
        mix(&p.at.y, sizeof p.at.y);
        mix(&p.mirrored, sizeof p.mirrored);
    }
    return h;
}

}  // namespace

// The same parts in the same order give the same name, so defining a block again adds nothing.
// Order counts, since later parts are drawn over earlier ones.
std::string SpriteComposite::Define(std::vector<Part> parts) {
    Registry& r = TheRegistry();
    const std::lock_guard lock(r.mutex);
    const std::string base = kPrefix + std::to_string(Hash(parts));
    // Different parts with the same hash take the next free suffix.
    for (int n = 0;; ++n) {
        const std::string name = n == 0 ? base : base + "_" + std::to_string(n);
        auto it = r.byName.find(name);
        if (it == r.byName.end()) {
            r.byName.emplace(name, std::move(parts));
            return name;
        }
        if (it->second == parts)
            return name;
    }
}

// Ordinary art names leave before the lock is taken. The pointer may be used after the lock is
// released, because entries are neither changed nor removed once added.
const std::vector<SpriteComposite::Part>* SpriteComposite::Find(const std::string& name) {
    if (name.rfind(kPrefix, 0) != 0)
        return nullptr;
    Registry& r = TheRegistry();
    const std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    return it != r.byName.end() ? &it->second : nullptr;
}

Vec2 SpriteComposite::TopLeft(const Part& part, SpriteCache& sprites) {
    // Asked before the pivot on purpose: this looks the part up in the cache, and for a part that
    // is itself composed, that lookup is what records its pivot.
    const Vec2 size = sprites.NaturalSize(part.sprite);
    const Vec2 pivot = sprites.Pivot(part.sprite);
    // As a sprite renderer places it: a mirrored sprite mirrors its pivot too; art y runs down.
    const float px = part.mirrored ? 1.f - pivot.x : pivot.x;
    // With a width of 200 and a pivot x of 0.25, a part at x 0 starts at -50, or at -150 when
    // mirrored, as px is then 0.75.
    return {part.at.x * kPixelsPerUnitArt - px * size.x, -part.at.y * kPixelsPerUnitArt - pivot.y * size.y};
}

SpriteComposite::Box SpriteComposite::Measure(const std::vector<Part>& parts, SpriteCache& sprites) {
    if (parts.empty())
        return {};
    float left = 0.f, top = 0.f, right = 0.f, bottom = 0.f;
    // The first part sets the box by itself; starting from the zeros would stretch every box to
    // include the origin.
    bool first = true;
    for (const auto& p : parts) {
        const Vec2 tl = TopLeft(p, sprites);
        const Vec2 br = tl + sprites.NaturalSize(p.sprite);
        left = first ? tl.x : std::min(left, tl.x);
        top = first ? tl.y : std::min(top, tl.y);
        right = first ? br.x : std::max(right, br.x);
        bottom = first ? br.y : std::max(bottom, br.y);
        first = false;
    }
    const Vec2 size{right - left, bottom - top};
    // The pivot is where the origin falls in the box: a left edge at -50 and a right edge at 150
    // give 50 / 200 = 0.25. It lies outside 0..1 when no part reaches the origin.
    return {size, {-left / size.x, -top / size.y}};
}

SDL_Surface* SpriteComposite::Compose(const std::vector<Part>& parts, SpriteCache& sprites, float scale,
                                      const PartPixels& partPixels) {
    const Box box = Measure(parts, sprites);
    const int width = std::max(1, static_cast<int>(std::lround(box.size.x * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(box.size.y * scale)));
    // Premultiplied colour and alpha, both times 255, so blending many parts loses no precision.
    std::vector<std::uint16_t> acc(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    const Vec2 origin{-box.pivot.x * box.size.x, -box.pivot.y * box.size.y};
    bool any = false;
    for (const auto& part : parts) {
        // Sized as the sprite cache sizes a sprite of its own at this scale.
        const Vec2 natural = sprites.NaturalSize(part.sprite);
        const int pw = std::max(1, static_cast<int>(std::lround(natural.x * scale)));
        const int ph = std::max(1, static_cast<int>(std::lround(natural.y * scale)));
        // A part without pixels is left out, though its size still counts in the box. The surface
        // belongs to the callback's side and is not freed here.
        const SDL_Surface* src = sprites.Has(part.sprite) ? partPixels(part.sprite, pw, ph) : nullptr;
        if (!src)
            continue;
        any = true;
        const Vec2 tl = TopLeft(part, sprites);
        // Position and size are rounded apart, so a part can reach a pixel past the edge. At scale
        // 1.5 a box 66 wide becomes 99, while a part 33 wide at 33 starts at 50 and ends at 100;
        // the range tests below cut the extra column.
        const int x0 = static_cast<int>(std::lround((tl.x - origin.x) * scale));
        const int y0 = static_cast<int>(std::lround((tl.y - origin.y) * scale));
        for (int y = 0; y < src->h; ++y) {
            const int ty = y0 + y;
            if (ty < 0 || ty >= height)
                continue;
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(src->pixels) + static_cast<std::ptrdiff_t>(y) * src->pitch);
            for (int x = 0; x < src->w; ++x) {
                const int tx = x0 + x;
                if (tx < 0 || tx >= width)
                    continue;
                // Mirrored by reading the row backwards, since the same source surface may serve
                // an unmirrored part too.
                const std::uint32_t p = row[part.mirrored ? src->w - 1 - x : x];
                const std::uint32_t a = p >> 24;
                if (a == 0)
                    continue;
                std::uint16_t* d = &acc[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(tx)) *
                                        4];
                // Each sum stays within 255 · 255 = 65025 and so fits 16 bits. A full red at alpha
                // 128 over nothing stores 255 · 128 = 32640 in both red and alpha; an opaque pixel
                // has keep 0 and replaces what was there.
                const std::uint32_t keep = 255 - a;
                // d = src·a + d·(1 − a), in units of 1/255².
                d[0] = static_cast<std::uint16_t>(((p >> 16) & 0xFF) * a + (d[0] * keep + 127) / 255);
                d[1] = static_cast<std::uint16_t>(((p >> 8) & 0xFF) * a + (d[1] * keep + 127) / 255);
                d[2] = static_cast<std::uint16_t>((p & 0xFF) * a + (d[2] * keep + 127) / 255);
                d[3] = static_cast<std::uint16_t>(a * 255 + (d[3] * keep + 127) / 255);
            }
        }
    }
    // With no part drawn the result is null rather than an empty picture, so the cache can treat
    // the sprite as missing.
    if (!any)
        return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out)
        return nullptr;
    SDL_LockSurface(out);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(out->pixels) +
                                                     static_cast<std::ptrdiff_t>(y) * out->pitch);
        for (int x = 0; x < width; ++x) {
            const std::uint16_t* s = &acc[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x)) *
                                          4];
            const std::uint32_t a255 = s[3];
            if (a255 == 0) {
                row[x] = 0;
                continue;
            }
            // Back to straight alpha, as every sprite's texture is.
            const auto channel = [a255](std::uint32_t v) {
                return std::min<std::uint32_t>(255, (v * 255 + a255 / 2) / a255);
            };
            // The 32640 from a red at alpha 128 comes back as alpha 128, and dividing red by the
            // same 32640 restores 255; without that division the edges would darken.
            const std::uint32_t a = (a255 + 127) / 255;
            row[x] = (a << 24) | (channel(s[0]) << 16) | (channel(s[1]) << 8) | channel(s[2]);
        }
    }
    SDL_UnlockSurface(out);
    return out;
}

}  // namespace eng
