/*
 * Runs the registered benchmarks, then prints a table that sets cases beside their baselines with
 * the ratio of the two. Finished runs go into two maps, times and memory peaks, under names built
 * from the benchmark's function and argument, and the table is put together by looking up the same
 * names. It therefore has to be printed once the run is over, and a case that did not run shows as
 * dashes.
 */
#include "BenchTable.h"

#include "app/AllocationCounter.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {

void TableReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Aggregates such as a mean carry the same run name as the plain run and would overwrite
        // its entry.
        if (run.error_occurred || run.run_type != Run::RT_Iteration)
            continue;
        // Manual and real times alike, in nanoseconds per iteration.
        if (auto peak = run.counters.find("peak_MB"); peak != run.counters.end())
            peaks_[run.run_name.args] = peak->second;
        // The time comes in the run's own unit: 2.5 milliseconds becomes 2.5 * 1e9 / 1e3 =
        // 2,500,000. The key leaves out suffixes such as the iteration count, so lookups need only
        // the function and argument.
        times_[run.run_name.function_name + "/" + run.run_name.args] =
            run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
            benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
}

double TableReporter::Nanoseconds(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? -1.0 : it->second;
}

void TableReporter::PrintTable() const {
    struct Row {
        std::string what;
        double value;
        std::string baselineWhat;
        double baseline;
        const char* target;
    };
    std::vector<Row> rows;
    const double plain100 = Nanoseconds("BM_PlainUpdate/100");
    const double newFarm = Nanoseconds("BM_Restore/0");
    for (int n : {100, 1000, 10000}) {
        const std::string N = std::to_string(n);
        const double plain = Nanoseconds("BM_PlainUpdate/" + N);
        // The baseline is the 100-object time scaled linearly, times 100 at 10,000, so a ratio of
        // 1 means the cost per object has not grown. A missing 100-object run stays negative after
        // scaling and gives dashes.
        rows.push_back({"plain update, " + N + " objects", plain, "plain update at 100, per object",
                        plain100 * n / 100.0, n == 10000 ? "<= 1.5" : ""});
        rows.push_back({"per-second update, " + N, Nanoseconds("BM_PerSecondUpdate/" + N),
                        "plain update, " + N, plain, "<= 1.3"});
        rows.push_back({"draw, " + N, Nanoseconds("BM_Draw/" + N),
                        "plain SDL2 copy of the same quads, pre-scaled", Nanoseconds("BM_RawDraw/" + N),
                        "<= 1.1"});
        const double restore = Nanoseconds("BM_Restore/" + N);
        // A missing time is -1, so both are checked before subtracting; otherwise two missing runs
        // would give 0 and pass for a result.
        rows.push_back({"restore's own share, " + N, restore >= 0 && newFarm >= 0 ? restore - newFarm : -1,
                        "plain SQLite read of the same rows", Nanoseconds("BM_RawRead/" + N), "<= 5"});
    }
    std::printf("\n%-34s %12s  %-46s %12s %8s  %s\n", "case", "time (us)", "baseline", "time (us)", "ratio",
                "target");
    for (const Row& r : rows) {
        if (r.value < 0 || r.baseline <= 0) {
            std::printf("%-34s %12s  %-46s %12s %8s  %s\n", r.what.c_str(), "-", r.baselineWhat.c_str(), "-",
                        "-", r.target);
            continue;
        }
        std::printf("%-34s %12.1f  %-46s %12.1f %8.2f  %s\n", r.what.c_str(), r.value / 1000.0,
                    r.baselineWhat.c_str(), r.baseline / 1000.0, r.value / r.baseline, r.target);
    }
    std::printf(
        "(restore's own share: the restore of the farm minus that of the same save without objects, %.1f "
        "us)\n",
        newFarm / 1000.0);
    std::printf("\n%-34s %12s  %s\n", "case", "peak (MB)", "target");
    for (const char* n : {"100", "1000", "10000"}) {
        const std::string what = std::string("peak resident memory, ") + n;
        auto it = peaks_.find(n);
        if (it == peaks_.end())
            std::printf("%-34s %12s  %s\n", what.c_str(), "-", std::string(n) == "10000" ? "<= 150" : "");
        else
            std::printf("%-34s %12.1f  %s\n", what.c_str(), it->second,
                        std::string(n) == "10000" ? "<= 150" : "");
    }
}

}  // namespace bench

int main(int argc, char** argv) {
    // As the game's main() does: the store's per-frame page buffers stay in the heap.
    farm::KeepFreedHeapForFrames();
    // Initialize takes the flags it knows out of argv, so whatever is left is unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
