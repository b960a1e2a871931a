#pragma once

#include <memory>
#include <string>

#include "app/Options.h"
#include "app/SceneLayout.h"
#include "core/CatalogRecords.h"
#include "engine/Engine.h"

namespace eng {
class HeadlessBackend;
class SkeletonLibrary;
class WindowBackend;
}  // namespace eng
namespace plat {
class AdService;
class DeviceServices;
class PurchaseService;
class SaveStore;
class ScriptedDeviceServices;
}  // namespace plat

namespace farm {

class SoundBank;

/// The executable's whole life: loads data, opens the save, builds the engine and its backend, and runs
/// either the player's loop or a script.
class GameApp {
  public:
    static constexpr float kFrameSeconds = 1.f / 60.f;

    explicit GameApp(Options options);
    ~GameApp();

    /// Runs to the end; returns the process exit code.
    int Run();

    // Used by the harness.
    eng::Engine& Engine() { return *engine_; }
    plat::SaveStore& Store() { return *store_; }
    plat::DeviceServices& Device() { return *device_; }
    plat::AdService& Ads() { return *ads_; }
    /// One fixed frame of game time: the device clock advances with it; a window also draws.
    void Frame();
    bool Screenshot(const std::string& path);
    /// Whether the window was closed (scripted runs in a window stop then).
    bool WindowClosed() const { return windowClosed_; }

    /// kSaveTooNew: the save was written in a newer format than this build reads; it is left untouched.
    enum ExitCode {
        kOk = 0,
        kScriptError = 1,
        kUsage = 2,
        kDataError = 3,
        kSaveError = 4,
        kNoDisplay = 5,
        kSaveTooNew = 6
    };

  private:
    int Start();
    /// The player's language before the device services exist: `--lang`, else the locale.
    bool PlayerSpeaksVietnamese() const;
    int PlayLoop();
    void OnBackground();
    void OnForeground();

    Options options_;
    std::string assetsDir_;
    std::unique_ptr<Catalogs> catalogs_;
    std::unique_ptr<SceneLayout> layout_;
    std::unique_ptr<eng::SkeletonLibrary> skeletons_;
    std::unique_ptr<plat::SaveStore> store_;
    std::unique_ptr<plat::DeviceServices> device_;
    plat::ScriptedDeviceServices* scripted_ = nullptr;
    std::unique_ptr<plat::AdService> ads_;
    std::unique_ptr<plat::PurchaseService> purchases_;
    std::unique_ptr<SoundBank> sounds_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::HeadlessBackend> headless_;
    std::unique_ptr<eng::WindowBackend> window_;
    bool windowClosed_ = false;
};

}  // namespace farm
