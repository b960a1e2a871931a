#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "app/FarmTemplates.h"
#include "app/GameScene.h"
#include "app/SceneLayout.h"
#include "core/CatalogLoader.h"
#include "engine/Engine.h"
#include "engine/SkeletonLibrary.h"
#include "engine/UiSystem.h"
#include "platform/AdService.h"
#include "platform/LocalDateTime.h"
#include "platform/SaveStore.h"
#include "platform/ScriptedDeviceServices.h"

namespace farm::test {

/// The real farm scene in-process, on an in-memory store and a scripted device clock, without drawing.
class FarmFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override { Boot(plat::SaveStore::InMemory()); }
    void TearDown() override { engine.reset(); }

    /// Builds the engine and loads the farm scene on the given store (a restart keeps the store).
    void Boot(std::unique_ptr<plat::SaveStore> store, const char* now = "2026-03-10T10:00:00") {
        engine.reset();
        store_ = std::move(store);
        if (!catalogs)
            catalogs = std::make_unique<Catalogs>(CatalogLoader::LoadAll(FH_ASSETS_DIR "/data"));
        if (!skeletons) {
            skeletons = std::make_unique<eng::SkeletonLibrary>(FH_ASSETS_DIR "/skeletons");
            skeletons->LoadAll();
        }
        if (!layout)
            layout = std::make_unique<SceneLayout>(SceneLayout::Load(FH_ASSETS_DIR "/scenes/game.json"));
        device.SetNow(static_cast<double>(plat::LocalDateTime::Parse(now)->ToEpoch()));
        engine = std::make_unique<eng::Engine>();
        engine->SetService(store_.get());
        engine->SetService<plat::DeviceServices>(&device);
        // Adverts answer only when a test says so, as in a script.
        ads.SetMode(plat::AdService::Mode::Manual);
        engine->SetService(&ads);
        engine->SetService(catalogs.get());
        engine->SetService(skeletons.get());
        engine->onCommit = [this] { store_->Commit(); };
        eng::UiSystem::Install(*engine);
        FarmTemplates::RegisterAll(*engine, *layout);
        const SceneLayout* l = layout.get();
        engine->RegisterScene(GameScene::kName, [l](eng::Engine& e) { GameScene::Build(e, *l); });
        engine->LoadSceneNow(GameScene::kName);
    }

    /// Ends the scene and starts it again on the same store, as a restart does.
    void Restart(const char* now = "2026-03-10T10:00:00") { Boot(std::move(store_), now); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Step(kFrame);
            device.Advance(kFrame);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    plat::SaveStore& store() { return *store_; }

    static inline std::unique_ptr<Catalogs> catalogs;
    static inline std::unique_ptr<eng::SkeletonLibrary> skeletons;
    static inline std::unique_ptr<SceneLayout> layout;
    plat::ScriptedDeviceServices device;
    plat::AdService ads;
    std::unique_ptr<eng::Engine> engine;

  private:
    std::unique_ptr<plat::SaveStore> store_;
};

}  // namespace farm::test
