// convex_hull of 1,000,000 random points against its floor, a plain std::sort
// of the same points by (x, y). Prints both times and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kelvra/point2d.h"

namespace {

constexpr int kPoints = 1'000'000;

const std::vector<kelvra::Point2D>& random_points() {
  static const std::vector<kelvra::Point2D> points = [] {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> coord(-1000.0, 1000.0);
    std::vector<kelvra::Point2D> result;
    result.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
      const double x = coord(rng);
      result.emplace_back(x, coord(rng));
    }
    return result;
  }();
  return points;
}

void BM_ConvexHull(benchmark::State& state) {
  const auto& points = random_points();
  for (auto _ : state) {
    auto hull = kelvra::convex_hull(points);
    benchmark::DoNotOptimize(hull.data());
  }
}
BENCHMARK(BM_ConvexHull)->Unit(benchmark::kMillisecond)->UseRealTime();

// The copy is left out of the timing, so the floor is the sort alone.
void BM_SortByXY(benchmark::State& state) {
  const auto& points = random_points();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<kelvra::Point2D> copy = points;
    state.ResumeTiming();
    std::sort(copy.begin(), copy.end(), [](const kelvra::Point2D& a, const kelvra::Point2D& b) {
      return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_SortByXY)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the per-iteration real time of every run for the ratio line.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  random_points();  // built before any timing
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto hull = reporter.times.find("BM_ConvexHull");
  const auto sort = reporter.times.find("BM_SortByXY");
  if (hull != reporter.times.end() && sort != reporter.times.end()) {
    std::printf(
        "convex_hull of %d points: %.2f ms; std::sort by (x, y): %.2f ms; ratio %.2f"
        " (target: at most 2)\n",
        kPoints, hull->second, sort->second, hull->second / sort->second);
  }
  return 0;
}
