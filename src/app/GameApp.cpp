#include "app/GameApp.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "app/FarmTemplates.h"
#include "app/GameScene.h"
#include "app/Harness.h"
#include "app/ShellScenes.h"
#include "core/CatalogLoader.h"
#include "core/SaveMigrations.h"
#include "core/Services.h"
#include "engine/AudioSystem.h"
#include "engine/HeadlessBackend.h"
#include "engine/SkeletonError.h"
#include "engine/SkeletonLibrary.h"
#include "engine/UiSystem.h"
#include "engine/WindowBackend.h"
#include "objects/CountdownClock.h"
#include "platform/AdService.h"
#include "platform/DataFolder.h"
#include "platform/InstanceLock.h"
#include "platform/LocalDateTime.h"
#include "platform/PurchaseService.h"
#include "platform/SaveStore.h"
#include "platform/SaveStoreError.h"
#include "platform/SaveStoreTooNewError.h"
#include "platform/SaveStoreUnavailableError.h"
#include "platform/ScriptedDeviceServices.h"
#include "platform/SystemDeviceServices.h"
#include "shell/SoundBank.h"

#ifndef FH_ASSETS_DIR
#define FH_ASSETS_DIR "assets"
#endif

namespace farm {

GameApp::GameApp(Options options) : options_(std::move(options)) {
    assetsDir_ = options_.assetsDir.empty() ? std::string(FH_ASSETS_DIR) : options_.assetsDir;
}

GameApp::~GameApp() {
    // The scene goes before the services its components reach through the engine.
    headless_.reset();
    window_.reset();
    engine_.reset();
    eng::AudioSystem::Close();
    // Its last commit may still report through the device's log, which goes after it.
    store_.reset();
}

int GameApp::Refuse(int code, const std::string& message) const {
    // The save's path goes with every refusal, so the player knows which file is meant.
    const std::string folder = options_.dataDir.empty() ? plat::DataFolder::Default() : options_.dataDir;
    const std::string text = message + "\nSave: " + plat::DataFolder::SavePath(folder);
    std::cerr << text << "\n";
    // A player who started the game from a desktop sees no terminal: tell them in a box too.
    if (!options_.headless && options_.script.empty())
        eng::WindowBackend::ShowErrorBox("Farmhold", text);
    return code;
}

int GameApp::OpenSave() {
    const std::string folder = options_.dataDir.empty() ? plat::DataFolder::Default() : options_.dataDir;
    folder_ = folder;
    const std::string savePath = plat::DataFolder::SavePath(folder);
    const bool vietnamese = PlayerSpeaksVietnamese();
    // Taken before the save is read at all, so a second game neither reads a save in mid-write nor writes.
    lock_ = std::make_unique<plat::InstanceLock>(savePath);
    if (lock_->state() == plat::InstanceLock::State::Busy) {
        return Refuse(kAlreadyOpen, "Farmhold: the farm in " + folder +
                                        " is already open in another window (lock " + lock_->path() + ")\n" +
                                        Text(*engine_, "save.already_open", vietnamese));
    }
    if (lock_->state() == plat::InstanceLock::State::Unusable)
        std::cerr << "Farmhold: cannot lock " << lock_->path() << " (" << lock_->error()
                  << "); playing without the guard against a second window\n";
    try {
        store_ = plat::SaveStore::Open(savePath, SaveMigrations::Format());
    } catch (const plat::SaveStoreTooNewError& e) {
        return Refuse(kSaveTooNew, std::string("Farmhold cannot open the saved game: ") + e.what() + "\n" +
                                       Text(*engine_, "save.newer_version", vietnamese));
    } catch (const plat::SaveStoreUnavailableError& e) {
        return Refuse(kStorageUnavailable, std::string("Farmhold cannot open the saved game for play: ") +
                                               e.what() + "\n" +
                                               Text(*engine_, "save.storage_unavailable", vietnamese));
    } catch (const plat::SaveStoreError& e) {
        return Refuse(kSaveError, std::string("Farmhold cannot open the saved game: ") + e.what() + "\n" +
                                      Text(*engine_, "save.damaged", vietnamese));
    }
    return kOk;
}

int GameApp::Start() {
    try {
        catalogs_ = std::make_unique<Catalogs>(CatalogLoader::LoadAll(assetsDir_ + "/data"));
        layout_ = std::make_unique<SceneLayout>(SceneLayout::Load(assetsDir_ + "/scenes/game.json"));
        shellLayout_ = std::make_unique<SceneLayout>(ShellScenes::LoadLayout(*layout_));
        // Every skeleton is read now, so a broken one stops the start instead of a later scene build.
        skeletons_ = std::make_unique<eng::SkeletonLibrary>(assetsDir_ + "/skeletons");
        skeletons_->LoadAll();
    } catch (const std::exception& e) {
        return Refuse(kDataError, std::string("Farmhold cannot start: ") + e.what());
    }

    // Made before the save opens, so that even a refused save is explained in the player's language.
    engine_ = std::make_unique<eng::Engine>();
    engine_->SetService(catalogs_.get());
    engine_->SetService(skeletons_.get());

    if (const int code = OpenSave(); code != kOk)
        return code;

    // A script drives the device clock with game time; normal play reads the real one.
    const bool scripted = !options_.script.empty();
    if (scripted) {
        auto device = std::make_unique<plat::ScriptedDeviceServices>();
        const auto start = options_.now ? plat::LocalDateTime::Parse(*options_.now) : std::nullopt;
        device->SetNow(start ? static_cast<double>(start->ToEpoch())
                             : static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                                       std::chrono::system_clock::now().time_since_epoch())
                                                       .count()));
        device->SetVietnamese(PlayerSpeaksVietnamese());
        scripted_ = device.get();
        device_ = std::move(device);
    } else {
        auto device = std::make_unique<plat::SystemDeviceServices>();
        if (!options_.lang.empty())
            device->SetLanguageOverride(options_.lang);
        device_ = std::move(device);
    }
    // Routine diagnostics go to the data folder's log file (and to stderr with --verbose); the save
    // store's failures are warnings, so stderr always carries them.
    log_ = std::make_unique<plat::LogFile>(folder_ + "/farmhold.log");
    device_->logSink = [log = log_.get()](const std::string& line) { log->Write(line); };
    device_->logToStderr = options_.verbose;
    store_->onError = [this](const std::string& line) {
        device_->Log("save store: " + line);
        if (!options_.verbose)
            std::cerr << "save store: " << line << '\n';
    };

    ads_ = std::make_unique<plat::AdService>();
    // Adverts and checkouts wait for an answer: a script's (`advert loaded`, ...) or the sample panels'.
    ads_->SetMode(plat::AdService::Mode::Manual);
    purchases_ = std::make_unique<plat::PurchaseService>();
    // Kept beside the save, where a phone's store keeps the purchases the game has not acknowledged.
    purchases_->SetStateFile((options_.dataDir.empty() ? plat::DataFolder::Default() : options_.dataDir) +
                             "/purchases.txt");
    purchases_->SetManual(true);
    device_->Log(plat::PurchaseService::kDescription);
    if (!eng::AudioSystem::Open(options_.headless))
        device_->Log("no audio device (" + eng::AudioSystem::LastError() + "); playing silent");
    sounds_ = std::make_unique<SoundBank>();

    engine_->SetService(store_.get());
    engine_->SetService(device_.get());
    engine_->SetService(ads_.get());
    engine_->SetService(purchases_.get());
    engine_->SetService(sounds_.get());
    engine_->onCommit = [this] { store_->Commit(); };
    engine_->onSceneCommit = [this] { store_->Flush(); };

    if (options_.headless) {
        headless_ =
            std::make_unique<eng::HeadlessBackend>(*engine_, assetsDir_, options_.width, options_.height);
        headless_->SetSpriteCacheFolder(folder_ + "/sprite-cache");
    } else {
        window_ = std::make_unique<eng::WindowBackend>(*engine_, assetsDir_, options_.width, options_.height);
        if (!window_->Ok()) {
            std::cerr << "Farmhold cannot open a window (no display?). Try --headless.\n";
            return kNoDisplay;
        }
        window_->SetSpriteCacheFolder(folder_ + "/sprite-cache");
        window_->onBackground = [this] { OnBackground(); };
        window_->onForeground = [this] { OnForeground(); };
        window_->onQuit = [this] { store_->Flush(); };
    }
    eng::UiSystem::Install(*engine_);

    FarmTemplates::RegisterAll(*engine_, *layout_);
    const SceneLayout* layout = layout_.get();
    const SceneLayout* shell = shellLayout_.get();
    // In play the stand-ins show their labelled samples; a script answers them itself unless it asks for
    // the samples with `--adverts sample`.
    const bool standIns = !scripted || options_.sampleAdverts;
    const bool sampleAdverts = options_.sampleAdverts;
    auto withStandIns = [shell, standIns, sampleAdverts](eng::Engine& e) {
        if (standIns)
            ShellScenes::BuildStandIns(e, *shell, sampleAdverts);
    };
    engine_->RegisterScene(GameScene::kName, [layout, shell, withStandIns](eng::Engine& e) {
        GameScene::Build(e, *layout);
        ShellScenes::BuildFarmShell(e, *shell);
        withStandIns(e);
    });
    engine_->RegisterScene(ShellScenes::kLoading, [shell, withStandIns](eng::Engine& e) {
        ShellScenes::BuildLoading(e, *shell);
        withStandIns(e);
    });
    engine_->RegisterScene(ShellScenes::kHome, [shell, withStandIns](eng::Engine& e) {
        ShellScenes::BuildHome(e, *shell);
        withStandIns(e);
    });
    // Play starts like the phone game; a script (headless or in a window) starts on the farm it drives.
    const std::string firstScene = !options_.scene.empty() ? options_.scene
                                   : scripted              ? GameScene::kName
                                                           : ShellScenes::kLoading;
    if (!engine_->HasScene(firstScene)) {
        std::cerr << "Farmhold: no scene named '" << firstScene << "'\n";
        return kUsage;
    }
    try {
        // Scene data is checked as the scene is built (lists longer than their catalogs, layout faults).
        engine_->LoadSceneNow(firstScene);
    } catch (const DataError& e) {
        return Refuse(kDataError, std::string("Farmhold cannot start: ") + e.what());
    } catch (const eng::SkeletonError& e) {
        return Refuse(kDataError, std::string("Farmhold cannot start: ") + e.what());
    }
    store_->Flush();
    return kOk;
}

bool GameApp::PlayerSpeaksVietnamese() const {
    if (!options_.lang.empty())
        return options_.lang == "vi";
    return plat::SystemDeviceServices::LocaleIsVietnamese(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                                          std::getenv("LANG"));
}

void GameApp::OnBackground() {
    // The system may end a game in the background without a word: a failed backlog is tried now.
    store_->Flush();
}

void GameApp::OnForeground() {
    // Growth went on while the game was away: every countdown catches up by the real time that passed.
    CountdownClock::CatchUpAll(*engine_);
}

void GameApp::Frame() {
    using Clock = std::chrono::steady_clock;
    if (window_ && !window_->PumpEvents())
        windowClosed_ = true;
    const std::size_t allocationsBefore = FrameLog::allocationCount ? FrameLog::allocationCount() : 0;
    const auto start = Clock::now();
    engine_->Step(kFrameSeconds);
    const auto updated = Clock::now();
    const std::size_t allocationsAfter = FrameLog::allocationCount ? FrameLog::allocationCount() : 0;
    if (scripted_)
        scripted_->Advance(kFrameSeconds);
    if (window_)
        window_->Present();
    else if (options_.draw)
        headless_->Draw();
    const auto drawn = Clock::now();
    const auto micro = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    frames_.Record(
        {micro(updated - start), micro(drawn - updated),
         FrameLog::allocationCount ? static_cast<long long>(allocationsAfter - allocationsBefore) : -1});
}

bool GameApp::Screenshot(const std::string& path) {
    if (headless_) {
        headless_->Draw();
        return headless_->SavePng(path);
    }
    return false;
}

int GameApp::PlayLoop() {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double pending = 0.0;
    while (!engine_->QuitRequested()) {
        if (!window_->PumpEvents())
            break;
        const auto now = Clock::now();
        pending += std::chrono::duration<double>(now - last).count();
        last = now;
        // A fixed step keeps the rules deterministic; a long stall catches up a few steps at most.
        pending = std::min(pending, 5.0 * kFrameSeconds);
        while (pending >= kFrameSeconds) {
            engine_->Step(kFrameSeconds);
            pending -= kFrameSeconds;
        }
        window_->Present();
    }
    store_->Flush();
    return kOk;
}

int GameApp::SaveAtQuit(int code) {
    const std::size_t unsaved = store_->Flush();
    if (unsaved == 0)
        return code;
    device_->Log("save store " + store_->Path() + ": quitting with " + std::to_string(unsaved) +
                 " changes that could not be saved");
    std::cerr << Texts::Fill(Text(*engine_, "save.not_fully_saved", device_->SystemLanguageIsVietnamese()),
                             {{"count", std::to_string(unsaved)}})
              << "\n";
    return code == kOk ? kNotFullySaved : code;
}

int GameApp::Run() {
    if (const int code = Start(); code != kOk)
        return code;
    if (!options_.script.empty()) {
        Harness harness(*this);
        return SaveAtQuit(harness.RunFile(options_.script));
    }
    if (!window_) {
        std::cerr << "Farmhold: --headless needs a --script to drive it\n";
        return kUsage;
    }
    return SaveAtQuit(PlayLoop());
}

}  // namespace farm
