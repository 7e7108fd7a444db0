// Shared by the benchmark programs that print a summary after the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kelvra::bench {

// The display reporter that --benchmark_format and --benchmark_color choose
// (console, json or csv; colour auto, true or false), which also keeps each
// benchmark's real time per iteration, in ms, under its name without the
// "/real_time" suffix: the median when the runs are repeated, and none for a
// run that failed. Make it after benchmark::Initialize, which reads the flags.
class TimeCollector : public benchmark::BenchmarkReporter {
 public:
  TimeCollector()
      : shown_(benchmark::CreateDefaultDisplayReporter()),
        console_(dynamic_cast<benchmark::ConsoleReporter*>(shown_) != nullptr) {}

  bool ReportContext(const Context& context) override {
    ran_ = true;
    return shown_->ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // A repeated run reports its repetitions, then the aggregates; the
      // median comes after them and so replaces the last repetition.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const double to_ms = benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                           benchmark::GetTimeUnitMultiplier(run.time_unit);
      std::string name = run.run_name.str();
      if (const auto cut = name.find("/real_time"); cut != std::string::npos) name.erase(cut);
      times_[name] = run.GetAdjustedRealTime() * to_ms;
    }
    shown_->ReportRuns(runs);
  }
  void Finalize() override { shown_->Finalize(); }

  // -1 for a benchmark that did not run.
  double time(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? -1.0 : it->second;
  }
  // False when nothing ran, as under --benchmark_list_tests.
  bool ran() const { return ran_; }
  // Where a program's own summary lines go: after the console table, or to
  // standard error, so that json and csv output stays one readable document.
  std::FILE* summary() const { return console_ ? stdout : stderr; }

 private:
  // Google Benchmark owns the reporter it makes.
  benchmark::BenchmarkReporter* shown_;
  bool console_;
  bool ran_ = false;
  std::map<std::string, double> times_;
};

}  // namespace kelvra::bench
