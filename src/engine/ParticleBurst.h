#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/SortingLayers.h"
#include "engine/Vec2.h"

namespace eng {

/// A sparkle burst: particles fly out from the object, shrink and fade. Runs on game time and its own
/// random sequence, so a replay looks the same every time.
class ParticleBurst : public Component {
  public:
    /// Art of one particle.
    std::string sprite = "sparkle";
    int count = 8;
    /// Seconds each particle lives.
    float lifetime = 0.8f;
    /// World units per second at launch (each particle gets 50–100 % of it).
    float speed = 1.5f;
    /// Start size of a particle in world units before the object's scale; 0 uses the art's natural size.
    float size = 0.f;
    Color color = Color::White();
    std::string sortingLayer = "Default";
    int order = 0;

    /// Draw position: layer, order, then the object's creation order.
    SortKey Key() const;
    /// Starts a burst when the object first becomes active.
    bool playOnStart = true;
    /// Seed of the burst's random sequence.
    std::uint32_t seed = 1u;

    /// Launches a new burst (replaces one still running).
    void Play();
    /// True while any particle is alive.
    bool IsPlaying() const { return !particles_.empty(); }

    /// One particle as it should be drawn now.
    struct Sprite {
        Vec2 world;   ///< centre in world units
        float scale;  ///< 1 at launch, shrinking to 0
        float alpha;  ///< 1 at launch, fading to 0
    };
    /// The live particles, for the renderer.
    std::vector<Sprite> Snapshot() const;

    void Register() override;
    void Update(float dt) override;

  private:
    struct Particle {
        Vec2 velocity;
        float age = 0.f;
    };
    float NextUnit();  // 0..1 from the burst's own LCG
    std::vector<Particle> particles_;
    std::uint32_t randomState_ = 0;
    bool seeded_ = false;
};

}  // namespace eng
