#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Vec2.h"

struct SDL_Surface;

namespace eng {

class SpriteCache;

/// Art made of other sprites that never move against each other (a plot's tiles, a run of fence), drawn
/// as one quad: the sprite cache rasterises the parts once into one texture, in the order given, each
/// exactly where a sprite renderer of its own would have put it.
class SpriteComposite {
  public:
    struct Part {
        std::string sprite;
        /// Where the part's pivot stands, in world units from the composite's origin (its position).
        Vec2 at;
        /// Drawn mirrored left to right, as an object with a negative x scale draws it.
        bool mirrored = false;
        bool operator==(const Part& o) const {
            return sprite == o.sprite && at.x == o.at.x && at.y == o.at.y && mirrored == o.mirrored;
        }
    };

    /// The sprite name that draws these parts, bottom first. The same parts always give the same name, so
    /// any engine in the process may define them again.
    static std::string Define(std::vector<Part> parts);
    /// The parts of a name Define gave, or nullptr for any other name.
    static const std::vector<Part>* Find(const std::string& name);

    /// The composite's box in art pixels at 1× (size) and where its origin lies in it (as fractions from the
    /// top-left, like any sprite's pivot).
    struct Box {
        Vec2 size{100.f, 100.f};
        Vec2 pivot{0.5f, 0.5f};
    };
    static Box Measure(const std::vector<Part>& parts, SpriteCache& sprites);
    /// The parts blended into one surface of straight alpha the size of the box at `scale` (pixels per
    /// art pixel); `partPixels` gives a part's own pixels (ARGB8888, straight alpha) at a size, or nullptr
    /// for missing art. nullptr when no part has art.
    using PartPixels = std::function<const SDL_Surface*(const std::string& sprite, int w, int h)>;
    static SDL_Surface* Compose(const std::vector<Part>& parts, SpriteCache& sprites, float scale,
                                const PartPixels& partPixels);

  private:
    /// A part's top-left in art pixels from the composite's origin.
    static Vec2 TopLeft(const Part& part, SpriteCache& sprites);
};

}  // namespace eng
