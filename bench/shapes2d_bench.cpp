// Polygon2D::Contains and IsSimple on star-shaped polygons (vertices at
// evenly spaced angles around the origin with random radii in [500, 1000],
// so every ring is simple) of 1,000, 10,000 and 100,000 vertices.
//   contains  - one query point per call, cycling through 256 uniform points
//               of the bounding square (about half of them inside);
//   is_simple - the sweep over the closed outer ring.
// Prints IsSimple's growth from 10,000 to 100,000 vertices (n log n would
// give about 12.5; the goal is at most 15).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "kelvra/polygon2d.h"

namespace {

using kelvra::Point2D;
using kelvra::Polygon2D;

constexpr int kSizes[] = {1'000, 10'000, 100'000};

const Polygon2D& star(int n) {
  static std::map<int, Polygon2D> cache;
  auto it = cache.find(n);
  if (it == cache.end()) {
    std::mt19937_64 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> radius(500.0, 1000.0);
    std::vector<Point2D> ring;
    ring.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double angle = 2.0 * std::numbers::pi * i / n;
      const double r = radius(rng);
      ring.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    it = cache.emplace(n, Polygon2D::Make(ring)).first;
  }
  return it->second;
}

std::vector<Point2D> queries() {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
  std::vector<Point2D> points;
  for (int i = 0; i < 256; ++i) points.push_back({coordinate(rng), coordinate(rng)});
  return points;
}

void contains(benchmark::State& state) {
  const Polygon2D& polygon = star(static_cast<int>(state.range(0)));
  const std::vector<Point2D> points = queries();
  std::size_t i = 0;
  std::size_t inside = 0;
  for (auto _ : state) {
    inside += polygon.Contains(points[i++ % points.size()]) ? 1 : 0;
    benchmark::DoNotOptimize(inside);
  }
  state.counters["inside"] = static_cast<double>(inside) / static_cast<double>(state.iterations());
}

void is_simple(benchmark::State& state) {
  const Polygon2D& polygon = star(static_cast<int>(state.range(0)));
  bool simple = false;
  for (auto _ : state) {
    simple = polygon.IsSimple();
    benchmark::DoNotOptimize(simple);
  }
  if (!simple) state.SkipWithError("the star polygon must be simple");
}

// Keeps each run's real time (in ms) by name for the growth line.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      times_[run.benchmark_name()] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double ms(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() ? -1.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const int n : kSizes) {
    benchmark::RegisterBenchmark("Polygon2D_Contains", contains)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Polygon2D_IsSimple", is_simple)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  const double small = collector.ms("Polygon2D_IsSimple/10000/real_time");
  const double large = collector.ms("Polygon2D_IsSimple/100000/real_time");
  if (small > 0 && large > 0) {
    const double growth = large / small;
    std::printf("\nIsSimple 10,000 -> 100,000 vertices: x%.1f (<= 15: %s)\n", growth,
                growth <= 15 ? "met" : "MISSED");
  }
  return 0;
}
