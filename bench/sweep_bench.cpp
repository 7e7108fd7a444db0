// The segment sweep against the all-pairs search it replaces, in one run:
// has_intersections and find_intersections on n = 1,000, 10,000 and 100,000
// random segments in a 1000 x 1000 square, in three sets per n:
//   sparse    - about n crossings (segment length sqrt(pi * area / n)),
//   dense     - about 20 n crossings (length sqrt(20 pi * area / n)),
//   disjoint  - no crossing at all (each segment inside a cell of its own),
//               where has_intersections has to sweep everything.
// The all-pairs references use the same pair tests (intersect for the test,
// LineSegment2D::Intersection for the search, shared end points skipped).
// The search, and the test where no pair meets (disjoint), cost n^2 / 2 pair
// tests, so at n = 100,000 they are not run: their time is estimated from
// n = 10,000 by the n^2 growth and marked as such. Elsewhere the test stops
// at its first hit, which no growth law predicts, so it is measured at every
// n.
// After the runs it prints the times, the ratios and, against all pairs, how
// many crossings the search missed: on these sets and on flat ones (x in
// [0, 100], heights spread over a few eps, where the heights of most segments
// tie within the tolerance) at precisions 3 and 6. Under --benchmark_filter a
// summary row appears only when its runs were measured (an estimate only when
// the run it grows from was), and the flat sets, which no run times, only
// without a filter.
//
// With --peer_sets=DIR it instead times both functions on the sets stored in
// DIR (files <set>_<n>.f64: x1 y1 x2 y2 per segment, little-endian doubles,
// as bench/python/sweep_vs_shapely.py writes them) at --precision=P (9 by
// default), for the comparison with another library on the same data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "bench_support.h"
#include "kelvra/calc_utils2d.h"
#include "kelvra/constants.h"
#include "kelvra/line_segment2d.h"

namespace {

using kelvra::LineSegment2D;
using kelvra::Point2D;

constexpr double kSide = 1000.0;
constexpr int kSizes[] = {1'000, 10'000, 100'000};
constexpr int kAllPairsLimit = 10'000;  // largest n an all-pairs run testing every pair runs on

enum class Kind { kSparse, kDense, kDisjoint };
constexpr Kind kKinds[] = {Kind::kSparse, Kind::kDense, Kind::kDisjoint};

// Whether the all-pairs reference of `what` tests every pair of the set, so
// that its time grows as n^2: the search always, the test only where no pair
// meets.
bool tests_every_pair(const char* what, Kind kind) {
  return std::strcmp(what, "all_pairs_find") == 0 || kind == Kind::kDisjoint;
}

const char* name_of(Kind kind) {
  switch (kind) {
    case Kind::kSparse:
      return "sparse";
    case Kind::kDense:
      return "dense";
    case Kind::kDisjoint:
      return "disjoint";
  }
  return "?";
}

LineSegment2D around(double x, double y, double length, double angle) {
  const double dx = 0.5 * length * std::cos(angle);
  const double dy = 0.5 * length * std::sin(angle);
  return {Point2D(x - dx, y - dy), Point2D(x + dx, y + dy)};
}

// n random segments: uniform centres and directions. Two such segments of
// length L cross with probability 2 L^2 / (pi * area), so about
// n^2 L^2 / (pi * area) crossings in all (a little less near the border).
std::vector<LineSegment2D> make_segments(Kind kind, int n) {
  std::mt19937_64 rng(static_cast<unsigned>(n) * 3 + static_cast<unsigned>(kind));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<LineSegment2D> segments;
  segments.reserve(static_cast<std::size_t>(n));
  if (kind == Kind::kDisjoint) {
    const int per_row = static_cast<int>(std::ceil(std::sqrt(n)));
    const double cell = kSide / per_row;
    for (int i = 0; i < n; ++i) {
      const double x = (i % per_row + 0.5) * cell;
      const double y = (i / per_row + 0.5) * cell;
      segments.push_back(around(x, y, 0.9 * cell, unit(rng) * std::numbers::pi));
    }
    return segments;
  }
  const double crossings_per_segment = kind == Kind::kSparse ? 1.0 : 20.0;
  const double length = std::sqrt(crossings_per_segment * std::numbers::pi * kSide * kSide / n);
  for (int i = 0; i < n; ++i) {
    const double x = unit(rng) * kSide;
    const double y = unit(rng) * kSide;
    segments.push_back(around(x, y, length, unit(rng) * 2.0 * std::numbers::pi));
  }
  return segments;
}

const std::vector<LineSegment2D>& segments_of(Kind kind, int n) {
  static std::map<std::pair<Kind, int>, std::vector<LineSegment2D>> cache;
  auto it = cache.find({kind, n});
  if (it == cache.end()) it = cache.emplace(std::pair{kind, n}, make_segments(kind, n)).first;
  return it->second;
}

bool share_end_point(const LineSegment2D& p, const LineSegment2D& q) {
  return p.First() == q.First() || p.First() == q.Last() || p.Last() == q.First() ||
         p.Last() == q.Last();
}

bool all_pairs_has(const std::vector<LineSegment2D>& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    for (std::size_t j = i + 1; j < s.size(); ++j) {
      if (!share_end_point(s[i], s[j]) && kelvra::intersect(s[i], s[j])) return true;
    }
  }
  return false;
}

// Whether `sorted` (by x) holds a point equal to p within the tolerance.
bool contains_place(const std::vector<Point2D>& sorted, const Point2D& p) {
  const double eps = kelvra::DOUBLE_EPSILON;
  auto it = std::lower_bound(sorted.begin(), sorted.end(), p.x() - 2 * eps,
                             [](const Point2D& q, double x) { return q.x() < x; });
  for (; it != sorted.end() && it->x() <= p.x() + 2 * eps; ++it) {
    if (*it == p) return true;
  }
  return false;
}

// Every pair crossing, then one point per place (points within the tolerance
// in both coordinates merged), in x-then-y order like the sweep's result.
std::vector<Point2D> all_pairs_find(const std::vector<LineSegment2D>& s) {
  std::vector<Point2D> points;
  for (std::size_t i = 0; i < s.size(); ++i) {
    for (std::size_t j = i + 1; j < s.size(); ++j) {
      if (share_end_point(s[i], s[j])) continue;
      if (const auto p = s[i].Intersection(s[j])) points.push_back(std::get<Point2D>(*p));
    }
  }
  std::sort(points.begin(), points.end(), [](const Point2D& a, const Point2D& b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  });
  std::vector<Point2D> places;
  for (const Point2D& p : points) {
    if (!contains_place(places, p)) places.push_back(p);
  }
  return places;
}

std::string key(const char* what, Kind kind, int n) {
  return std::string(what) + "/" + name_of(kind) + "/" + std::to_string(n);
}

void add(const std::string& name, std::function<void(benchmark::State&)> body) {
  benchmark::RegisterBenchmark(name.c_str(), std::move(body))
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

// n segments with x in [0, 100] and heights spread over 4 eps of the current
// precision: almost every pair ties within the tolerance somewhere.
std::vector<LineSegment2D> flat_segments(int n) {
  const double eps = kelvra::DOUBLE_EPSILON;
  std::mt19937_64 rng(static_cast<unsigned>(n) * 7 +
                      static_cast<unsigned>(kelvra::DECIMAL_PRECISION));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<LineSegment2D> segments;
  while (static_cast<int>(segments.size()) < n) {
    const Point2D a(100 * unit(rng), 4 * eps * unit(rng));
    const Point2D b(100 * unit(rng), 4 * eps * unit(rng));
    if (!(a == b)) segments.emplace_back(a, b);
  }
  return segments;
}

// One line: the places found, the pairs that cross inside both segments and
// those touching within the tolerance beyond an end, each with how many of
// them no record of the search lists.
void print_accuracy(std::FILE* out, const char* name, const std::vector<LineSegment2D>& s) {
  const std::vector<kelvra::IntersectionEvent2D> found = kelvra::find_intersections_impl(s);
  std::set<std::pair<std::size_t, std::size_t>> recorded;
  for (const kelvra::IntersectionEvent2D& r : found) {
    for (const std::size_t a : r.segments) {
      for (const std::size_t b : r.segments) {
        if (a < b) recorded.emplace(a, b);
      }
    }
  }
  std::size_t inner = 0, inner_missed = 0, at_ends = 0, at_ends_missed = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    for (std::size_t j = i + 1; j < s.size(); ++j) {
      if (share_end_point(s[i], s[j]) || !s[i].Intersection(s[j])) continue;
      double sc = 0.0, tc = 0.0;
      s[i].ToLine().Intersection(s[j].ToLine(), sc, tc);
      const bool is_inner = sc >= 0 && sc <= 1 && tc >= 0 && tc <= 1;
      const bool missed = recorded.count({i, j}) == 0;
      (is_inner ? inner : at_ends) += 1;
      (is_inner ? inner_missed : at_ends_missed) += missed ? 1 : 0;
    }
  }
  std::fprintf(out,
               "  %-8s %6zu: %zu places; crossings inside both segments: %zu, missed %zu; "
               "touching within the tolerance beyond an end: %zu, missed %zu\n",
               name, s.size(), found.size(), inner, inner_missed, at_ends, at_ends_missed);
}

// ---- Sets from another program, for a side-by-side comparison ----

std::vector<LineSegment2D> read_set(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<LineSegment2D> segments;
  double c[4];
  while (in.read(reinterpret_cast<char*>(c), sizeof c)) {
    segments.emplace_back(Point2D(c[0], c[1]), Point2D(c[2], c[3]));
  }
  return segments;
}

void register_peer_sets(const std::filesystem::path& dir) {
  static std::map<std::string, std::vector<LineSegment2D>> sets;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".f64")
      sets[entry.path().stem().string()] = read_set(entry.path());
  }
  for (const auto& [name, segments] : sets) {
    const std::vector<LineSegment2D>* s = &segments;
    add("peer_find/" + name, [s](benchmark::State& state) {
      std::size_t found = 0;
      for (auto _ : state) {
        found = kelvra::find_intersections(*s).size();
        benchmark::DoNotOptimize(found);
      }
      state.counters["found"] = static_cast<double>(found);
    });
    add("peer_has/" + name, [s](benchmark::State& state) {
      bool found = false;
      for (auto _ : state) {
        found = kelvra::has_intersections(*s);
        benchmark::DoNotOptimize(found);
      }
      state.counters["found"] = found ? 1.0 : 0.0;
    });
  }
}

void register_all() {
  for (const int n : kSizes) {
    for (const Kind kind : kKinds) {
      add(key("has_intersections", kind, n).c_str(), [kind, n](benchmark::State& state) {
        const auto& s = segments_of(kind, n);
        for (auto _ : state) {
          benchmark::DoNotOptimize(kelvra::has_intersections(s));
        }
      });
      {
        add(key("find_intersections", kind, n).c_str(), [kind, n](benchmark::State& state) {
          const auto& s = segments_of(kind, n);
          std::size_t found = 0;
          for (auto _ : state) {
            found = kelvra::find_intersections(s).size();
            benchmark::DoNotOptimize(found);
          }
          state.counters["crossings"] = static_cast<double>(found);
        });
      }
      if (n <= kAllPairsLimit || !tests_every_pair("all_pairs_has", kind)) {
        add(key("all_pairs_has", kind, n).c_str(), [kind, n](benchmark::State& state) {
          const auto& s = segments_of(kind, n);
          for (auto _ : state) benchmark::DoNotOptimize(all_pairs_has(s));
        });
      }
      if (n <= kAllPairsLimit && kind != Kind::kDisjoint) {
        add(key("all_pairs_find", kind, n).c_str(), [kind, n](benchmark::State& state) {
          const auto& s = segments_of(kind, n);
          std::size_t found = 0;
          for (auto _ : state) {
            found = all_pairs_find(s).size();
            benchmark::DoNotOptimize(found);
          }
          state.counters["crossings"] = static_cast<double>(found);
        });
      }
    }
  }
}

using Collector = kelvra::bench::TimeCollector;

// The real time of a run under this filter, ms; empty for one that did not run.
std::optional<double> measured(const Collector& c, const std::string& name) {
  const double ms = c.time(name);
  if (ms < 0) return std::nullopt;
  return ms;
}

// All pairs at n: measured where it runs, or, where it tests every pair,
// estimated by n^2 growth from a measured run at kAllPairsLimit (then
// `estimated` is set).
std::optional<double> all_pairs_time(const Collector& c, const char* what, Kind kind, int n,
                                     bool* estimated) {
  *estimated = n > kAllPairsLimit && tests_every_pair(what, kind);
  if (!*estimated) return measured(c, key(what, kind, n));
  const std::optional<double> base = measured(c, key(what, kind, kAllPairsLimit));
  if (!base) return std::nullopt;
  const double ratio = static_cast<double>(n) / kAllPairsLimit;
  return *base * ratio * ratio;
}

// Later of two measured runs over the earlier; empty unless both ran.
std::optional<double> ratio_of(const Collector& c, const std::string& later,
                               const std::string& earlier) {
  const std::optional<double> a = measured(c, later);
  const std::optional<double> b = measured(c, earlier);
  if (!a || !b) return std::nullopt;
  return *a / *b;
}

// One row per sweep run that was measured; the all-pairs columns show "-"
// where the reference did not run.
void print_speedups(const Collector& c) {
  std::FILE* out = c.summary();
  bool header = false;
  for (const char* what : {"find_intersections", "has_intersections"}) {
    const std::string reference = std::string("all_pairs_") + (what[0] == 'f' ? "find" : "has");
    for (const Kind kind : kKinds) {
      const bool has_reference = what[0] != 'f' || kind != Kind::kDisjoint;
      for (const int n : kSizes) {
        const std::optional<double> sweep = measured(c, key(what, kind, n));
        if (!sweep) continue;
        if (!header) {
          std::fprintf(out,
                       "\nSummary (real time per call, ms; all pairs at n > %d estimated by n^2 "
                       "where every pair is tested, marked ~):\n",
                       kAllPairsLimit);
          std::fprintf(out, "%-22s %-9s %8s %12s %13s %10s\n", "function", "set", "n", "sweep",
                       "all pairs", "speed-up");
          header = true;
        }
        bool estimated = false;
        const std::optional<double> pairs =
            has_reference ? all_pairs_time(c, reference.c_str(), kind, n, &estimated)
                          : std::nullopt;
        if (!pairs) {
          std::fprintf(out, "%-22s %-9s %8d %12.3f %13s %10s\n", what, name_of(kind), n, *sweep,
                       "-", "-");
          continue;
        }
        std::fprintf(out, "%-22s %-9s %8d %12.3f %s%12.3f %9.1fx\n", what, name_of(kind), n, *sweep,
                     estimated ? "~" : " ", *pairs, *pairs / *sweep);
      }
    }
  }
}

void print_growth(const Collector& c) {
  std::FILE* out = c.summary();
  bool header = false;
  for (const char* what : {"find_intersections", "has_intersections"}) {
    for (const Kind kind : kKinds) {
      const std::optional<double> growth =
          ratio_of(c, key(what, kind, 100'000), key(what, kind, 10'000));
      if (!growth) continue;
      if (!header) {
        std::fprintf(out,
                     "\nGrowth of the sweep from n = 10,000 to 100,000 (n log n would give about "
                     "12.5):\n");
        header = true;
      }
      std::fprintf(out, "  %-20s %-9s x%.1f\n", what, name_of(kind), *growth);
    }
  }
}

void print_targets(const Collector& c) {
  std::FILE* out = c.summary();
  const std::optional<double> speedup = ratio_of(c, key("all_pairs_find", Kind::kSparse, 10'000),
                                                 key("find_intersections", Kind::kSparse, 10'000));
  const std::optional<double> growth =
      ratio_of(c, key("find_intersections", Kind::kSparse, 100'000),
               key("find_intersections", Kind::kSparse, 10'000));
  if (!speedup && !growth) return;
  std::fprintf(out, "\nTargets:");
  if (speedup) {
    std::fprintf(out, " find_intersections sparse n = 10,000 vs all pairs: %.1fx (>= 20: %s)%s",
                 *speedup, *speedup >= 20 ? "met" : "MISSED", growth ? ";" : "");
  }
  if (growth) {
    std::fprintf(out, " 10,000 -> 100,000 sparse: x%.1f (<= 15: %s)", *growth,
                 *growth <= 15 ? "met" : "MISSED");
  }
  std::fprintf(out, "\n");
}

// Every pair that the pair test says crosses inside both segments must be in
// a record of the search; at an end (a fraction within the tolerance outside
// [0, 1]) the tolerance decides touching. A set is checked when the search
// ran on it.
void print_accuracy_of_sets(const Collector& c) {
  std::FILE* out = c.summary();
  bool header = false;
  for (const Kind kind : {Kind::kSparse, Kind::kDense}) {
    for (const int n : kSizes) {
      if (n > kAllPairsLimit || !measured(c, key("find_intersections", kind, n))) continue;
      if (!header) {
        std::fprintf(out,
                     "\nPairs of all pairs (n <= %d) found by find_intersections (precision %d):\n",
                     kAllPairsLimit, static_cast<int>(kelvra::DECIMAL_PRECISION));
        header = true;
      }
      print_accuracy(out, name_of(kind), segments_of(kind, n));
    }
  }
}

// The flat sets belong to no timed run: they are checked on a run of every
// benchmark, that is without a filter, and not when the runs are only listed.
void print_accuracy_of_flat_sets(const Collector& c) {
  if (!c.ran()) return;
  const std::string filter = benchmark::GetBenchmarkFilter();
  if (!(filter.empty() || filter == "." || filter == "all")) return;
  std::FILE* out = c.summary();
  std::fprintf(out, "\nFlat sets (x in [0, 100], heights over 4 eps):\n");
  const int saved = kelvra::DECIMAL_PRECISION;
  for (const int precision : {3, 6}) {
    kelvra::DECIMAL_PRECISION = precision;
    for (const int n : {100, 1'000}) {
      print_accuracy(out, ("flat p" + std::to_string(precision)).c_str(), flat_segments(n));
    }
  }
  kelvra::DECIMAL_PRECISION = saved;
}

void print_summary(const Collector& c) {
  print_speedups(c);
  print_growth(c);
  print_targets(c);
  print_accuracy_of_sets(c);
  print_accuracy_of_flat_sets(c);
}

}  // namespace

int main(int argc, char** argv) {
  // Our own flags, taken out before Google Benchmark reads the rest.
  std::string peer_sets;
  int precision = 9;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--peer_sets=", 12) == 0) {
      peer_sets = argv[i] + 12;
    } else if (std::strncmp(argv[i], "--precision=", 12) == 0) {
      precision = std::atoi(argv[i] + 12);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (!peer_sets.empty()) {
    kelvra::DECIMAL_PRECISION = precision;
    register_peer_sets(peer_sets);
  } else {
    register_all();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  if (peer_sets.empty()) print_summary(collector);
  return 0;
}
