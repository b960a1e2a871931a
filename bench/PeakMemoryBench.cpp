// Peak resident memory of the game playing a generated farm of 100, 1,000 and 10,000 objects: the real
// executable, headless and drawing every frame for a second, as the kernel counts it for the child.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "FarmFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs the game on the folder; its peak resident set in megabytes, or a negative number on failure.
double PeakOfARun(const fs::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string dir = folder.string();
        const std::string script = (folder / "script.txt").string();
        execl(FH_FARMHOLD_EXE, FH_FARMHOLD_EXE, "--headless", "--draw", "--data-dir", dir.c_str(), "--script",
              script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_PeakMemory(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const fs::path folder = bench::FarmsDir() / ("memory-" + std::to_string(objects));
    if (!bench::PrepareFarmFolder(objects, folder)) {
        state.SkipWithError("make_farm.py failed");
        return;
    }
    double peak = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        peak = PeakOfARun(folder);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Each run starts from the generated farm.
        bench::PrepareFarmFolder(objects, folder);
    }
    if (peak < 0) {
        state.SkipWithError("farmhold failed");
        return;
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_PeakMemory)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
