// Cost of one frame of a busy farm: 200 growing fields, the map, HUD and clouds, with and without drawing;
// and of a 1,000-object farm with 200 animals, standing still beside the same farm with them animating.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchFarm.h"

#include "camera/MapGrid.h"
#include "core/OrderPro.h"
#include "core/SaveKeys.h"
#include "engine/Engine.h"
#include "engine/SkeletonAnimator.h"
#include "engine/SpriteRenderer.h"
#include "objects/Field.h"
#include "objects/ManagerCrop.h"
#include "platform/SaveStore.h"

namespace {

// Loads the scene twice. The first load provides the manager that creates the fields; their states
// are then written to the in-memory store, and the second load builds the farm again from that
// store.
struct BusyFarm : BenchFarm {
    explicit BusyFarm(int fields) : BenchFarm(plat::SaveStore::InMemory()) {
        engine.LoadSceneNow("Game");
        const auto& grid = *farm::MapGrid::ins;
        for (int i = 0; i < fields; ++i) {
            // Fields fill rows of 20 cells and wrap after 10 rows: field 45 goes to {2 + 5, 12 +
            // 2} = {7, 14}. Only the first 200 get a cell each; field 200 would be back at {2,
            // 12}.
            const farm::CellCoord cell{2 + i % 20, 12 + i / 20 % 10};
            farm::ManagerCrop::ins->RegisterCreateField(0, grid.CellCenter(cell), nullptr);
        }
        engine.Step(1.f / 60.f);
        // Every field growing, as a restart finds them: each runs its own countdown.
        for (auto* f : engine.FindAll<farm::Field>()) {
            // The keys use the field's own idSeri, not a loop index, so the order in which FindAll
            // returns the fields does not matter.
            store->SetInt(farm::SaveKeys::StatusField(0, f->idSeri), 1);
            store->SetInt(farm::SaveKeys::TimeLiveField(0, f->idSeri), 100000);
        }
        engine.LoadSceneNow("Game");
        // These frames run in the constructor, so work left over from the load stays out of the
        // timed loops.
        for (int i = 0; i < 5; ++i) engine.Step(1.f / 60.f);
    }
};

// The farm is built before the loop and is not timed. An iteration is one engine step and the
// matching advance of the device clock, so the two stay in pace.
void BM_FarmStep(benchmark::State& state) {
    BusyFarm farm(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        farm.engine.Step(1.f / 60.f);
        farm.device.Advance(1.0 / 60.0);
    }
}
BENCHMARK(BM_FarmStep)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same frame as BM_FarmStep plus a draw, so the difference between the two is what drawing
// costs.
void BM_FarmStepAndDraw(benchmark::State& state) {
    BusyFarm farm(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        farm.engine.Step(1.f / 60.f);
        farm.device.Advance(1.0 / 60.0);
        farm.backend->Draw();
    }
}
BENCHMARK(BM_FarmStepAndDraw)->Arg(200)->Unit(benchmark::kMillisecond);

// An animal as the pens draw one: nine bones, eight parts, and three looping animations that key most
// bones on every channel, so that each animal evaluates about as much as a real one.
constexpr const char* kBenchAnimal = R"({
  "bones": [
    {"name": "body", "y": 0.3, "part": {"sprite": "food_1", "width": 0.55, "height": 0.45, "drawOrder": 2}},
    {"name": "head", "parent": "body", "x": 0.2, "y": 0.2,
     "part": {"sprite": "food_2", "width": 0.3, "height": 0.3, "pivotX": 0.3, "pivotY": 0.2, "drawOrder": 4}},
    {"name": "beak", "parent": "head", "x": 0.12, "y": 0.05,
     "part": {"sprite": "food_3", "width": 0.1, "height": 0.08, "pivotX": 0, "drawOrder": 5}},
    {"name": "tail", "parent": "body", "x": -0.25, "y": 0.1,
     "part": {"sprite": "food_4", "width": 0.2, "height": 0.25, "pivotX": 1, "pivotY": 0, "drawOrder": 1}},
    {"name": "wing", "parent": "body", "x": -0.02, "y": 0.02,
     "part": {"sprite": "food_5", "width": 0.3, "height": 0.2, "pivotX": 0.2, "pivotY": 0.8, "drawOrder": 3}},
    {"name": "legBack", "parent": "body", "x": -0.08, "y": -0.18,
     "part": {"sprite": "food_6", "width": 0.06, "height": 0.15, "pivotY": 1, "drawOrder": 0}},
    {"name": "legFront", "parent": "body", "x": 0.08, "y": -0.18,
     "part": {"sprite": "food_6", "width": 0.06, "height": 0.15, "pivotY": 1, "drawOrder": 0}},
    {"name": "shadow", "part": {"sprite": "food_7", "width": 0.5, "height": 0.12, "drawOrder": -1}},
    {"name": "bubble", "y": 0.8}
  ],
  "animations": {
    "doi": {"duration": 1.2, "loop": true, "bones": {
      "head": {"rotate": [{"time": 0, "value": 0, "curve": "ease"}, {"time": 0.6, "value": 15, "curve": "ease"},
                          {"time": 1.2, "value": 0}]},
      "body": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": "ease"}, {"time": 0.6, "x": 1.03, "y": 0.97, "curve": "ease"},
                         {"time": 1.2, "x": 1, "y": 1}]},
      "tail": {"rotate": [{"time": 0, "value": -5}, {"time": 0.3, "value": 10}, {"time": 0.9, "value": -10},
                          {"time": 1.2, "value": -5}]},
      "wing": {"rotate": [{"time": 0, "value": 0, "curve": "step"}, {"time": 0.6, "value": 8, "curve": "step"},
                          {"time": 1.2, "value": 0}]}
    }},
    "an": {"duration": 0.8, "loop": true, "bones": {
      "head": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 0.03, "y": -0.08}, {"time": 0.8, "x": 0, "y": 0}],
               "rotate": [{"time": 0, "value": 0, "curve": "ease"}, {"time": 0.4, "value": -25, "curve": "ease"},
                          {"time": 0.8, "value": 0}]},
      "body": {"scale": [{"time": 0, "x": 1, "y": 1, "curve": "ease"}, {"time": 0.4, "x": 1.04, "y": 0.96, "curve": "ease"},
                         {"time": 0.8, "x": 1, "y": 1}]},
      "beak": {"rotate": [{"time": 0, "value": 0}, {"time": 0.2, "value": 20}, {"time": 0.4, "value": 0},
                          {"time": 0.6, "value": 20}, {"time": 0.8, "value": 0}]},
      "tail": {"rotate": [{"time": 0, "value": 0}, {"time": 0.4, "value": 12}, {"time": 0.8, "value": 0}]}
    }},
    "lo": {"duration": 1.0, "loop": true, "bones": {
      "body": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "ease"}, {"time": 0.5, "x": 0, "y": 0.06, "curve": "ease"},
                             {"time": 1.0, "x": 0, "y": 0}]},
      "wing": {"rotate": [{"time": 0, "value": 0}, {"time": 0.25, "value": 30}, {"time": 0.5, "value": 0},
                          {"time": 0.75, "value": 30}, {"time": 1.0, "value": 0}]},
      "legBack": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 10}, {"time": 1.0, "value": 0}]},
      "legFront": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": -10}, {"time": 1.0, "value": 0}]}
    }}
  },
  "slots": {"lo": [{"bone": "bubble", "sprite": "product_egg", "width": 0.35, "height": 0.35, "pivotY": 0,
                    "drawOrder": 10}]}
})";

constexpr int kFarmObjects = 1000;
// How many scene objects one field is taken to add. FieldsToFill divides by it, so if a field
// comes to add more, the farm can overshoot kFarmObjects and get no decorations.
constexpr int kObjectsPerField = 4;
constexpr int kAnimals = 200;

// Counts the object itself and everything below it, so an object without children gives 1.
int CountObjects(const eng::SceneObject& o) {
    int n = 1;
    for (const eng::SceneObject* child : o.Children()) n += CountObjects(*child);
    return n;
}

// The farm scene filled up to 1,000 objects with growing fields and a few standing decorations, and
// (animating) 200 animals on it, each playing its own animation from its own phase, half of them
// mirrored. The pens build no animals yet, so the animals are plain objects with the component a pen's
// animal uses.
struct AnimalFarm : BusyFarm {
    // Everything in the scene including the decorations, but not the animals, which come on top.
    int objects = 0;

    // Measures a throwaway farm without fields. With 130 objects in it, (1000 - 130) / 4 rounds
    // down to 217 fields, which bring the farm to 998 and leave two decorations to add. It is
    // static because it runs before the base is constructed, and its own farm is gone again by
    // then.
    static int FieldsToFill() {
        BusyFarm bare(0);
        int n = 0;
        for (const eng::SceneObject* root : bare.engine.Roots()) n += CountObjects(*root);
        return (kFarmObjects - n) / kObjectsPerField;
    }

    explicit AnimalFarm(int animals) : BusyFarm(FieldsToFill()) {
        const auto& grid = *farm::MapGrid::ins;
        // Decorations and animals share this layout, 20 columns by 20 rows from {4, 4}: number 45
        // stands at {9, 6}. Nothing checks whether a cell is taken, so an animal can stand on a
        // decoration or a field.
        auto place = [&](const char* name, int i) {
            eng::SceneObject* o = engine.NewObject(name);
            o->SetPosition(grid.CellCenter({4 + i % 20, 4 + i / 20 % 20}));
            return o;
        };
        for (const eng::SceneObject* root : engine.Roots()) objects += CountObjects(*root);
        // Adds nothing when the fields already reach the target. Each decoration is counted as one
        // object, so it must stay without children.
        for (int i = 0; objects < kFarmObjects; ++i, ++objects) {
            auto* sr = place("decoration", i)->AddComponent<eng::SpriteRenderer>();
            sr->sprite = "dcr_bush";
            // The order is derived from y, so the position has to be set first, as place does.
            sr->order = farm::BaseOrder(sr->Object().Position().y);
        }
        // Parsed and added once, then handed to every animator.
        const auto animal = skeletons.Add(eng::Skeleton::Parse(kBenchAnimal, "bench_animal.json"));
        const char* animations[] = {"doi", "an", "lo"};
        for (int i = 0; i < animals; ++i) {
            eng::SceneObject* o = place("animal", i);
            auto* a = o->AddComponent<eng::SkeletonAnimator>();
            a->SetSkeleton(animal);
            a->SetAnimation(animations[i % 3]);
            // Animals on the same animation are kept out of step: 0 and 3 both play "doi", 0.111
            // apart. The largest time, 0.037 * 199 = 7.363, lies beyond every duration above; all
            // three animations loop.
            a->SetAnimationTime(0.037f * static_cast<float>(i));
            a->order = farm::BaseOrder(o->Position().y);
            // Odd animals are mirrored. As the animations repeat every three, each of them is
            // played both ways round within six animals.
            if (i % 2)
                o->SetLocalScale({-1.f, 1.f});
        }
        // The base's five frames ran before the decorations and animals existed, so these give
        // them the same warm-up.
        for (int i = 0; i < 5; ++i) engine.Step(1.f / 60.f);
    }
};

// The plain 1,000-object farm ("animals:0") beside the same farm with 200 animals animating
// ("animals:200"); the difference is what the animals cost. It should stay within half the plain row.
void BM_AnimalFarmStep(benchmark::State& state) {
    AnimalFarm farm(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        farm.engine.Step(1.f / 60.f);
        farm.device.Advance(1.0 / 60.0);
    }
    // Leaves the animals out, so both rows should show the same count and differ only in the
    // animals counter.
    state.counters["objects"] = farm.objects;
    state.counters["animals"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimalFarmStep)->ArgName("animals")->Arg(0)->Arg(kAnimals)->Unit(benchmark::kMicrosecond);

void BM_AnimalFarmStepAndDraw(benchmark::State& state) {
    AnimalFarm farm(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        farm.engine.Step(1.f / 60.f);
        farm.device.Advance(1.0 / 60.0);
        farm.backend->Draw();
    }
    state.counters["objects"] = farm.objects;
    state.counters["animals"] = static_cast<double>(state.range(0));
}
// Reported in milliseconds, while the row without drawing is in microseconds; convert before
// comparing them.
BENCHMARK(BM_AnimalFarmStepAndDraw)->ArgName("animals")->Arg(0)->Arg(kAnimals)->Unit(benchmark::kMillisecond);

}  // namespace
