// convex_hull of 1,000,000 random points against its floor, a plain std::sort
// of the same points by (x, y). Prints both times and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "bench_support.h"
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  random_points();  // built before any timing
  kelvra::bench::TimeCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  const double hull = collector.time("BM_ConvexHull");
  const double sort = collector.time("BM_SortByXY");
  if (hull > 0 && sort > 0) {
    std::fprintf(collector.summary(),
                 "convex_hull of %d points: %.2f ms; std::sort by (x, y): %.2f ms; ratio %.2f"
                 " (target: at most 2)\n",
                 kPoints, hull, sort, hull / sort);
  }
  return 0;
}
