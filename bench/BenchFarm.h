#pragma once

#include <memory>
#include <utility>

#include "app/FarmTemplates.h"
#include "app/GameScene.h"
#include "app/SceneLayout.h"
#include "core/CatalogLoader.h"
#include "engine/Engine.h"
#include "engine/HeadlessBackend.h"
#include "engine/SkeletonLibrary.h"
#include "engine/UiSystem.h"
#include "platform/AdService.h"
#include "platform/SaveStore.h"
#include "platform/ScriptedDeviceServices.h"

/// The farm scene headless on a store, with the services the app gives it: what every farm benchmark
/// builds on. The scene "Game" is registered, not loaded, so a benchmark can set the clock first.
class BenchFarm {
  public:
    explicit BenchFarm(std::unique_ptr<plat::SaveStore> saveStore) : store(std::move(saveStore)) {
        skeletons.LoadAll();
        engine.SetService(&skeletons);
        engine.SetService(store.get());
        engine.SetService<plat::DeviceServices>(&device);
        engine.SetService(&ads);
        engine.SetService(&catalogs);
        engine.onCommit = [this] { store->Commit(); };
        engine.onSceneCommit = [this] { store->Flush(); };
        backend = std::make_unique<eng::HeadlessBackend>(engine, FH_ASSETS_DIR, 1280, 720);
        eng::UiSystem::Install(engine);
        farm::FarmTemplates::RegisterAll(engine, layout);
        engine.RegisterScene("Game", [this](eng::Engine& e) { farm::GameScene::Build(e, layout); });
    }

    /// One fixed frame of game time; the device clock advances with it.
    void Step() {
        engine.Step(kFrame);
        device.Advance(kFrame);
    }

    static constexpr float kFrame = 1.f / 60.f;

    farm::Catalogs catalogs = farm::CatalogLoader::LoadAll(FH_ASSETS_DIR "/data");
    farm::SceneLayout layout = farm::SceneLayout::Load(FH_ASSETS_DIR "/scenes/game.json");
    std::unique_ptr<plat::SaveStore> store;
    plat::ScriptedDeviceServices device;
    plat::AdService ads;
    eng::SkeletonLibrary skeletons{FH_ASSETS_DIR "/skeletons"};
    eng::Engine engine;
    std::unique_ptr<eng::HeadlessBackend> backend;
};
