#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

/// Collects every run's time per iteration by function and argument (as "BM_Draw/1000") while the console
/// shows them.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;
    /// Nanoseconds per iteration of a run, or a negative number when it did not run.
    double Nanoseconds(const std::string& name) const;
    /// The table of cases, their baselines and ratios against the targets.
    void PrintTable() const;

  private:
    std::map<std::string, double> times_;
    std::map<std::string, double> peaks_;  // BM_PeakMemory's peak_MB by argument
};

}  // namespace bench
