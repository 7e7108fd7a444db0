// Shared by the benchmark programs that print a summary after the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace kelvra::bench {

// A console reporter that also keeps each benchmark's real time per
// iteration, in ms, under its name without the "/real_time" suffix.
class TimeCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const double to_ms = benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                           benchmark::GetTimeUnitMultiplier(run.time_unit);
      std::string name = run.benchmark_name();
      if (const auto cut = name.find("/real_time"); cut != std::string::npos) name.erase(cut);
      times_[name] = run.GetAdjustedRealTime() * to_ms;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // -1 for a benchmark that did not run.
  double time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? -1.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace kelvra::bench
