// A farm of 100, 1,000 and 10,000 objects (growing fields and decorations, written straight into a save
// file by make_farm.py) measured four ways, each beside the same work done raw in this binary: a plain
// update (the median frame of a second), a per-second update (the worst frame of a second), a draw, and a
// restore (opening the save and building the farm) against a plain SQLite read of the same rows.
#include <SDL.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchFarm.h"
#include "BenchTable.h"
#include "FarmFolder.h"
#include "app/AllocationCounter.h"
#include "app/FarmTemplates.h"
#include "app/GameScene.h"
#include "app/SceneLayout.h"
#include "core/CatalogLoader.h"
#include "engine/Engine.h"
#include "engine/FrameRenderer.h"
#include "engine/HeadlessBackend.h"
#include "engine/SkeletonLibrary.h"
#include "engine/UiSystem.h"
#include "platform/AdService.h"
#include "platform/SaveStore.h"
#include "platform/ScriptedDeviceServices.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.f / 60.f;
constexpr int kFramesASecond = 60;

using bench::FarmsDir;

// The generated farm of `objects` as the game leaves it (0 is the same save without objects): made on
// first use by make_farm.py, then played by the game for a second and quit, so that it also holds the keys
// the game adds on a farm's first start (the market's and the plots' states, the guide's step), as every
// later start finds them. "" when either fails.
std::string FarmFile(int objects) {
    const std::string count = std::to_string(objects);
    const fs::path file = FarmsDir() / ("played-farm-" + count + ".db");
    if (fs::exists(file))
        return file.string();
    const fs::path folder = FarmsDir() / ("playing-" + count);
    const fs::path save = folder / "save.db";
    const std::string play = "'" FH_FARMHOLD_EXE "' --headless --data-dir '" + folder.string() +
                             "' --script '" + (folder / "script.txt").string() + "' > /dev/null";
    // The game folds its log into the file as it quits; a log left beside it would be lost in the move.
    if (!bench::PrepareFarmFolder(objects, folder) || std::system(play.c_str()) != 0 ||
        fs::exists(save.string() + "-wal"))
        return "";
    fs::rename(save, file);
    fs::remove_all(folder);
    return file.string();
}

// A copy to play on, so that a run never changes the generated farm.
std::string WorkingCopy(int objects, const char* tag) {
    const fs::path copy = FarmsDir() / ("work-" + std::string(tag) + "-" + std::to_string(objects) + ".db");
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(copy.string() + side);
    const std::string farm = FarmFile(objects);
    if (!farm.empty())
        fs::copy_file(farm, copy);
    return copy.string();
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct ScaleFarm : BenchFarm {
    ScaleFarm(int objects, const char* tag) : BenchFarm(plat::SaveStore::Open(WorkingCopy(objects, tag))) {
        device.SetNow(static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count()));
        store->onError = [](const std::string&) {};
        engine.RegisterScene("Empty", [](eng::Engine&) {});
        engine.LoadSceneNow("Game");
        Step();
    }

    // A second of frames, each timed, with the allocations of each.
    void TimeASecond(std::vector<double>& seconds, std::vector<std::size_t>& allocations) {
        seconds.clear();
        allocations.clear();
        for (int i = 0; i < kFramesASecond; ++i) {
            const std::size_t before = farm::AllocationsOnThisThread();
            const auto start = Clock::now();
            Step();
            seconds.push_back(Seconds(Clock::now() - start));
            allocations.push_back(farm::AllocationsOnThisThread() - before);
        }
    }
};

template <typename T>
T Median(std::vector<T> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_PlainUpdate(benchmark::State& state) {
    ScaleFarm farm(static_cast<int>(state.range(0)), "plain");
    std::vector<double> seconds;
    std::vector<std::size_t> allocations;
    std::size_t medianAllocations = 0;
    for (auto _ : state) {
        farm.TimeASecond(seconds, allocations);
        state.SetIterationTime(Median(seconds));
        medianAllocations = Median(allocations);
    }
    state.counters["allocations"] = static_cast<double>(medianAllocations);
}

void BM_PerSecondUpdate(benchmark::State& state) {
    ScaleFarm farm(static_cast<int>(state.range(0)), "second");
    std::vector<double> seconds;
    std::vector<std::size_t> allocations;
    for (auto _ : state) {
        farm.TimeASecond(seconds, allocations);
        state.SetIterationTime(*std::max_element(seconds.begin(), seconds.end()));
    }
}

void BM_Draw(benchmark::State& state) {
    ScaleFarm farm(static_cast<int>(state.range(0)), "draw");
    // A few frames first, so that the rasters of every drawn size exist (a new size waits a frame).
    for (int i = 0; i < 3; ++i) farm.backend->Draw();
    for (auto _ : state) {
        farm.Step();
        const auto start = Clock::now();
        farm.backend->Draw();
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    // Quads the frame still scaled or mirrored while copying (none at a settled zoom).
    std::vector<eng::FrameRenderer::DrawnQuad> quads;
    farm.backend->Renderer().recording = &quads;
    farm.backend->Draw();
    farm.backend->Renderer().recording = nullptr;
    state.counters["stretched"] =
        static_cast<double>(std::count_if(quads.begin(), quads.end(), [](const auto& q) {
            return q.mirrored || q.textureW != static_cast<int>(q.w) || q.textureH != static_cast<int>(q.h);
        }));
}

// The quads of the farm's frame, each copied once into a texture of the size it is drawn at, then drawn
// by plain SDL2 calls without scaling.
void BM_RawDraw(benchmark::State& state) {
    ScaleFarm farm(static_cast<int>(state.range(0)), "raw");
    SDL_Renderer* renderer = farm.backend->SdlRenderer();
    std::vector<eng::FrameRenderer::DrawnQuad> quads;
    farm.backend->Renderer().recording = &quads;
    farm.backend->Draw();
    farm.backend->Renderer().recording = nullptr;
    struct Sized {
        SDL_Texture* texture;
        SDL_Rect at;
    };
    std::vector<Sized> sized;
    for (const auto& q : quads) {
        const SDL_Rect at{static_cast<int>(q.x), static_cast<int>(q.y),
                          std::max(1, static_cast<int>(q.w + 0.5f)),
                          std::max(1, static_cast<int>(q.h + 0.5f))};
        if (at.x + at.w < 0 || at.y + at.h < 0 || at.x > 1280 || at.y > 720)
            continue;
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, at.w, at.h);
        SDL_SetRenderTarget(renderer, t);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderClear(renderer);
        SDL_BlendMode mode{};
        SDL_GetTextureBlendMode(q.texture, &mode);
        SDL_SetTextureBlendMode(q.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, q.texture, nullptr, nullptr);
        SDL_SetTextureBlendMode(q.texture, mode);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        sized.push_back({t, at});
    }
    SDL_SetRenderTarget(renderer, nullptr);
    for (auto _ : state) {
        const auto start = Clock::now();
        SDL_SetRenderDrawColor(renderer, 120, 180, 90, 255);
        SDL_RenderClear(renderer);
        for (const Sized& s : sized) SDL_RenderCopy(renderer, s.texture, nullptr, &s.at);
        SDL_RenderPresent(renderer);
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    for (const Sized& s : sized) SDL_DestroyTexture(s.texture);
    state.counters["quads"] = static_cast<double>(sized.size());
}

// The timed part of a restore, a function of its own so that a profiler can be pointed at it.
[[gnu::noinline]] std::unique_ptr<plat::SaveStore> RestoreFarm(ScaleFarm& farm, const std::string& copy) {
    auto store = plat::SaveStore::Open(copy);
    plat::SaveStore* opened = store.get();
    farm.engine.SetService(opened);
    farm.engine.onCommit = [opened] { opened->Commit(); };
    farm.engine.onSceneCommit = [opened] { opened->Flush(); };
    farm.engine.LoadSceneNow("Game");
    farm.Step();
    return store;
}

// Opening the save and building the farm scene up to its first update; 0 objects is the reference.
void BM_Restore(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    ScaleFarm farm(objects, "restore");
    for (auto _ : state) {
        const std::string copy = WorkingCopy(objects, "restore-each");
        // The last farm goes first: a start has none to take down.
        farm.engine.LoadSceneNow("Empty");
        const auto start = Clock::now();
        auto store = RestoreFarm(farm, copy);
        state.SetIterationTime(Seconds(Clock::now() - start));
        farm.engine.onSceneCommit = [&farm] { farm.store->Flush(); };
        farm.engine.onCommit = [&farm] { farm.store->Commit(); };
        farm.engine.SetService(farm.store.get());
        farm.engine.LoadSceneNow("Game");
    }
}

// What a plain program pays to read the same rows.
void BM_RawRead(benchmark::State& state) {
    const std::string farm = FarmFile(static_cast<int>(state.range(0)));
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        sqlite3* db = nullptr;
        sqlite3_open_v2(farm.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &select, nullptr);
        std::vector<std::pair<std::string, double>> values;
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
            values.emplace_back(std::move(key), sqlite3_column_double(select, 2));
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        rows = values.size();
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    state.counters["rows"] = static_cast<double>(rows);
}

#define FH_AT_SCALES Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_PlainUpdate)->FH_AT_SCALES->Iterations(5);
BENCHMARK(BM_PerSecondUpdate)->FH_AT_SCALES->Iterations(5);
BENCHMARK(BM_Draw)->FH_AT_SCALES;
BENCHMARK(BM_RawDraw)->FH_AT_SCALES;
BENCHMARK(BM_Restore)->Arg(0)->FH_AT_SCALES->Iterations(10);
BENCHMARK(BM_RawRead)->FH_AT_SCALES;

}  // namespace
