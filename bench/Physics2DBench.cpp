/*
 * Times the 2D contact evaluation and the point raycast on engines filled in code. Three
 * benchmarks evaluate contacts with nothing moving, with 100 bodies moving and with one body
 * moving; the fourth casts points at a grid of cells. Objects are made before the timed loop, and
 * the contact benchmarks also run one evaluation there, so the first pass over a fresh map stays
 * out of the figures. Their contact counter is read after the loop and so shows the last
 * evaluation only.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"

namespace {

constexpr int kColliders = 1000;
constexpr int kBodies = 100;
constexpr float kArea = 40.f;

/// A crowded map: 1,000 trigger colliders (feet-sized boxes and a few circles) scattered over 40×40
/// world units, one in ten of them on a moving body.
struct Field {
    eng::Engine engine;
    std::vector<eng::SceneObject*> movers;
    // The fixed seed gives the same scatter each time a Field is built, so runs of one build can
    // be compared.
    std::mt19937 rng{12345};

    Field() {
        std::uniform_real_distribution<float> at(0.f, kArea);
        for (int i = 0; i < kColliders; ++i) {
            eng::SceneObject* o = engine.NewObject("c");
            o->SetPosition({at(rng), at(rng), 0.f});
            if (i % 10 == 3)
                eng::Collider::AddCircle(*o, 0.4f);
            else
                eng::Collider::AddBox(*o, {0.8f, 0.8f});
            // The first 100 objects get bodies, and ten of those (3, 13, up to 93) are circles.
            if (i < kBodies) {
                o->AddComponent<eng::KinematicBody>();
                movers.push_back(o);
            }
        }
        engine.Physics().EvaluateContacts();
    }
};

void BM_EvaluateContactsStanding(benchmark::State& state) {
    Field f;
    for (auto _ : state) f.engine.Physics().EvaluateContacts();
    state.counters["contacts"] = double(f.engine.Physics().ContactCount());
}
BENCHMARK(BM_EvaluateContactsStanding)->Unit(benchmark::kMicrosecond);

// Every body jumps somewhere new each frame, so most contacts start or end every evaluation.
void BM_EvaluateContactsMoving(benchmark::State& state) {
    Field f;
    std::uniform_real_distribution<float> at(0.f, kArea);
    std::vector<eng::Vec3> spots;
    // Positions are drawn ahead so that the loop times no random numbers. With 64 × 100 spots and
    // 100 movers, the sequence repeats after 64 iterations.
    for (int i = 0; i < 64 * kBodies; ++i) spots.push_back({at(f.rng), at(f.rng), 0.f});
    std::size_t next = 0;
    for (auto _ : state) {
        for (auto* o : f.movers) o->SetPosition(spots[next++ % spots.size()]);
        f.engine.Physics().EvaluateContacts();
    }
    state.counters["contacts"] = double(f.engine.Physics().ContactCount());
}
BENCHMARK(BM_EvaluateContactsMoving)->Unit(benchmark::kMicrosecond);

// One body walking among standing colliders: the contact step's cost follows what moved, not the map.
void BM_EvaluateContactsOneMover(benchmark::State& state) {
    eng::Engine engine;
    const int colliders = static_cast<int>(state.range(0));
    // Rows stay 100 wide and only their number grows: 1,000 colliders fill rows 0 to 9, 10,000
    // fill rows 0 to 99. The mover's row at y = 5 is full in both, so it meets the same
    // neighbours.
    const int perRow = 100;
    for (int i = 0; i < colliders; ++i) {
        eng::SceneObject* o = engine.NewObject("c");
        o->SetPosition({float(i % perRow), float(i / perRow), 0.f});
        eng::Collider::AddBox(*o, {0.8f, 0.8f});
    }
    eng::SceneObject* mover = engine.NewObject("mover");
    eng::Collider::AddBox(*mover, {0.5f, 0.5f});
    mover->AddComponent<eng::KinematicBody>();
    engine.Physics().EvaluateContacts();
    float x = 0.f;
    for (auto _ : state) {
        x += 0.1f;
        if (x > float(perRow - 1))
            x = 0.f;
        mover->SetPosition({x, 5.f, 0.f});
        engine.Physics().EvaluateContacts();
    }
    state.counters["contacts"] = double(engine.Physics().ContactCount());
}
BENCHMARK(BM_EvaluateContactsOneMover)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RaycastPoint(benchmark::State& state) {
    eng::Engine engine;
    // A 32×32 map of press cells, the shape of the game's ground.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            eng::SceneObject* o = engine.NewObject("cell");
            o->SetPosition({float(x), float(y), 0.f});
            eng::Collider::AddBox(*o, {1.f, 1.f}, {}, eng::ColliderRole::Press);
        }
    float t = 0.f;
    for (auto _ : state) {
        t += 0.37f;
        // The point slides along the line x + y = 31 and stays on the map. Subtracting 31 keeps
        // the remainder, so later passes hit other points: 30.71 goes to 31.08, then to 0.08.
        if (t > 31.f)
            t -= 31.f;
        benchmark::DoNotOptimize(engine.Physics().RaycastPoint({t, 31.f - t}));
    }
}
BENCHMARK(BM_RaycastPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
