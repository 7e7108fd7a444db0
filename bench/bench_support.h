// Shared by the benchmark programs: the reporter of those that print a summary
// after the runs, and the loops of those that cycle through a set of queries.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::bench {

// One Shape::Make of the points per iteration; counts the points it kept.
template <class Shape, class P>
void time_make(benchmark::State& state, const std::vector<P>& points) {
  std::size_t kept = 0;
  for (auto _ : state) {
    const Shape made = Shape::Make(points);
    kept = static_cast<std::size_t>(made.Size());
    benchmark::DoNotOptimize(kept);
  }
  state.counters["points"] = static_cast<double>(kept);
}

// A square of side 10 turned by 0.1 rad about a corner, each edge
// digitised with `per_edge` evenly spaced points, as plane coordinates
// handed to `place`, which gives the point (rounded as a digitiser writes
// it): almost every triple is collinear within the tolerance at 3 decimals.
template <class P, class Place>
std::vector<P> digitised_square(int per_edge, Place&& place) {
  const double c = std::cos(0.1);
  const double s = std::sin(0.1);
  const double corners[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  std::vector<P> ring;
  ring.reserve(static_cast<std::size_t>(4 * per_edge));
  for (int e = 0; e < 4; ++e) {
    for (int j = 0; j < per_edge; ++j) {
      const double t = static_cast<double>(j) / per_edge;
      const double x = corners[e][0] + (corners[e + 1][0] - corners[e][0]) * t;
      const double y = corners[e][1] + (corners[e + 1][1] - corners[e][1]) * t;
      ring.push_back(place(c * x - s * y, s * x + c * y));
    }
  }
  return ring;
}

// The square of side 0.01 whose bottom edge zigzags: vertices 2.5 tolerances
// of 6 decimals apart from the bottom left corner, every other one 1.5
// tolerances outside the edge (4,000 teeth run the whole edge), turned by
// 0.3 rad about that corner, as plane coordinates handed to `place`;
// counter-clockwise. Dense input for a hull, whose tolerance drops one tooth
// after another.
template <class P, class Place>
std::vector<P> zigzag_square(int teeth, Place&& place) {
  const double eps = 1e-6;
  std::vector<std::pair<double, double>> plane{{0, 0}};
  for (int i = 1; i < teeth; ++i) plane.emplace_back(i * 2.5 * eps, i % 2 ? -1.5 * eps : 0.0);
  plane.insert(plane.end(), {{0.01, 0}, {0.01, 0.01}, {0, 0.01}});
  const double c = std::cos(0.3);
  const double s = std::sin(0.3);
  std::vector<P> ring;
  ring.reserve(plane.size());
  for (const auto& [x, y] : plane) ring.push_back(place(c * x - s * y, s * x + c * y));
  return ring;
}

// One ConvexHull of the polygon per iteration (of a copy: ConvexHull is not
// const); counts its vertices and the hull's.
template <class Polygon>
void time_convex_hull(benchmark::State& state, Polygon polygon) {
  std::size_t kept = 0;
  for (auto _ : state) {
    kept = static_cast<std::size_t>(polygon.ConvexHull().Size());
    benchmark::DoNotOptimize(kept);
  }
  state.counters["vertices"] = static_cast<double>(polygon.Size());
  state.counters["hull"] = static_cast<double>(kept);
}

// x rounded to 3 decimals.
inline double to_thousandths(double x) { return std::round(x * 1000) / 1000; }

// A coastline-like ring of n >= 8 vertices at evenly spaced angles about the
// origin, counter-clockwise (clockwise with `clockwise`), as plane
// coordinates handed to `place`: its radius, between 0.375 and 1.625 times
// `radius`, drawn by midpoint displacement with the roughness falling by 0.6
// at each halving of the scale, so that it has detail at every scale and a
// level line crosses it many times.
template <class P, class Place>
std::vector<P> coastline(std::size_t n, double radius, unsigned seed, bool clockwise,
                         Place&& place) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> wobble(-1.0, 1.0);
  std::vector<double> r(8, 1.0);
  double amplitude = 0.25;
  while (r.size() < n) {
    std::vector<double> finer(2 * r.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      finer[2 * i] = r[i];
      finer[2 * i + 1] = 0.5 * (r[i] + r[(i + 1) % r.size()]) + amplitude * wobble(rng);
    }
    r.swap(finer);
    amplitude *= 0.6;
  }
  std::vector<P> ring;
  ring.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double angle =
        2.0 * 3.14159265358979323846 * static_cast<double>(i) / static_cast<double>(n);
    const double at = radius * r[i * r.size() / n];
    ring.push_back(place(at * std::cos(angle), at * std::sin(angle)));
  }
  if (clockwise) std::reverse(ring.begin(), ring.end());
  return ring;
}

// The coast set of n vertices, in plane coordinates rounded to 3 decimals: a
// coastline of n - n / 10 vertices about (512345, 5432100), its radius about
// 20,000, with a lake of n / 10 vertices (from 100 vertices on) a tenth of
// the size, 4,000 east of the centre; and 1,024 query points, half uniform
// in the square that holds any such coast, half within 1 of one of its
// vertices on each axis.
struct Coast {
  using XY = std::pair<double, double>;
  std::vector<XY> outer;
  std::vector<XY> lake;
  std::vector<XY> queries;
};

inline Coast coast(std::size_t n) {
  constexpr double kX = 512345.0;
  constexpr double kY = 5432100.0;
  constexpr double kRadius = 20000.0;
  const auto at = [](double cx, double cy) {
    return [cx, cy](double x, double y) {
      return Coast::XY{to_thousandths(cx + x), to_thousandths(cy + y)};
    };
  };
  Coast c;
  const std::size_t lake = n >= 100 ? n / 10 : 0;
  const auto seed = static_cast<unsigned>(n);
  c.outer = coastline<Coast::XY>(n - lake, kRadius, seed, false, at(kX, kY));
  if (lake)
    c.lake = coastline<Coast::XY>(lake, 0.1 * kRadius, seed + 1, true, at(kX + 0.2 * kRadius, kY));
  std::mt19937_64 rng(seed + 2);
  std::uniform_real_distribution<double> x(kX - 1.625 * kRadius, kX + 1.625 * kRadius);
  std::uniform_real_distribution<double> y(kY - 1.625 * kRadius, kY + 1.625 * kRadius);
  std::uniform_real_distribution<double> near(-1.0, 1.0);
  std::uniform_int_distribution<std::size_t> vertex(0, c.outer.size() - 1);
  for (int i = 0; i < 512; ++i) {
    c.queries.push_back({x(rng), y(rng)});
    const Coast::XY& v = c.outer[vertex(rng)];
    c.queries.push_back({v.first + near(rng), v.second + near(rng)});
  }
  return c;
}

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

// The draws of the segment queries of the 2D and 3D benchmarks: a
// coordinate in [-1, 1], a length from 0.01 to 100, and a fraction along a
// segment from a little before its first end to a little beyond its last.
class SegmentDraws {
 public:
  double Unit() { return unit_(rng_); }
  double Length() { return std::pow(10.0, exponent_(rng_)); }
  double Along() { return along_(rng_); }

 private:
  std::mt19937_64 rng_{5};
  std::uniform_real_distribution<double> unit_{-1.0, 1.0};
  std::uniform_real_distribution<double> exponent_{-2.0, 2.0};
  std::uniform_real_distribution<double> along_{-0.02, 1.02};
};

// One query per iteration, cycling through `n` of them: `held`(i) answers
// query i, and the share of true answers is reported under `counter`.
template <class Held>
void CountHeld(benchmark::State& state, std::size_t n, Held&& held, const char* counter) {
  std::size_t i = 0;
  std::size_t count = 0;
  for (auto _ : state) {
    count += held(i++ % n) ? 1 : 0;
    benchmark::DoNotOptimize(count);
  }
  state.counters[counter] = static_cast<double>(count) / static_cast<double>(state.iterations());
}

// One query per iteration, cycling through `n` of them: the finite values of
// `value`(i) are summed, so that none is optimised away.
template <class Value>
void SumFinite(benchmark::State& state, std::size_t n, Value&& value) {
  std::size_t i = 0;
  double sum = 0.0;
  for (auto _ : state) {
    const double x = value(i++ % n);
    sum += std::isfinite(x) ? x : 0.0;
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace kelvra::bench
