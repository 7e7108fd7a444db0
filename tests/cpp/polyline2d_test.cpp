#include "kelvra/polyline2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "shapes2d_test_support.h"

namespace kelvra {
namespace {

using namespace testing;

Polyline2D P(const std::vector<Point2D>& points) { return Polyline2D::Make(points); }

// (0, 0), (2, 0), (2, 1) once (1, 0) is dropped as collinear.
const Polyline2D kHook = P({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
const Polyline2D kOpenSquare = P({{0, 0}, {2, 0}, {2, 2}, {0, 2}});

std::vector<Point2D> PointsOf(const Polyline2D& polyline) {
  std::vector<Point2D> points;
  for (int i = 0; i < polyline.Size(); ++i) points.push_back(polyline[i]);
  return points;
}

std::vector<Point2D> ListOf(const PolylineIntersection2D& r) {
  if (!r) return {};
  if (const auto* p = std::get_if<Point2D>(&*r)) return {*p};
  return std::get<std::vector<Point2D>>(*r);
}

TEST(Polyline2D, MakeKeepsWhatRemoveCollinearKeeps) {
  EXPECT_EQ(kHook.Size(), 3);
  EXPECT_EQ(kHook.Length(), 3);
  ExpectPoints(PointsOf(kHook), {{0, 0}, {2, 0}, {2, 1}});
  ExpectPoint(kHook[2], 2, 1);
  EXPECT_EQ(error_of([] { kHook[3]; }), "Index out of range");
  EXPECT_EQ(error_of([] {
              P({{0, 0}});
            }),
            "cannot built polyline with less than 2 unique non-collinear consecutive points");
  EXPECT_EQ(error_of([] { P({}); }),
            "cannot built polyline with less than 2 unique non-collinear consecutive points");
  EXPECT_EQ(error_of([] {
              P({{0, 0}, {0, 0}});
            }),
            "point POINT (0 0) and POINT (0 0) are too close with 3 decimals precision");
  const SegmentRange2D segments = kHook.ToSegments();
  EXPECT_EQ(segments.size(), 2u);
  EXPECT_FALSE(segments.closed);
  EXPECT_TRUE(segments[1] == S(2, 0, 2, 1));
}

// Make drops a point only where the path goes straight on through it, and
// repeats; where the path turns back along its own line the point stays, so
// the length is the sum of the steps walked. remove_collinear itself still
// drops such a point (the first row).
// What Make keeps of the points, and its length.
struct Made {
  const char* what;
  std::vector<Point2D> in;
  std::vector<Point2D> kept;
  double length;
};

void ExpectMade(const std::vector<Made>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Polyline2D chain = P(c.in);
    ExpectPoints(PointsOf(chain), c.kept);
    EXPECT_NEAR(chain.Length(), c.length, 1e-12);
  }
}

TEST(Polyline2D, MakeKeepsWhereThePathTurnsBack) {
  PrecisionGuard guard(3);
  const double r2 = std::sqrt(2.0);
  const std::vector<Made> cases = {
      {"back past the start",
       {{0, 0}, {1, 0}, {-5, 0}, {-5, 1}},
       {{0, 0}, {1, 0}, {-5, 0}, {-5, 1}},
       8},
      {"back half way", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, 20},
      {"out and back", {{0, 0}, {7, 0}, {0, 0}}, {{0, 0}, {7, 0}, {0, 0}}, 14},
      {"to and fro on a diagonal",
       {{0, 0}, {4, 4}, {1, 1}, {3, 3}},
       {{0, 0}, {4, 4}, {1, 1}, {3, 3}},
       9 * r2},
      {"straight on after the turn",
       {{0, 0}, {10, 0}, {5, 0}, {2, 0}, {-3, 0}, {-3, 4}},
       {{0, 0}, {10, 0}, {-3, 0}, {-3, 4}},
       27},
      {"straight runs and repeats",
       {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}},
       {{0, 0}, {2, 0}, {2, 1}},
       3},
      {"a repeat before the turn", {{0, 0}, {5, 0}, {5, 0}, {1, 0}}, {{0, 0}, {5, 0}, {1, 0}}, 9},
      // The repeat of the middle lies 0.0011 nearer the anchor, beyond eps,
      // yet within eps per coordinate: it goes, or no segment could join it.
      {"a repeat nearer the anchor",
       {{0, 0}, {1, 1}, {0.9992, 0.9992}, {0, 0}},
       {{0, 0}, {1, 1}, {0, 0}},
       2 * r2},
      // A repeat of the corner a little behind the way on: the repeat goes,
      // not the real point beyond it (that left two points too close).
      {"a repeat behind the corner",
       {{0, 5}, {0, 0}, {-0.0004, 0}, {10, 0}, {10, 5}},
       {{0, 5}, {0, 0}, {10, 0}, {10, 5}},
       20},
      // Likewise at the start, where dropping the real point lost the turn
      // at (0 0) without an error.
      {"a repeat of the start, then back",
       {{5, 0}, {5.0004, 0}, {0, 0}, {10, 0}, {10, 5}},
       {{5, 0}, {0, 0}, {10, 0}, {10, 5}},
       20},
  };
  ExpectMade(cases);
  const Polyline2D back = P(cases[0].in);
  EXPECT_TRUE(back.Contains({-3, 0}));
  EXPECT_DOUBLE_EQ(back.Location({-3, 0}), 5.0 / 8.0);
  ExpectPoint(back.Interpolate(0.75), -4, 0);
  ExpectPoints(remove_collinear(cases[0].in), {{0, 0}, {1, 0}, {-5, 1}});
}

// A point within the tolerance of the point kept before it goes wherever it
// comes. After a corner on a leg longer than about 1 the repeat is no
// collinear triple, and Make kept it and threw "too close".
TEST(Polyline2D, MakeDropsARepeatWhereverItComes) {
  PrecisionGuard guard(3);
  ExpectMade({
      {"after a corner",
       {{0, 0}, {500, 0}, {500, 500}, {500.0002, 500.0001}, {0, 500}},
       {{0, 0}, {500, 0}, {500, 500}, {0, 500}},
       1500},
      {"after a turn back", {{0, 0}, {5, 0}, {0, 0}, {0, 0.0004}}, {{0, 0}, {5, 0}, {0, 0}}, 10},
      {"at the end", {{0, 0}, {5, 0}, {5, 5}, {5.0003, 5.0004}}, {{0, 0}, {5, 0}, {5, 5}}, 10},
      {"after a straight run",
       {{0, 0}, {1, 0}, {2, 0}, {2.0004, 0.0003}, {2, 10}},
       {{0, 0}, {2, 0}, {2, 10}},
       12},
      {"a run of repeats",
       {{0, 0}, {9, 0}, {9.0008, 0}, {9.0004, 0.0008}, {9, 9}},
       {{0, 0}, {9, 0}, {9, 9}},
       18},
  });
  // Fewer than two distinct points keep their errors.
  EXPECT_EQ(error_of([] {
              P({{0, 0}, {0.0004, 0}});
            }),
            "point POINT (0 0) and POINT (0 0) are too close with 3 decimals precision");
}

TEST(Polyline2D, InterpolateAndLocationAlongTheLength) {
  struct Case {
    double pct;
    Point2D at;
  };
  const Case cases[] = {
      {0, {0, 0}},
      {0.5, {1.5, 0}},
      {0.8, {2, 0.4}},
      {1, {2, 1}},
      {1.0003, {2, 1.0009}},  // within eps beyond 1: extrapolated
      {-0.0005, {-0.0015, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pct);
    ExpectPoint(kHook.Interpolate(c.pct), c.at.x(), c.at.y());
  }
  for (const double pct : {1.01, -0.01, kNaN}) {
    EXPECT_EQ(error_of([&] { kHook.Interpolate(pct); }), "pct must be in [0, 1]");
  }
  EXPECT_DOUBLE_EQ(kHook.Location({2, 0.4}), 0.8);
  // A shared vertex lies on the first of its segments.
  EXPECT_DOUBLE_EQ(kHook.Location({2, 0}), 2.0 / 3.0);
  EXPECT_DOUBLE_EQ(kHook.Location({0, 0}), 0);
  EXPECT_EQ(kHook.Location({5, 5}), kInf);
  for (const double pct : {0.1, 0.25, 0.6, 0.95}) {
    EXPECT_NEAR(kHook.Location(kHook.Interpolate(pct)), pct, 1e-12);
  }
}

TEST(Polyline2D, ContainsDistanceAndProjection) {
  EXPECT_TRUE(kHook.Contains({1, 0.0004}));
  EXPECT_TRUE(kHook.Contains({2, 1}));
  EXPECT_FALSE(kHook.Contains({1, 0.01}));
  EXPECT_FALSE(kHook.Contains({3, 0}));

  const Polyline2D corner = P({{0, 0}, {2, 0}, {2, 2}});
  // The second segment is nearer, but only by 0.0005: the first one's
  // projection stays, while the distance is the plain minimum.
  ExpectPoint(corner.ProjectOnto({1.0005, 1}), 1.0005, 0);
  EXPECT_DOUBLE_EQ(corner.DistanceTo({1.0005, 1}), 0.9995);
  ExpectPoint(corner.ProjectOnto({1.5, 1}), 2, 1);
  EXPECT_DOUBLE_EQ(corner.DistanceTo({3, 3}), std::sqrt(2.0));
  ExpectPoint(corner.ProjectOnto({-1, -1}), 0, 0);
}

// A chain holds what its segments hold: nothing before its first point on a
// short first segment, and a point equal to a vertex within the tolerance,
// which lies at that vertex's fraction even where neither segment's line
// takes it in (cross products 0.008 with both segments 10 long).
TEST(Polyline2D, ContainsAndLocatesAsItsSegments) {
  {
    PrecisionGuard guard(9);
    const Polyline2D short_start = P({{0, 0}, {0.01, 0}, {0.01, 0.01}});
    EXPECT_FALSE(short_start.Contains({-1e-7, 0}));
    EXPECT_EQ(short_start.Location({-1e-7, 0}), kInf);
  }
  PrecisionGuard guard(3);
  const Polyline2D corner = P({{0, 0}, {10, 0}, {10, 10}});
  EXPECT_TRUE(corner.Contains({10.0008, -0.0008}));
  EXPECT_DOUBLE_EQ(corner.Location({10.0008, -0.0008}), 0.5);
  EXPECT_DOUBLE_EQ(corner.Location({-0.0008, 0.0008}), 0);
  EXPECT_FALSE(corner.Contains({10.0012, -0.0008}));
}

// The plain minimum over the segments, each made by LineSegment2D::Make; NaN
// when any segment measures NaN.
double ReferenceDistance(const Polyline2D& polyline, const Point2D& p) {
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i + 1 < polyline.Size(); ++i) {
    const double d = LineSegment2D::Make(polyline[i], polyline[i + 1]).DistanceTo(p);
    if (std::isnan(d)) return d;
    if (d < best) best = d;
  }
  return best;
}

// Equal to the bit, NaN equal to NaN.
::testing::AssertionResult SameDistance(double a, double b) {
  if (a == b || (std::isnan(a) && std::isnan(b))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b;
}

// DistanceTo passes over segments whose box lies beyond the best distance so
// far; the result must stay the plain minimum to the last bit, also where
// segments tie (a vertex, a point on the bisector of two segments), at large
// offsets where the arithmetic rounds coarsely, and for non-finite points.
TEST(Polyline2D, DistanceIsThePlainMinimumToTheBit) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const double offsets[] = {0.0, 1e6, -3e9, 1e12};
  const double steps[] = {1e-2, 1.0, 1e3};
  for (const double offset : offsets) {
    for (const double step : steps) {
      std::vector<Point2D> points;
      double x = offset;
      double y = offset;
      for (int i = 0; i < 300; ++i) {
        x += step * (1.5 + unit(random));
        y += step * unit(random);
        points.push_back({x, y});
      }
      const Polyline2D walk = P(points);
      std::vector<Point2D> queries = {walk[0], walk[walk.Size() / 2], {kNaN, y}, {kInf, y}};
      for (int k = 0; k < 200; ++k) {
        const Point2D& near = walk[static_cast<int>(random() % walk.Size())];
        const double spread = step * (k % 2 == 0 ? 1.0 : 50.0);
        queries.push_back({near.x() + spread * unit(random), near.y() + spread * unit(random)});
      }
      for (const Point2D& q : queries) {
        SCOPED_TRACE(q.ToWkt());
        EXPECT_TRUE(SameDistance(walk.DistanceTo(q), ReferenceDistance(walk, q)))
            << offset << " " << step;
      }
    }
  }
  // Two segments at the same distance from p.
  const Polyline2D vee = P({{-1, 1}, {0, 0}, {1, 1}});
  EXPECT_EQ(vee.DistanceTo({0, 1}), ReferenceDistance(vee, {0, 1}));
  EXPECT_DOUBLE_EQ(vee.DistanceTo({0, 1}), std::sqrt(0.5));
  // A vertex that is not finite: every segment is measured.
  const Polyline2D far = P({{0, 0}, {1, 0}, {kInf, 5}, {2, 0}, {3, 0}});
  for (const Point2D q : {Point2D(2.5, 1), Point2D(0.5, -1), Point2D(1e308, 5)}) {
    EXPECT_TRUE(SameDistance(far.DistanceTo(q), ReferenceDistance(far, q))) << q.ToWkt();
  }
  // A point with no distance has none to the polyline either, and a point at
  // infinity is infinitely far, not at the largest finite double.
  EXPECT_TRUE(std::isnan(vee.DistanceTo({kNaN, 0})));
  EXPECT_EQ(vee.DistanceTo({kInf, 0}), kInf);
}

// Points that are apart at one precision may be too close at a coarser one:
// the first such segment's error, as LineSegment2D::Make gives it.
TEST(Polyline2D, DistanceAtACoarserPrecision) {
  const Polyline2D fine = [] {
    PrecisionGuard six(6);
    return P({{0, 0}, {5, 0}, {5, 0.0004}, {9, 9}, {9.0002, 9}});
  }();
  EXPECT_EQ(fine.Size(), 5);
  EXPECT_EQ(error_of([&] {
              fine.DistanceTo({100, 100});
            }),
            "point POINT (5 0) and POINT (5 0) are too close with 3 decimals precision");
}

TEST(Polyline2D, CrossingsWithLinesRaysAndSegments) {
  struct Case {
    const char* name;
    PolylineIntersection2D result;
    std::vector<Point2D> points;
    bool single;
  };
  const Case cases[] = {
      {"line across", kOpenSquare.Intersection(L(-1, 1, 3, 1)), {{2, 1}}, true},
      {"line upright", kOpenSquare.Intersection(L(1, -1, 1, 3)), {{1, 0}, {1, 2}}, false},
      {"line missing", kOpenSquare.Intersection(L(5, 0, 5, 1)), {}, false},
      // Segments on the argument's line find nothing.
      {"line along", kOpenSquare.Intersection(L(-1, 0, 3, 0)), {{2, 0}}, true},
      {"ray up", kOpenSquare.Intersection(R(1, 1, 0, 1)), {{1, 2}}, true},
      {"ray away", kOpenSquare.Intersection(R(1, 3, 0, 1)), {}, false},
      {"segment", kOpenSquare.Intersection(S(1, 1, 1, 5)), {{1, 2}}, true},
      {"segment short", kOpenSquare.Intersection(S(1, 1, 1, 1.5)), {}, false},
      // A crossing at a vertex is found once for each of its segments.
      {"vertex twice",
       P({{0, 0}, {1, 1}, {2, 0}}).Intersection(L(-5, 1, 5, 1)),
       {{1, 1}, {1, 1}},
       false},
      {"polylines",
       P({{0, 0}, {2, 0}, {2, 2}}).Intersection(P({{1, -1}, {1, 1}, {3, 1}})),
       {{1, 0}, {2, 1}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPoints(ListOf(c.result), c.points);
    if (c.result) {
      EXPECT_EQ(std::holds_alternative<Point2D>(*c.result), c.single);
    }
  }
  EXPECT_TRUE(kOpenSquare.Intersects(L(-1, 1, 3, 1)));
  EXPECT_FALSE(kOpenSquare.Intersects(L(5, 0, 5, 1)));
  EXPECT_TRUE(kOpenSquare.Intersects(R(1, 1, 0, 1)));
  EXPECT_FALSE(kOpenSquare.Intersects(S(1, 1, 1, 1.5)));
  EXPECT_TRUE(kOpenSquare.Intersects(P({{1, 1}, {1, 3}})));
  EXPECT_FALSE(kOpenSquare.Intersects(P({{5, 5}, {6, 6}})));
}

TEST(Polyline2D, IsSimple) {
  EXPECT_TRUE(kOpenSquare.IsSimple());
  EXPECT_FALSE(P({{0, 0}, {2, 2}, {2, 0}, {0, 2}}).IsSimple());
  EXPECT_EQ(error_of([] {
              P({{0, 0}, {1, 1}}).IsSimple();
            }),
            "provided less than 2 segments, cannot check for intersections");
  // Two long, nearly parallel edges that cross: at precision 6 the sweep tells
  // them apart.
  PrecisionGuard six(6);
  const Polyline2D thin = P({{0, 0}, {100, 0.01}, {100, 1}, {0, 0.02}, {-1, 0.02}});
  ASSERT_EQ(thin.Size(), 5);
  EXPECT_TRUE(thin.IsSimple());
  // The edge from (100, 0.02) to (0, -0.001) crosses the first one near x = 9.
  const Polyline2D crossing = P({{0, 0}, {100, 0.01}, {100, 0.02}, {0, -0.001}, {-1, 5}});
  EXPECT_FALSE(crossing.IsSimple());
}

TEST(Polyline2D, ConvexHullOfSimpleChains) {
  struct Case {
    std::vector<Point2D> chain;
    std::vector<Point2D> hull;
  };
  const Case cases[] = {
      {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0, 2}, {0, 0}, {2, 0}, {2, 2}}},
      {{{0, 0}, {1, 0}, {0, 1}}, {{0, 1}, {0, 0}, {1, 0}}},
      {{{0, 0}, {0, 1}, {1, 0}}, {{1, 0}, {0, 1}, {0, 0}}},
      // The last point lies inside.
      {{{0, 0}, {4, 0}, {4, 4}, {3, 1}}, {{4, 4}, {0, 0}, {4, 0}}},
      // A spiral that leaves the hull at both ends of the deque.
      {{{0, 0}, {4, 0}, {4, 4}, {-1, 4}, {-1, -1}, {5, -1}}, {{5, -1}, {4, 4}, {-1, 4}, {-1, -1}}},
  };
  for (const auto& c : cases) {
    Polyline2D chain = P(c.chain);
    SCOPED_TRACE(chain.ToWkt());
    const Polygon2D hull = chain.ConvexHull();
    std::vector<Point2D> got;
    for (std::size_t i = 0; i < hull.Size(); ++i) got.push_back(hull[static_cast<int>(i)]);
    ExpectPoints(got, c.hull);
  }
  Polyline2D two = P({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_EQ(error_of([&] { two.ConvexHull(); }), "convex hull with lessa than 3 point polyline");
}

// Chains with no left turn to find: the tangent search would walk off the
// occupied part of the deque (and past its end); the hull ends with an error.
TEST(Polyline2D, ConvexHullOfAChainWithoutTangentsThrows) {
  // Make keeps (0, 0), (1, 0), (0, 0), (3, 0) of this: there and back, then on.
  Polyline2D straight = P({{0, 0}, {1, 0}, {0, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}});
  ExpectPoints(PointsOf(straight), {{0, 0}, {1, 0}, {0, 0}, {3, 0}});
  EXPECT_EQ(error_of([&] { straight.ConvexHull(); }), "top < bottom, CV Hull Polyline failed");
  // Doubling back keeps the turn, and three points on a line make no polygon.
  Polyline2D back = P({{0, 0}, {3, 3}, {2, 2}, {1, 1}});
  ExpectPoints(PointsOf(back), {{0, 0}, {3, 3}, {1, 1}});
  EXPECT_EQ(error_of([&] { back.ConvexHull(); }),
            "cannot create polygon with less than 3 unique points; points  are too close with 3 "
            "decimals precision");

  // Chains that cross themselves get some answer or a std::exception, and
  // never a read outside the deque (the sanitizer build checks).
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-3, 3);
  for (int trial = 0; trial < 2000; ++trial) {
    std::vector<Point2D> points;
    const int n = 3 + trial % 9;
    for (int i = 0; i < n; ++i)
      points.push_back({double(coordinate(random)), double(coordinate(random))});
    try {
      Polyline2D chain = P(points);
      chain.ConvexHull();
    } catch (const std::exception&) {
    }
  }
}

TEST(Polyline2D, EqualityAndCopies) {
  EXPECT_TRUE(kHook == P({{0, 0}, {2, 0}, {2, 1}}));
  EXPECT_FALSE(kHook == P({{2, 1}, {2, 0}, {0, 0}}));
  EXPECT_TRUE(kHook == P({{0, 0}, {2.0004, 0}, {2, 1}}));
  EXPECT_FALSE(kHook.AlmostEquals(P({{0, 0}, {2.05, 0}, {2, 1}}), 0.01));
  EXPECT_TRUE(kHook.AlmostEquals(P({{0, 0}, {2.05, 0}, {2, 1}}), 0.1));
  Polyline2D copy = kOpenSquare;
  copy = kHook;
  EXPECT_TRUE(copy == kHook);
  const Polyline2D& alias = copy;  // self-assignment on purpose
  copy = alias;
  EXPECT_EQ(copy.Size(), 3);
}

// A moved-from polyline, the only one without points, answers without reading
// a point it lacks.
TEST(Polyline2D, WithoutPoints) {
  Polyline2D source = kHook;
  const Polyline2D taken = std::move(source);
  EXPECT_EQ(source.Size(), 0);
  EXPECT_EQ(source.DistanceTo({0, 0}), std::numeric_limits<double>::max());
  EXPECT_FALSE(source.Contains({0, 0}));
  EXPECT_EQ(source.Location({0, 0}), kInf);
  EXPECT_FALSE(source.Intersects(L(0, 0, 1, 1)));
  EXPECT_EQ(source.ToWkt(), "LINESTRING EMPTY");
  EXPECT_EQ(error_of([&] { source[0]; }), "Index out of range");
  EXPECT_NE(error_of([&] { source.ProjectOnto({0, 0}); }), "no exception");
  EXPECT_NE(error_of([&] { source.Interpolate(0.5); }), "no exception");
  EXPECT_NE(error_of([&] { source.IsSimple(); }), "no exception");
  EXPECT_EQ(error_of([&] { source.ConvexHull(); }), "convex hull with lessa than 3 point polyline");
}

TEST(Polyline2DWkt, ReadsAndWrites) {
  EXPECT_EQ(P({{0, 0}, {2, 0}, {2, 1}}).ToWkt(), "LINESTRING (0 0, 2 0, 2 1)");
  const WktCase cases[] = {
      {"linestring(0 0,2 0 , 2 1)", "LINESTRING (0 0, 2 0, 2 1)"},
      {"LINESTRING (0 0, 1 0, 2 0)", "LINESTRING (0 0, 2 0)"},
      {"LINESTRING (1.23456 0, 2 -0.0004)", "LINESTRING (1.235 0, 2 -0)"},
      {"LINESTRING EMPTY", nullptr},
      {"LINESTRING (0 0)", nullptr},
      {"LINESTRING (0 0, 1 1,)", nullptr},
      {"LINESTRING (0 0 0, 1 1 1)", nullptr},
      {"POLYGON ((0 0, 1 1))", nullptr},
  };
  for (const auto& c : cases) expect_wkt_reading<Polyline2D>(c);
  std::ostringstream out;
  out << kHook;
  EXPECT_EQ(out.str(), "LINESTRING (0 0, 2 0, 2 1)");
}

using Polyline2DFile = TempDir;

TEST_F(Polyline2DFile, RoundTripAndFailures) {
  kHook.ToFile(path("p.wkt"));
  EXPECT_EQ(file_content(path("p.wkt")), "LINESTRING (0 0, 2 0, 2 1)");
  EXPECT_TRUE(Polyline2D::FromFile(path("p.wkt")) == kHook);
  std::ofstream(path("bad.wkt")) << "LINESTRING (0 0)";
  const std::string log = captured_stderr([&] {
    EXPECT_EQ(error_of([&] { Polyline2D::FromFile(path("bad.wkt")); }), "failed to parse WKT");
  });
  EXPECT_EQ(log_lines(log, 'E'), 2);
  EXPECT_NE(log.find("polyline2d.cpp"), std::string::npos);
  ExpectBadPath(kHook, path("missing/p.wkt"));
}

}  // namespace
}  // namespace kelvra
