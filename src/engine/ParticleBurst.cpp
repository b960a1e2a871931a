/*
 * Play fills the particle list with launch velocities, Update only ages and drops entries, and
 * Snapshot derives position, scale and alpha from age, so no position is ever stored.
 */
#include "engine/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"

namespace eng {

SortKey ParticleBurst::Key() const {
    return {SortingLayerIndex(sortingLayer), order, Object().Sequence()};
}

float ParticleBurst::NextUnit() {
    randomState_ = randomState_ * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(randomState_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleBurst::Play() {
    // Seeded only once: later bursts continue the sequence, and changing seed after the first Play
    // has no effect.
    if (!seeded_) {
        randomState_ = seed;
        seeded_ = true;
    }
    particles_.clear();
    const int n = std::max(0, count);
    constexpr float kTau = 6.2831853f;
    for (int i = 0; i < n; ++i) {
        // Evenly spread directions with a little jitter look fuller than pure random ones.
        const float angle = (static_cast<float>(i) + NextUnit() * 0.8f) / static_cast<float>(n) * kTau;
        const float s = speed * (0.5f + 0.5f * NextUnit());
        particles_.push_back({Vec2{std::cos(angle), std::sin(angle)} * s, 0.f});
    }
}

void ParticleBurst::Register() {
    if (playOnStart)
        Play();
}

void ParticleBurst::Update(float dt) {
    for (auto& p : particles_) p.age += dt;
    const float life = lifetime;
    std::erase_if(particles_, [life](const Particle& p) { return p.age >= life; });
}

std::vector<ParticleBurst::Sprite> ParticleBurst::Snapshot() const {
    std::vector<Sprite> out;
    // Guards the division by lifetime below.
    if (lifetime <= 0.f)
        return out;
    const Vec2 origin = Object().Position().xy();
    out.reserve(particles_.size());
    for (const auto& p : particles_) {
        const float t = std::clamp(p.age / lifetime, 0.f, 1.f);
        // Ease out: fast at launch, settling as it fades.
        const float travelled = lifetime * (t - 0.5f * t * t);
        // Halfway through life scale is 0.5 but alpha still 0.75; at t = 1 a particle has covered
        // half of velocity times lifetime.
        out.push_back({origin + p.velocity * travelled, 1.f - t, 1.f - t * t});
    }
    return out;
}

}  // namespace eng
