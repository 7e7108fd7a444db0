// convex_hull of 1,000,000 random points against its floor, a plain std::sort
// of the same points by (x, y). Prints both times and their ratio. Also the
// hull of dense input, where the tolerance drops points one after another:
// a circle of 100,000 vertices 5 tolerances apart at 3 decimals (radius
// about 80), and the square of side 0.01 whose bottom edge zigzags with
// 4,000 teeth 1.5 tolerances high and 2.5 apart, turned by 0.3 rad, at 6
// decimals; and the 3D hull of 1,000,000 random points of a tilted plane,
// with the normal derived from them and given.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench_support.h"
#include "kelvra/constants.h"
#include "kelvra/point2d.h"
#include "kelvra/point3d.h"

namespace {

constexpr int kPoints = 1'000'000;
constexpr double kPi = 3.14159265358979323846;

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

// The calling thread's precision for one benchmark.
struct Precision {
  explicit Precision(int precision) : saved(kelvra::DECIMAL_PRECISION) {
    kelvra::DECIMAL_PRECISION = precision;
  }
  ~Precision() { kelvra::DECIMAL_PRECISION = saved; }
  int saved;
};

template <class P>
void time_hull(benchmark::State& state, const std::vector<P>& points) {
  std::size_t kept = 0;
  for (auto _ : state) {
    auto hull = kelvra::convex_hull(points);
    kept = hull.size();
    benchmark::DoNotOptimize(hull.data());
  }
  state.counters["hull"] = static_cast<double>(kept);
}

void BM_ConvexHull(benchmark::State& state) { time_hull(state, random_points()); }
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

void BM_ConvexHullDenseCircle(benchmark::State& state) {
  const Precision precision(3);
  const int n = 100'000;
  const double radius = n * 5e-3 / (2 * kPi);
  std::vector<kelvra::Point2D> ring;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    ring.emplace_back(radius * std::cos(a), radius * std::sin(a));
  }
  time_hull(state, ring);
}
BENCHMARK(BM_ConvexHullDenseCircle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ConvexHullZigzag(benchmark::State& state) {
  const Precision precision(6);
  time_hull(state, kelvra::bench::zigzag_square<kelvra::Point2D>(
                       4000, [](double x, double y) { return kelvra::Point2D(x, y); }));
}
BENCHMARK(BM_ConvexHullZigzag)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Random points of the plane through (5, -2, 3) with the unit normal n.
const std::vector<kelvra::Point3D>& tilted_points() {
  static const std::vector<kelvra::Point3D> points = [] {
    const kelvra::Vector3D n = kelvra::Vector3D(1, 2, 3).Normalize();
    const kelvra::Vector3D a = kelvra::Vector3D(2, -1, 0).Normalize();
    const kelvra::Vector3D b = n.Cross(a);
    std::mt19937_64 rng(20240613);
    std::uniform_real_distribution<double> coord(-1000.0, 1000.0);
    std::vector<kelvra::Point3D> result;
    result.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
      const double u = coord(rng);
      result.push_back(kelvra::Point3D(5, -2, 3) + a * u + b * coord(rng));
    }
    return result;
  }();
  return points;
}

void BM_ConvexHull3D(benchmark::State& state) {
  const auto& points = tilted_points();
  const bool given = state.range(0) != 0;
  const kelvra::Vector3D n = kelvra::Vector3D(1, 2, 3).Normalize();
  std::size_t kept = 0;
  for (auto _ : state) {
    auto hull = given ? kelvra::convex_hull(points, n) : kelvra::convex_hull(points);
    kept = hull.size();
    benchmark::DoNotOptimize(hull.data());
  }
  state.counters["hull"] = static_cast<double>(kept);
}
BENCHMARK(BM_ConvexHull3D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  random_points();  // built before any timing
  tilted_points();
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
