// Cost of one frame of a busy farm: 200 growing fields, the map, HUD and clouds, with and without drawing.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/FarmTemplates.h"
#include "app/GameScene.h"
#include "app/SceneLayout.h"
#include "camera/MapGrid.h"
#include "core/CatalogLoader.h"
#include "core/SaveKeys.h"
#include "engine/Engine.h"
#include "engine/HeadlessBackend.h"
#include "engine/UiSystem.h"
#include "objects/Field.h"
#include "objects/ManagerCrop.h"
#include "platform/AdService.h"
#include "platform/SaveStore.h"
#include "platform/ScriptedDeviceServices.h"

namespace {

struct BusyFarm {
    farm::Catalogs catalogs = farm::CatalogLoader::LoadAll(FH_ASSETS_DIR "/data");
    farm::SceneLayout layout = farm::SceneLayout::Load(FH_ASSETS_DIR "/scenes/game.json");
    std::unique_ptr<plat::SaveStore> store = plat::SaveStore::InMemory();
    plat::ScriptedDeviceServices device;
    plat::AdService ads;
    eng::Engine engine;
    std::unique_ptr<eng::HeadlessBackend> backend;

    explicit BusyFarm(int fields) {
        engine.SetService(store.get());
        engine.SetService<plat::DeviceServices>(&device);
        engine.SetService(&ads);
        engine.SetService(&catalogs);
        engine.onCommit = [this] { store->Commit(); };
        backend = std::make_unique<eng::HeadlessBackend>(engine, FH_ASSETS_DIR, 1280, 720);
        eng::UiSystem::Install(engine);
        farm::FarmTemplates::RegisterAll(engine, layout);
        engine.RegisterScene("Game", [this](eng::Engine& e) { farm::GameScene::Build(e, layout); });
        engine.LoadSceneNow("Game");
        const auto& grid = *farm::MapGrid::ins;
        for (int i = 0; i < fields; ++i) {
            const farm::CellCoord cell{2 + i % 20, 12 + i / 20 % 10};
            farm::ManagerCrop::ins->RegisterCreateField(0, grid.CellCenter(cell), nullptr);
        }
        engine.Step(1.f / 60.f);
        // Every field growing, as a restart finds them: each runs its own countdown.
        for (auto* f : engine.FindAll<farm::Field>()) {
            store->SetInt(farm::SaveKeys::StatusField(0, f->idSeri), 1);
            store->SetInt(farm::SaveKeys::TimeLiveField(0, f->idSeri), 100000);
        }
        engine.LoadSceneNow("Game");
        for (int i = 0; i < 5; ++i) engine.Step(1.f / 60.f);
    }
};

void BM_FarmStep(benchmark::State& state) {
    BusyFarm farm(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        farm.engine.Step(1.f / 60.f);
        farm.device.Advance(1.0 / 60.0);
    }
}
BENCHMARK(BM_FarmStep)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FarmStepAndDraw(benchmark::State& state) {
    BusyFarm farm(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        farm.engine.Step(1.f / 60.f);
        farm.device.Advance(1.0 / 60.0);
        farm.backend->Draw();
    }
}
BENCHMARK(BM_FarmStepAndDraw)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
