#pragma once

#include <memory>
#include <string>

#include "app/FrameLog.h"
#include "app/Options.h"
#include "app/SceneLayout.h"
#include "core/CatalogRecords.h"
#include "engine/Engine.h"
#include "platform/LogFile.h"

namespace eng {
class HeadlessBackend;
class SkeletonLibrary;
class WindowBackend;
}  // namespace eng
namespace plat {
class AdService;
class DeviceServices;
class InstanceLock;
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
    plat::PurchaseService& Purchases() { return *purchases_; }
    /// One fixed frame of game time: the device clock advances with it; a window also draws.
    void Frame();
    bool Screenshot(const std::string& path);
    /// What each frame cost (`dump frames`).
    FrameLog& Frames() { return frames_; }
    /// Whether the window was closed (scripted runs in a window stop then).
    bool WindowClosed() const { return windowClosed_; }

    /// Every refusal at start leaves the save untouched. kSaveError: the save is damaged (not SQLite,
    /// failing its check, not a save); kSaveTooNew: written in a newer format than this build reads;
    /// kStorageUnavailable: the save may be intact but its storage takes no write now (full, read-only,
    /// locked by another program); kAlreadyOpen: another game holds this data folder; kNotFullySaved:
    /// play ended while writes failed, so the save lacks the latest changes.
    enum ExitCode {
        kOk = 0,
        kScriptError = 1,
        kUsage = 2,
        kDataError = 3,
        kSaveError = 4,
        kNoDisplay = 5,
        kSaveTooNew = 6,
        kStorageUnavailable = 7,
        kAlreadyOpen = 8,
        kNotFullySaved = 9
    };

  private:
    /// Reports a refusal at start on stderr (and in a message box when a window would open); returns code.
    int Refuse(int code, const std::string& message) const;
    int Start();
    /// The player's language before the device services exist: `--lang`, else the locale.
    bool PlayerSpeaksVietnamese() const;
    int OpenSave();
    int PlayLoop();
    /// The last commit when play ends; tells the player what could not be saved.
    int SaveAtQuit(int code);
    void OnBackground();
    void OnForeground();

    // Declared so that each member outlives whatever writes through it: the scene and its engine go
    // first, then the store (its last commit may still report through the device's log), then the
    // services, and the folder lock last, after the save is closed.
    Options options_;
    std::string assetsDir_;
    std::unique_ptr<plat::InstanceLock> lock_;
    std::string folder_;
    std::unique_ptr<plat::LogFile> log_;
    std::unique_ptr<Catalogs> catalogs_;
    std::unique_ptr<SceneLayout> layout_;
    std::unique_ptr<SceneLayout> shellLayout_;
    std::unique_ptr<eng::SkeletonLibrary> skeletons_;
    std::unique_ptr<plat::DeviceServices> device_;
    plat::ScriptedDeviceServices* scripted_ = nullptr;
    std::unique_ptr<plat::AdService> ads_;
    std::unique_ptr<plat::PurchaseService> purchases_;
    std::unique_ptr<SoundBank> sounds_;
    std::unique_ptr<plat::SaveStore> store_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<eng::HeadlessBackend> headless_;
    std::unique_ptr<eng::WindowBackend> window_;
    bool windowClosed_ = false;
    FrameLog frames_;
};

}  // namespace farm
