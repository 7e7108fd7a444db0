// Per-call cost of Polygon3D::Area, Centroid, Contains and IsOnBoundary
// (star-shaped polygons of random radii in a tilted plane, the Area and
// Centroid also with a hole; queried at points of that plane inside and
// around them, and far off it), of Polygon3D::Make on those rings
// (with and without a hole), of the triangle-triangle intersection (pairs
// that cross and pairs that do not), of a plane's ProjectOnto and crossings
// with lines, rays and segments (planes through three points, whose normal
// is a unit vector, and planes by a normal of another length), and of the
// cut of a triangle by a plane (near the origin and near 1e6). Area,
// Contains and IsOnBoundary also run at a precision other than Make's, where
// nothing Make measured is reused. Contains also on the coast set
// (bench_support.h) of 50 to 200,000 vertices on a face pitched 30 degrees.
// LineSegment3D::Location and Contains, and
// Polyline3D::Contains, on segments of lengths 0.01 to 100 and a chain of
// 1,000 points, at points on them, near their ends and off them.
// Polyline3D::Make on paths of 8, 64 and 1,024 random points in [-10, 10]^3,
// one Make per call. Polygon3D::Make also on a square of side 10 in the
// tilted plane whose edges are digitised with 2,500 points each, rounded to 3
// decimals, on the star run clockwise (refused), and on thin roof faces in
// both orders; Polygon3D::ConvexHull on the stars (64, 1,000 and 100,000
// vertices) and on the zigzag square of bench_support.h in the tilted plane
// at 6 decimals.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bench_support.h"
#include "kelvra/constants.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/plane.h"
#include "kelvra/polygon3d.h"
#include "kelvra/polyline3d.h"
#include "kelvra/ray3d.h"
#include "kelvra/triangle3d.h"

namespace {

using kelvra::Line3D;
using kelvra::LineSegment3D;
using kelvra::Plane;
using kelvra::Point3D;
using kelvra::Polygon3D;
using kelvra::Polyline3D;
using kelvra::Ray3D;
using kelvra::Triangle3D;
using kelvra::Vector3D;

constexpr double kPi = 3.14159265358979323846;

// A rigid motion that tilts the XY plane while keeping its normal's z
// component dominant and positive, so counter-clockwise rings stay so.
Point3D Tilted(double x, double y) {
  const Vector3D k = Vector3D(1, 2, 3).Normalize();
  const double angle = 0.7;
  const Vector3D v(x, y, 0);
  const Vector3D r =
      v * std::cos(angle) + k.Cross(v) * std::sin(angle) + k * (k.Dot(v) * (1 - std::cos(angle)));
  return Point3D(r) + Vector3D(5, -2, 3);
}

std::vector<Point3D> StarRing(std::size_t n, double scale = 1.0) {
  std::mt19937_64 rng(20240612 + n);
  std::uniform_real_distribution<double> radius(50.0, 100.0);
  std::vector<Point3D> ring;
  ring.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double a = 2 * kPi * static_cast<double>(i) / static_cast<double>(n);
    const double r = radius(rng);
    ring.push_back(Tilted(scale * r * std::cos(a), scale * r * std::sin(a)));
  }
  return ring;
}

Polygon3D Star(std::size_t n) { return Polygon3D::Make(StarRing(n)); }

// The star with a small star hole (clockwise) around its centre.
Polygon3D HoledStar(std::size_t n) {
  std::vector<Point3D> hole = StarRing(n, 0.3);
  std::reverse(hole.begin(), hole.end());
  return Polygon3D::Make(StarRing(n), {hole});
}

// Runs the benchmark's calls at precision 4 instead of the default 3 at
// which the polygons were made.
struct OtherPrecision {
  explicit OtherPrecision(bool on) : saved(kelvra::DECIMAL_PRECISION) {
    if (on) kelvra::DECIMAL_PRECISION = 4;
  }
  ~OtherPrecision() { kelvra::DECIMAL_PRECISION = saved; }
  int saved;
};

std::vector<Point3D> Queries(bool far) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> coord(-110.0, 110.0);
  std::vector<Point3D> points;
  for (int i = 0; i < 64; ++i) {
    const Point3D p = Tilted(coord(rng), coord(rng));
    points.push_back(far ? p + Vector3D(500, 500, 500) : p);
  }
  return points;
}

template <bool kBoundary>
void PointTest(benchmark::State& state, bool far, bool other_precision) {
  const Polygon3D polygon = Star(static_cast<std::size_t>(state.range(0)));
  const std::vector<Point3D> queries = Queries(far);
  const OtherPrecision precision(other_precision);
  // Asked as a polygon asked about many points is before the timing, which
  // then leaves out the building of its index.
  for (const Point3D& q : queries) benchmark::DoNotOptimize(polygon.Contains(q));
  std::size_t i = 0;
  std::size_t inside = 0;
  for (auto _ : state) {
    if constexpr (kBoundary) {
      inside += polygon.IsOnBoundary(queries[i]) ? 1 : 0;
    } else {
      inside += polygon.Contains(queries[i]) ? 1 : 0;
    }
    i = (i + 1) % queries.size();
  }
  benchmark::DoNotOptimize(inside);
  state.counters["inside"] =
      benchmark::Counter(static_cast<double>(inside), benchmark::Counter::kAvgIterations);
}

void BM_Polygon3DContains(benchmark::State& state) { PointTest<false>(state, false, false); }
BENCHMARK(BM_Polygon3DContains)
    ->Arg(16)
    ->Arg(64)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// Rejected by the bounding box before any projection.
void BM_Polygon3DContainsFar(benchmark::State& state) { PointTest<false>(state, true, false); }
BENCHMARK(BM_Polygon3DContainsFar)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Polygon3DContainsOtherPrecision(benchmark::State& state) {
  PointTest<false>(state, false, true);
}
BENCHMARK(BM_Polygon3DContainsOtherPrecision)->Arg(64)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Polygon3DIsOnBoundary(benchmark::State& state) { PointTest<true>(state, false, false); }
BENCHMARK(BM_Polygon3DIsOnBoundary)->Arg(64)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The coast set (bench_support.h) on a face pitched 30 degrees, rising
// along y from the coast's centre.
Point3D OnFace(const kelvra::bench::Coast::XY& p) {
  const double dy = p.second - 5432100.0;
  return Point3D(p.first, 5432100.0 + dy * std::cos(kPi / 6), 100.0 + dy * std::sin(kPi / 6));
}

void BM_Polygon3DContainsCoast(benchmark::State& state) {
  const kelvra::bench::Coast c = kelvra::bench::coast(static_cast<std::size_t>(state.range(0)));
  const auto on_face = [](const std::vector<kelvra::bench::Coast::XY>& ring) {
    std::vector<Point3D> out;
    for (const auto& p : ring) out.push_back(OnFace(p));
    return out;
  };
  std::vector<std::vector<Point3D>> holes;
  if (!c.lake.empty()) holes.push_back(on_face(c.lake));
  const Polygon3D polygon = Polygon3D::Make(on_face(c.outer), holes);
  const std::vector<Point3D> queries = on_face(c.queries);
  kelvra::bench::CountHeld(
      state, queries.size(), [&](std::size_t i) { return polygon.Contains(queries[i]); }, "inside");
}
BENCHMARK(BM_Polygon3DContainsCoast)
    ->Arg(50)
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMicrosecond);

void Area(benchmark::State& state, bool holed, bool other_precision) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const Polygon3D polygon = holed ? HoledStar(n) : Star(n);
  const OtherPrecision precision(other_precision);
  for (auto _ : state) benchmark::DoNotOptimize(polygon.Area());
}

void BM_Polygon3DArea(benchmark::State& state) { Area(state, false, false); }
BENCHMARK(BM_Polygon3DArea)->Arg(64)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Polygon3DAreaHoled(benchmark::State& state) { Area(state, true, false); }
BENCHMARK(BM_Polygon3DAreaHoled)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Polygon3DAreaOtherPrecision(benchmark::State& state) { Area(state, false, true); }
BENCHMARK(BM_Polygon3DAreaOtherPrecision)->Arg(64)->Arg(1000)->Unit(benchmark::kMicrosecond);

void Centroid(benchmark::State& state, bool holed) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const Polygon3D polygon = holed ? HoledStar(n) : Star(n);
  for (auto _ : state) benchmark::DoNotOptimize(polygon.Centroid());
}

void BM_Polygon3DCentroid(benchmark::State& state) { Centroid(state, false); }
BENCHMARK(BM_Polygon3DCentroid)->Arg(64)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Polygon3DCentroidHoled(benchmark::State& state) { Centroid(state, true); }
BENCHMARK(BM_Polygon3DCentroidHoled)->Arg(1000)->Unit(benchmark::kMicrosecond);

// What Make costs, measuring what the queries reuse included.
void Make(benchmark::State& state, bool holed) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::vector<Point3D> ring = StarRing(n);
  std::vector<Point3D> hole = StarRing(n, 0.3);
  std::reverse(hole.begin(), hole.end());
  for (auto _ : state) {
    if (holed) {
      benchmark::DoNotOptimize(Polygon3D::Make(ring, {hole}));
    } else {
      benchmark::DoNotOptimize(Polygon3D::Make(ring));
    }
  }
}

void BM_Polygon3DMake(benchmark::State& state) { Make(state, false); }
BENCHMARK(BM_Polygon3DMake)->Arg(64)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Polygon3DMakeHoled(benchmark::State& state) { Make(state, true); }
BENCHMARK(BM_Polygon3DMakeHoled)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Make of a digitised square of n vertices in the tilted plane, rounded to 3
// decimals.
void BM_Polygon3DMakeDigitised(benchmark::State& state) {
  using kelvra::bench::to_thousandths;
  const std::vector<Point3D> ring = kelvra::bench::digitised_square<Point3D>(
      static_cast<int>(state.range(0)) / 4, [](double x, double y) {
        const Point3D p = Tilted(x, y);
        return Point3D(to_thousandths(p.x()), to_thousandths(p.y()), to_thousandths(p.z()));
      });
  kelvra::bench::time_make<Polygon3D>(state, ring);
}
BENCHMARK(BM_Polygon3DMakeDigitised)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Make refusing the star run clockwise: the refusal weighs the axes that
// may tie with the dominant one.
void BM_Polygon3DMakeClockwise(benchmark::State& state) {
  std::vector<Point3D> ring = StarRing(static_cast<std::size_t>(state.range(0)));
  std::reverse(ring.begin(), ring.end());
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(Polygon3D::Make(ring));
    } catch (const std::runtime_error& e) {
      benchmark::DoNotOptimize(e.what());
    }
  }
}
BENCHMARK(BM_Polygon3DMakeClockwise)->Arg(64)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Make of 64 roof faces 0.2 to 1 wide and 5 to 30 long at pitches of 5 to
// 40 degrees, rounded to 3 decimals, in both orders (half of them refused).
void BM_Polygon3DMakeRoofStrips(benchmark::State& state) {
  std::mt19937_64 rng(20240613);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  using kelvra::bench::to_thousandths;
  std::vector<std::vector<Point3D>> rings;
  for (int i = 0; i < 32; ++i) {
    const double width = 0.2 + 0.8 * unit(rng);
    const double length = 5 + 25 * unit(rng);
    const double pitch = (5 + 35 * unit(rng)) * kPi / 180;
    const double turn = 2 * kPi * unit(rng);
    const auto at = [&](double along, double up) {
      const double x = along, y = up * std::cos(pitch), z = up * std::sin(pitch);
      return Point3D(to_thousandths(x * std::cos(turn) - y * std::sin(turn)),
                     to_thousandths(x * std::sin(turn) + y * std::cos(turn)), to_thousandths(z));
    };
    std::vector<Point3D> ring{at(0, 0), at(length, 0), at(length, width), at(0, width)};
    rings.push_back(ring);
    std::reverse(ring.begin(), ring.end());
    rings.push_back(ring);
  }
  for (auto _ : state) {
    for (const std::vector<Point3D>& ring : rings) {
      try {
        benchmark::DoNotOptimize(Polygon3D::Make(ring));
      } catch (const std::runtime_error& e) {
        benchmark::DoNotOptimize(e.what());
      }
    }
  }
}
BENCHMARK(BM_Polygon3DMakeRoofStrips)->Unit(benchmark::kMicrosecond);
// ConvexHull of the star, and of the zigzag square of bench_support.h in the
// tilted plane at 6 decimals.
void BM_Polygon3DConvexHull(benchmark::State& state) {
  kelvra::bench::time_convex_hull(state, Star(static_cast<std::size_t>(state.range(0))));
}
BENCHMARK(BM_Polygon3DConvexHull)->Arg(64)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Polygon3DConvexHullZigzag(benchmark::State& state) {
  const int saved = kelvra::DECIMAL_PRECISION;
  kelvra::DECIMAL_PRECISION = 6;
  kelvra::bench::time_convex_hull(state, Polygon3D::Make(kelvra::bench::zigzag_square<Point3D>(
                                             static_cast<int>(state.range(0)),
                                             [](double x, double y) { return Tilted(x, y); })));
  kelvra::DECIMAL_PRECISION = saved;
}
BENCHMARK(BM_Polygon3DConvexHullZigzag)->Arg(4000)->Unit(benchmark::kMicrosecond);

// Segments of lengths 0.01 to 100 in random directions, each with a point on
// it, beyond an end or beside it.
std::vector<std::pair<LineSegment3D, Point3D>> SegmentQueries() {
  kelvra::bench::SegmentDraws draw;
  std::vector<std::pair<LineSegment3D, Point3D>> queries;
  for (int i = 0; i < 256; ++i) {
    const Point3D a(100 * draw.Unit(), 100 * draw.Unit(), 100 * draw.Unit());
    const Vector3D d = Vector3D(draw.Unit(), draw.Unit(), draw.Unit()).Normalize();
    const Point3D b = a + d * draw.Length();
    const Vector3D beside =
        i % 4 == 0 ? d.Cross(Vector3D(0, 0, 1)).Normalize() * 0.01 : Vector3D(0, 0, 0);
    queries.emplace_back(LineSegment3D::Make(a, b), a + (b - a) * draw.Along() + beside);
  }
  return queries;
}

void BM_LineSegment3DLocation(benchmark::State& state) {
  const auto queries = SegmentQueries();
  kelvra::bench::SumFinite(state, queries.size(), [&](std::size_t i) {
    return queries[i].first.Location(queries[i].second);
  });
}
BENCHMARK(BM_LineSegment3DLocation);

void BM_LineSegment3DContains(benchmark::State& state) {
  const auto queries = SegmentQueries();
  kelvra::bench::CountHeld(
      state, queries.size(),
      [&](std::size_t i) { return queries[i].first.Contains(queries[i].second); }, "held");
}
BENCHMARK(BM_LineSegment3DContains);

// A chain that walks along x in steps of 0.5 to 1.5, rising and falling in
// y and z; queried on its segments, near their ends and off them.
void BM_Polyline3DContains(benchmark::State& state) {
  std::mt19937_64 rng(9);
  std::uniform_real_distribution<double> step(0.5, 1.5);
  std::uniform_real_distribution<double> rise(-1.0, 1.0);
  std::vector<Point3D> points{Point3D(0, 0, 0)};
  for (int i = 1; i < state.range(0); ++i) {
    points.push_back(points.back() + Vector3D(step(rng), rise(rng), rise(rng)));
  }
  const Polyline3D chain = Polyline3D::Make(points);
  std::uniform_int_distribution<int> segment(0, chain.Size() - 2);
  std::uniform_real_distribution<double> along(-0.01, 1.01);
  std::uniform_real_distribution<double> off(-0.002, 0.002);
  std::vector<Point3D> queries;
  for (int k = 0; k < 256; ++k) {
    const auto j = static_cast<unsigned long>(segment(rng));
    queries.push_back(chain[j] + (chain[j + 1] - chain[j]) * along(rng) + Vector3D(0, off(rng), 0));
  }
  kelvra::bench::CountHeld(
      state, queries.size(), [&](std::size_t i) { return chain.Contains(queries[i]); }, "held");
}
BENCHMARK(BM_Polyline3DContains)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A path of random points near the origin, given as it is.
void BM_Polyline3DMake(benchmark::State& state) {
  std::mt19937_64 rng(31 + static_cast<unsigned>(state.range(0)));
  std::uniform_real_distribution<double> coord(-10.0, 10.0);
  std::vector<Point3D> points;
  for (int i = 0; i < state.range(0); ++i) points.emplace_back(coord(rng), coord(rng), coord(rng));
  kelvra::bench::time_make<Polyline3D>(state, points);
}
BENCHMARK(BM_Polyline3DMake)->Arg(8)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

struct Pair {
  Triangle3D a;
  Triangle3D b;
};

// Random triangles in a unit cube, each paired with one that is made to
// cross it (a copy turned through its centroid) or that lies apart.
std::vector<Pair> Pairs(bool crossing) {
  std::mt19937_64 rng(crossing ? 11 : 13);
  std::uniform_real_distribution<double> coord(0.0, 1.0);
  const auto point = [&] { return Point3D(coord(rng), coord(rng), coord(rng)); };
  std::vector<Pair> pairs;
  while (pairs.size() < 256) {
    const Triangle3D a(point(), point(), point());
    if (a.Area() < 0.05) continue;
    const Point3D c = a.Centroid();
    const Vector3D shift = crossing ? Vector3D(0, 0, 0) : Vector3D(3, 3, 3);
    // Swap two coordinates about the centroid: the copy stands across a.
    const auto turned = [&](const Point3D& p) {
      const Vector3D d = p - c;
      return c + Vector3D(d.x(), d.z(), d.y()) + shift;
    };
    const Triangle3D b(turned(a.A()), turned(a.B()), turned(a.C()));
    if (crossing && !a.Intersects(b)) continue;
    pairs.push_back({a, b});
  }
  return pairs;
}

void Intersect(benchmark::State& state, bool crossing) {
  const std::vector<Pair> pairs = Pairs(crossing);
  std::size_t i = 0;
  std::size_t met = 0;
  for (auto _ : state) {
    const auto r = pairs[i].a.Intersection(pairs[i].b);
    met += r.has_value() ? 1 : 0;
    i = (i + 1) % pairs.size();
  }
  benchmark::DoNotOptimize(met);
}

void BM_TriangleTriangleCrossing(benchmark::State& state) { Intersect(state, true); }
BENCHMARK(BM_TriangleTriangleCrossing)->Unit(benchmark::kMicrosecond);

void BM_TriangleTriangleApart(benchmark::State& state) { Intersect(state, false); }
BENCHMARK(BM_TriangleTriangleApart)->Unit(benchmark::kMicrosecond);

// A plane through a random point of the unit cube, tilted at random: through
// three points (a unit normal) or by a normal of length 1 to 1000; with a
// segment that crosses it and a point near it.
struct PlaneCase {
  Plane plane;
  LineSegment3D segment;
  Point3D point;
};

std::vector<PlaneCase> PlaneCases(bool unit_normal) {
  std::mt19937_64 rng(unit_normal ? 17 : 19);
  std::uniform_real_distribution<double> coord(0.0, 1.0);
  std::uniform_real_distribution<double> exponent(0.0, 3.0);
  const auto point = [&] { return Point3D(coord(rng), coord(rng), coord(rng)); };
  std::vector<PlaneCase> cases;
  while (cases.size() < 256) {
    const Point3D o = point();
    const Vector3D n = point() - point();
    if (n.Length() < 0.2) continue;
    const Vector3D e = n.Cross(point() - point());
    if (e.Length() < 0.05) continue;
    const Plane plane = unit_normal
                            ? Plane::From3Points(o, o + e, o + n.Cross(e))
                            : Plane::FromOriginAndNormal(o, n * std::pow(10.0, exponent(rng)));
    cases.push_back({plane, LineSegment3D::Make(o - n, o + n * 0.5), o + n * 0.3});
  }
  return cases;
}

// Calls `query` on each case in turn.
template <class Query>
void OnPlanes(benchmark::State& state, Query&& query) {
  const std::vector<PlaneCase> cases = PlaneCases(state.range(0) == 1);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(query(cases[i]));
    i = (i + 1) % cases.size();
  }
}

// Arg 1: planes through three points (unit normals); 0: normals of other lengths.
void BM_PlaneProjectOnto(benchmark::State& state) {
  OnPlanes(state, [](const PlaneCase& c) { return c.plane.ProjectOnto(c.point); });
}
BENCHMARK(BM_PlaneProjectOnto)->Arg(1)->Arg(0);

void BM_PlaneLineCrossing(benchmark::State& state) {
  OnPlanes(state, [](const PlaneCase& c) { return c.plane.Intersection(c.segment.ToLine()); });
}
BENCHMARK(BM_PlaneLineCrossing)->Arg(1)->Arg(0);

void BM_PlaneRayCrossing(benchmark::State& state) {
  OnPlanes(state, [](const PlaneCase& c) {
    return c.plane.Intersection(
        Ray3D::Make(c.segment.First(), c.segment.Last() - c.segment.First()));
  });
}
BENCHMARK(BM_PlaneRayCrossing)->Arg(1)->Arg(0);

void BM_PlaneSegmentCrossing(benchmark::State& state) {
  OnPlanes(state, [](const PlaneCase& c) { return c.plane.Intersection(c.segment); });
}
BENCHMARK(BM_PlaneSegmentCrossing)->Arg(1)->Arg(0);

struct Cut {
  Triangle3D triangle;
  Plane plane;
};

// Triangles of the unit cube, moved by `offset` on every axis, each with a
// plane through its centroid at a random tilt.
std::vector<Cut> Cuts(double offset) {
  std::mt19937_64 rng(23);
  std::uniform_real_distribution<double> coord(0.0, 1.0);
  const auto point = [&] { return Point3D(coord(rng), coord(rng), coord(rng)); };
  const Vector3D shift(offset, offset, offset);
  std::vector<Cut> cuts;
  while (cuts.size() < 256) {
    const Triangle3D t(point() + shift, point() + shift, point() + shift);
    if (t.Area() < 0.05) continue;
    const Vector3D n = point() - point();
    if (n.Length() < 0.2 || t.Normal().Cross(n.Normalize()).Length() < 0.1) continue;
    cuts.push_back({t, Plane::FromOriginAndNormal(t.Centroid(), n)});
  }
  return cuts;
}

// Arg: the offset of the triangles from the origin.
void BM_TrianglePlaneCut(benchmark::State& state) {
  kelvra::DECIMAL_PRECISION = 6;
  const std::vector<Cut> cuts = Cuts(static_cast<double>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cuts[i].triangle.Intersection(cuts[i].plane));
    i = (i + 1) % cuts.size();
  }
  kelvra::DECIMAL_PRECISION = 3;
}
BENCHMARK(BM_TrianglePlaneCut)->Arg(0)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
