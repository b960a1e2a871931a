// Cost of one frame of a farm whose 200 animals are the game's own: 50 chicken coops of 4 animals each,
// restored from the store as a restart finds them, every animal producing and animating. Printed beside
// the same farm without the coops (pens:0).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchFarm.h"

#include "camera/MapGrid.h"
#include "core/SaveKeys.h"
#include "objects/Animal.h"
#include "objects/ManagerBreed.h"
#include "objects/ManagerCrop.h"

namespace {

constexpr int kFields = 200;
constexpr int kCoops = 50;
constexpr int kChickensPerCoop = 4;

struct PenFarm : BenchFarm {
    int animals = 0;

    explicit PenFarm(int coops) : BenchFarm(plat::SaveStore::InMemory()) {
        engine.LoadSceneNow("Game");
        const auto& grid = *farm::MapGrid::ins;
        for (int i = 0; i < kFields; ++i)
            farm::ManagerCrop::ins->RegisterCreateField(0, grid.CellCenter({2 + i % 20, 12 + i / 20 % 10}),
                                                        nullptr);
        for (int i = 0; i < coops; ++i)
            farm::ManagerBreed::ins->RegisterCreeteBreed(
                0, grid.CellCenter({2 + 2 * (i % 10), 2 + 2 * (i / 10)}), nullptr);
        Step();
        // Every field growing and every coop full of fed, producing chickens, as a restart finds them.
        for (int s = 0; s < kFields; ++s) {
            store->SetInt(farm::SaveKeys::StatusField(0, s), 1);
            store->SetInt(farm::SaveKeys::TimeLiveField(0, s), 100000);
        }
        for (int s = 0; s < coops; ++s) {
            store->SetInt(farm::SaveKeys::NumberAnimal(0, s), kChickensPerCoop);
            store->SetInt(farm::SaveKeys::StatusBreed(0, s), 1);
            for (int a = 0; a < kChickensPerCoop; ++a) {
                store->SetInt(farm::SaveKeys::StatusAnimal(0, s, a), 1);
                store->SetInt(farm::SaveKeys::TimeLiveAnimal(0, s, a), 100000);
            }
        }
        engine.LoadSceneNow("Game");
        for (int i = 0; i < 5; ++i) Step();
        animals = static_cast<int>(engine.FindAll<farm::Animal>().size());
    }
};

void BM_PenFarmStep(benchmark::State& state) {
    PenFarm farm(static_cast<int>(state.range(0)));
    for (auto _ : state) farm.Step();
    state.counters["animals"] = farm.animals;
}
BENCHMARK(BM_PenFarmStep)->ArgName("pens")->Arg(0)->Arg(kCoops)->Unit(benchmark::kMicrosecond);

}  // namespace
