// Polygon2D::Area, Centroid, Contains and IsSimple on polygons at evenly spaced
// angles around the origin (Area, Centroid and Contains on 64, 1,000 and
// 100,000 vertices, IsSimple on 1,000, 10,000 and 100,000), in two sets:
//   star    - random radii in [500, 1000]: a spiky but simple ring that a
//             vertical sweep line crosses in a fixed fraction of its edges
//             (Make drops a few vertices that are collinear within the
//             tolerance; the counter shows how many are left);
//   regular - radius 1,000,000 (large enough that no vertex is collinear
//             within the tolerance): convex, two edges on the sweep line.
// Contains takes one query point per call, cycling through 256 uniform points
// of the bounding square (ContainsFar: the same points moved three radii
// away, which the box rejects); IsSimple sweeps the closed outer ring.
// Contains also on the coast set (bench_support.h) of 50, 5,000, 50,000 and
// 200,000 vertices at 3 decimals, asked often, cycling through its 1,024
// points, and ContainsFirstCalls: the first 20 calls on a polygon never
// asked before.
// Polyline2D::DistanceTo on open chains of 1,000 and 100,000 points that walk
// to the right in steps of 0.5 to 1.5 with random ups and downs, one query
// per call cycling through 256 points scattered along the chain; Contains on
// the chain of 1,000 points, cycling through 256 points on its segments,
// near their ends and off them. LineSegment2D::Location and Contains, one
// query per call cycling through 256 segments of lengths 0.01 to 100 and a
// point on, beyond or beside each. Triangle2D::Intersection with a line, a
// ray and a segment, one query per call cycling through 256 triangles about
// 1,000 across near the origin, each with a line from a point 300 to 2,000
// before a point inside it to that point, at a random angle (the ray from
// the line's first point along it, the segment from there to twice as far).
// Polygon2D::Make (with and without a hole) and Polyline2D::Make on 8, 64
// and 1,024 points near the origin: a ring at evenly spaced angles around
// (1, -2) with random radii in [5, 10] (the hole: the same at a third of the
// size, clockwise), and a path of random points in [-10, 10]^2; one Make per
// call, the points given as they are (no repeats, spikes or closing vertex).
// Polygon2D::Make also on a square of side 10 turned 0.1 rad whose edges are
// digitised with 2,500 points each, rounded to 3 decimals. Polygon2D::
// ConvexHull on the star and regular polygons (64, 1,000 and 100,000
// vertices) and on the zigzag square of bench_support.h at 6 decimals. Prints
// IsSimple's growth from 10,000 to 100,000 vertices (n log n would give about
// 12.5; the goal is at most 15).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "kelvra/constants.h"
#include "kelvra/line2d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/polyline2d.h"
#include "kelvra/ray2d.h"
#include "kelvra/triangle2d.h"

namespace {

using kelvra::Line2D;
using kelvra::LineSegment2D;
using kelvra::Point2D;
using kelvra::Polygon2D;
using kelvra::Polyline2D;
using kelvra::Ray2D;
using kelvra::Triangle2D;
using kelvra::Vector2D;

constexpr int kSizes[] = {1'000, 10'000, 100'000};
constexpr int kQuerySizes[] = {64, 1'000, 100'000};

struct Set {
  const char* name;
  double min_radius;
  double max_radius;
};
constexpr Set kSets[] = {{"star", 500.0, 1000.0}, {"regular", 1e6, 1e6}};

const Polygon2D& polygon(const Set& set, int n) {
  static std::map<std::pair<std::string, int>, Polygon2D> cache;
  const std::pair<std::string, int> key{set.name, n};
  auto it = cache.find(key);
  if (it == cache.end()) {
    std::mt19937_64 rng(static_cast<unsigned>(n));
    std::uniform_real_distribution<double> radius(set.min_radius, set.max_radius);
    std::vector<Point2D> ring;
    ring.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double angle = 2.0 * std::numbers::pi * i / n;
      const double r = radius(rng);
      ring.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    it = cache.emplace(key, Polygon2D::Make(ring)).first;
  }
  return it->second;
}

void contains(benchmark::State& state, const Set& set, bool far) {
  const Polygon2D& shape = polygon(set, static_cast<int>(state.range(0)));
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> coordinate(-set.max_radius, set.max_radius);
  const double away = far ? 3 * set.max_radius : 0.0;
  std::vector<Point2D> points;
  for (int i = 0; i < 256; ++i) points.push_back({coordinate(rng) + away, coordinate(rng)});
  kelvra::bench::CountHeld(
      state, points.size(), [&](std::size_t i) { return shape.Contains(points[i]); }, "inside");
  state.counters["vertices"] = static_cast<double>(shape.Size());
}

Polygon2D coast_polygon(const kelvra::bench::Coast& c) {
  const auto points = [](const std::vector<kelvra::bench::Coast::XY>& ring) {
    std::vector<Point2D> out;
    for (const auto& [x, y] : ring) out.push_back({x, y});
    return out;
  };
  std::vector<std::vector<Point2D>> holes;
  if (!c.lake.empty()) holes.push_back(points(c.lake));
  return Polygon2D::Make(points(c.outer), holes);
}

std::vector<Point2D> coast_queries(const kelvra::bench::Coast& c) {
  std::vector<Point2D> out;
  for (const auto& [x, y] : c.queries) out.push_back({x, y});
  return out;
}

// Contains on the coast set, asked often (the polygon indexes its edges
// during the first calls).
void coast_contains(benchmark::State& state) {
  const kelvra::bench::Coast c = kelvra::bench::coast(static_cast<std::size_t>(state.range(0)));
  const Polygon2D shape = coast_polygon(c);
  const std::vector<Point2D> points = coast_queries(c);
  kelvra::bench::CountHeld(
      state, points.size(), [&](std::size_t i) { return shape.Contains(points[i]); }, "inside");
  state.counters["vertices"] = static_cast<double>(shape.Size());
}

// The first 20 calls of Contains on a copy of a coast polygon never asked
// before: what a polygon asked a few times pays, the index built among them.
void coast_first_calls(benchmark::State& state) {
  const kelvra::bench::Coast c = kelvra::bench::coast(static_cast<std::size_t>(state.range(0)));
  const Polygon2D unasked = coast_polygon(c);
  const std::vector<Point2D> points = coast_queries(c);
  std::size_t inside = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const Polygon2D shape = unasked;
    state.ResumeTiming();
    for (std::size_t i = 0; i < 20; ++i) inside += shape.Contains(points[i]) ? 1 : 0;
    benchmark::DoNotOptimize(inside);
  }
}

void area(benchmark::State& state, const Set& set) {
  const Polygon2D& shape = polygon(set, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(shape.Area());
  state.counters["vertices"] = static_cast<double>(shape.Size());
}

void centroid(benchmark::State& state, const Set& set) {
  const Polygon2D& shape = polygon(set, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(shape.Centroid());
  state.counters["vertices"] = static_cast<double>(shape.Size());
}

void is_simple(benchmark::State& state, const Set& set) {
  const Polygon2D& shape = polygon(set, static_cast<int>(state.range(0)));
  bool simple = false;
  for (auto _ : state) {
    simple = shape.IsSimple();
    benchmark::DoNotOptimize(simple);
  }
  state.counters["vertices"] = static_cast<double>(shape.Size());
  if (!simple) state.SkipWithError("the polygon must be simple");
}

Polyline2D walk(int n) {
  std::mt19937_64 rng(static_cast<unsigned>(n));
  std::uniform_real_distribution<double> step(0.5, 1.5);
  std::uniform_real_distribution<double> rise(-1.0, 1.0);
  std::vector<Point2D> points;
  double x = 0.0;
  double y = 0.0;
  for (int i = 0; i < n; ++i) {
    x += step(rng);
    y += rise(rng);
    points.push_back({x, y});
  }
  return Polyline2D::Make(points);
}

void distance_to(benchmark::State& state) {
  const Polyline2D chain = walk(static_cast<int>(state.range(0)));
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> along(0.0, chain[chain.Size() - 1].x());
  std::uniform_real_distribution<double> off(-10.0, 10.0);
  std::vector<Point2D> points;
  for (int i = 0; i < 256; ++i) points.push_back({along(rng), off(rng)});
  std::size_t i = 0;
  double sum = 0.0;
  for (auto _ : state) {
    sum += chain.DistanceTo(points[i++ % points.size()]);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["points"] = static_cast<double>(chain.Size());
}

// A point near segment i of the chain: on it, a little beyond an end, or a
// little beside it.
Point2D near_chain(const Polyline2D& chain, std::mt19937_64& rng) {
  std::uniform_int_distribution<int> segment(0, chain.Size() - 2);
  std::uniform_real_distribution<double> along(-0.01, 1.01);
  std::uniform_real_distribution<double> off(-0.002, 0.002);
  const int i = segment(rng);
  const Point2D a = chain[static_cast<unsigned long>(i)];
  const Point2D b = chain[static_cast<unsigned long>(i + 1)];
  const double t = along(rng);
  return {a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()) + off(rng)};
}

void chain_contains(benchmark::State& state) {
  const Polyline2D chain = walk(static_cast<int>(state.range(0)));
  std::mt19937_64 rng(42);
  std::vector<Point2D> points;
  for (int i = 0; i < 256; ++i) points.push_back(near_chain(chain, rng));
  kelvra::bench::CountHeld(
      state, points.size(), [&](std::size_t i) { return chain.Contains(points[i]); }, "held");
}

// Segments of lengths 0.01 to 100, each with a point on it, beyond an end or
// beside it.
std::vector<std::pair<LineSegment2D, Point2D>> segment_queries() {
  kelvra::bench::SegmentDraws draw;
  std::vector<std::pair<LineSegment2D, Point2D>> queries;
  for (int i = 0; i < 256; ++i) {
    const Point2D a(100 * draw.Unit(), 100 * draw.Unit());
    const double length = draw.Length();
    const double angle = std::numbers::pi * draw.Unit();
    const Point2D b(a.x() + length * std::cos(angle), a.y() + length * std::sin(angle));
    const double t = draw.Along();
    const double beside = i % 4 == 0 ? 0.01 : 0.0;
    const Point2D p(a.x() + t * (b.x() - a.x()) - beside * std::sin(angle),
                    a.y() + t * (b.y() - a.y()) + beside * std::cos(angle));
    queries.emplace_back(LineSegment2D::Make(a, b), p);
  }
  return queries;
}

void segment_location(benchmark::State& state) {
  const auto queries = segment_queries();
  kelvra::bench::SumFinite(state, queries.size(), [&](std::size_t i) {
    return queries[i].first.Location(queries[i].second);
  });
}

void segment_contains(benchmark::State& state) {
  const auto queries = segment_queries();
  kelvra::bench::CountHeld(
      state, queries.size(),
      [&](std::size_t i) { return queries[i].first.Contains(queries[i].second); }, "held");
}

// Triangles of about 1,000 across, each with the line through a point inside
// it and a point 300 to 2,000 before it, at a random angle.
std::vector<std::pair<Triangle2D, Line2D>> triangle_lines() {
  std::mt19937_64 rng(31);
  std::uniform_real_distribution<double> coord(-500.0, 500.0);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  std::uniform_real_distribution<double> reach(300.0, 2000.0);
  std::vector<std::pair<Triangle2D, Line2D>> queries;
  while (queries.size() < 256) {
    const Point2D a(coord(rng), coord(rng));
    const Point2D b(coord(rng), coord(rng));
    const Point2D c(coord(rng), coord(rng));
    const Triangle2D t(a, b, c);
    if (t.Area() < 5e4) continue;
    const double s = share(rng);
    const double u = share(rng) * (1.0 - s);
    const Point2D inside = a + (b - a) * s + (c - a) * u;
    const double angle = std::numbers::pi * 2.0 * share(rng);
    const Vector2D along(std::cos(angle), std::sin(angle));
    queries.emplace_back(t, Line2D::Make(inside - along * reach(rng), inside));
  }
  return queries;
}

template <class Cut>
void triangle_cut(benchmark::State& state, Cut&& cut) {
  const auto queries = triangle_lines();
  kelvra::bench::CountHeld(
      state, queries.size(),
      [&](std::size_t i) { return cut(queries[i].first, queries[i].second).has_value(); }, "cut");
}

void triangle_line_cut(benchmark::State& state) {
  triangle_cut(state, [](const Triangle2D& t, const Line2D& l) { return t.Intersection(l); });
}

void triangle_ray_cut(benchmark::State& state) {
  triangle_cut(state, [](const Triangle2D& t, const Line2D& l) {
    return t.Intersection(Ray2D::Make(l.First(), l.Last() - l.First()));
  });
}

void triangle_segment_cut(benchmark::State& state) {
  triangle_cut(state, [](const Triangle2D& t, const Line2D& l) {
    return t.Intersection(LineSegment2D::Make(l.First(), l.Last() + (l.Last() - l.First())));
  });
}

// A ring of n vertices at evenly spaced angles around (1, -2), radii in
// [5, 10] times `scale`, counter-clockwise or clockwise.
std::vector<Point2D> ring_near_origin(int n, double scale, bool clockwise) {
  std::mt19937_64 rng(static_cast<unsigned>(n) + (clockwise ? 17 : 3));
  std::uniform_real_distribution<double> radius(5.0, 10.0);
  std::vector<Point2D> ring;
  ring.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double angle = 2.0 * std::numbers::pi * (clockwise ? -i : i) / n;
    const double r = scale * radius(rng);
    ring.push_back({1.0 + r * std::cos(angle), -2.0 + r * std::sin(angle)});
  }
  return ring;
}

void polygon_make(benchmark::State& state, bool holed) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Point2D> ring = ring_near_origin(n, 1.0, false);
  const std::vector<std::vector<Point2D>> holes{ring_near_origin(n, 1.0 / 3.0, true)};
  std::size_t kept = 0;
  for (auto _ : state) {
    const Polygon2D made = holed ? Polygon2D::Make(ring, holes) : Polygon2D::Make(ring);
    kept = made.Size();
    benchmark::DoNotOptimize(kept);
  }
  state.counters["vertices"] = static_cast<double>(kept);
}

// Make of a digitised square of n vertices at 3 decimals (4 corners kept).
void polygon_make_digitised(benchmark::State& state) {
  const std::vector<Point2D> ring = kelvra::bench::digitised_square<Point2D>(
      static_cast<int>(state.range(0)) / 4, [](double x, double y) {
        return Point2D(kelvra::bench::to_thousandths(x), kelvra::bench::to_thousandths(y));
      });
  kelvra::bench::time_make<Polygon2D>(state, ring);
}

void polygon_hull(benchmark::State& state, const Set& set) {
  kelvra::bench::time_convex_hull(state, polygon(set, static_cast<int>(state.range(0))));
}

// The zigzag square at 6 decimals, whose teeth Make keeps.
void polygon_hull_zigzag(benchmark::State& state) {
  const int saved = kelvra::DECIMAL_PRECISION;
  kelvra::DECIMAL_PRECISION = 6;
  kelvra::bench::time_convex_hull(state, Polygon2D::Make(kelvra::bench::zigzag_square<Point2D>(
                                             static_cast<int>(state.range(0)),
                                             [](double x, double y) { return Point2D(x, y); })));
  kelvra::DECIMAL_PRECISION = saved;
}

void polyline_make(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937_64 rng(static_cast<unsigned>(n) + 29);
  std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
  std::vector<Point2D> points;
  for (int i = 0; i < n; ++i) points.push_back({coordinate(rng), coordinate(rng)});
  kelvra::bench::time_make<Polyline2D>(state, points);
}

std::string name(const char* what, const Set& set) {
  return std::string("Polygon2D_") + what + "/" + set.name;
}

}  // namespace

int main(int argc, char** argv) {
  for (const Set& set : kSets) {
    for (const int n : kQuerySizes) {
      benchmark::RegisterBenchmark(name("Area", set).c_str(), area, set)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(name("Centroid", set).c_str(), centroid, set)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(name("Contains", set).c_str(), contains, set, false)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(name("ContainsFar", set).c_str(), contains, set, true)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(name("ConvexHull", set).c_str(), polygon_hull, set)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
    }
    for (const int n : kSizes) {
      benchmark::RegisterBenchmark(name("IsSimple", set).c_str(), is_simple, set)
          ->Arg(n)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  for (const int n : {50, 5'000, 50'000, 200'000}) {
    benchmark::RegisterBenchmark("Polygon2D_Contains/coast", coast_contains)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Polygon2D_ContainsFirstCalls/coast", coast_first_calls)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
  }
  for (const int n : {8, 64, 1'024}) {
    benchmark::RegisterBenchmark("Polygon2D_Make", polygon_make, false)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Polygon2D_MakeHoled", polygon_make, true)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Polyline2D_Make", polyline_make)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("Polygon2D_MakeDigitised", polygon_make_digitised)
      ->Arg(10'000)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Polygon2D_ConvexHullZigzag", polygon_hull_zigzag)
      ->Arg(4'000)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Polyline2D_DistanceTo", distance_to)
      ->Arg(1'000)
      ->Arg(100'000)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Polyline2D_Contains", chain_contains)
      ->Arg(1'000)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("LineSegment2D_Location", segment_location);
  benchmark::RegisterBenchmark("LineSegment2D_Contains", segment_contains);
  benchmark::RegisterBenchmark("Triangle2D_LineCut", triangle_line_cut);
  benchmark::RegisterBenchmark("Triangle2D_RayCut", triangle_ray_cut);
  benchmark::RegisterBenchmark("Triangle2D_SegmentCut", triangle_segment_cut);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  kelvra::bench::TimeCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  for (const Set& set : kSets) {
    const double small = collector.time(name("IsSimple", set) + "/10000");
    const double large = collector.time(name("IsSimple", set) + "/100000");
    if (small <= 0 || large <= 0) continue;
    const double growth = large / small;
    std::fprintf(collector.summary(),
                 "IsSimple %-7s 10,000 -> 100,000 vertices: x%.1f (<= 15: %s)\n", set.name, growth,
                 growth <= 15 ? "met" : "MISSED");
  }
  return 0;
}
