#include "kelvra/polyline3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <variant>
#include <vector>

#include "kelvra/bbox3d.h"
#include "linear3d_test_support.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::error_of;
using testing::ExpectPoint;
using testing::LineThrough;
using testing::PrecisionGuard;

// The corner (0, 0, 0) -> (1, 0, 0) -> (1, 1, 0) of length 2.
Polyline3D Corner() { return Polyline3D::Make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}); }

void ExpectPoints(const PolylineIntersection3D& r, const std::vector<Point3D>& expected) {
  ASSERT_TRUE(r.has_value());
  if (expected.size() == 1) {
    ASSERT_TRUE(std::holds_alternative<Point3D>(*r));
    ExpectPoint(std::get<Point3D>(*r), expected[0]);
    return;
  }
  ASSERT_TRUE(std::holds_alternative<std::vector<Point3D>>(*r));
  const auto& found = std::get<std::vector<Point3D>>(*r);
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) ExpectPoint(found[i], expected[i]);
}

TEST(Polyline3D, MakeDropsCollinearPoints) {
  PrecisionGuard guard(3);
  const Polyline3D straight = Polyline3D::Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  EXPECT_EQ(straight.Size(), 2);
  EXPECT_DOUBLE_EQ(straight.Length(), 2);
  ExpectPoint(straight[1], {2, 0, 0});
  EXPECT_DOUBLE_EQ(Polyline3D::Make({{0, 0, 0}, {1, 2, 2}, {1, 2, 3}}).Length(), 4);
  EXPECT_EQ(error_of([] {
              Polyline3D::Make({{1, 1, 1}});
            }),
            "cannot built polyline with less than 2 unique non-collinear consecutive points");
  EXPECT_EQ(error_of([] { Polyline3D::Make({}); }),
            "cannot built polyline with less than 2 unique non-collinear consecutive points");
  EXPECT_EQ(error_of([] {
              Polyline3D::Make({{1, 1, 1}, {1, 1, 1}, {1, 1, 1.0004}});
            }),
            "point POINT (1 1 1) and POINT (1 1 1) are too close with 3 decimals precision");
}

std::vector<Point3D> PointsOf(const Polyline3D& polyline) {
  std::vector<Point3D> points;
  for (int i = 0; i < polyline.Size(); ++i) points.push_back(polyline[i]);
  return points;
}

// Make drops a point only where the path goes straight on through it, and
// repeats; where the path turns back along its own line the point stays, so
// the length is the sum of the steps walked. remove_collinear itself still
// drops such a point (the last check).
// What Make keeps of the points, and its length.
struct Made {
  const char* what;
  std::vector<Point3D> in;
  std::vector<Point3D> kept;
  double length;
};

void ExpectMade(const std::vector<Made>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Polyline3D chain = Polyline3D::Make(c.in);
    const std::vector<Point3D> got = PointsOf(chain);
    ASSERT_EQ(got.size(), c.kept.size());
    for (std::size_t i = 0; i < got.size(); ++i) ExpectPoint(got[i], c.kept[i], 1e-12);
    EXPECT_NEAR(chain.Length(), c.length, 1e-12);
  }
}

TEST(Polyline3D, MakeKeepsWhereThePathTurnsBack) {
  PrecisionGuard guard(3);
  const double r3 = std::sqrt(3.0);
  const std::vector<Made> cases = {
      {"back past the start",
       {{0, 0, 0}, {1, 0, 0}, {-5, 0, 0}, {-5, 1, 0}},
       {{0, 0, 0}, {1, 0, 0}, {-5, 0, 0}, {-5, 1, 0}},
       8},
      {"back half way",
       {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 5, 0}},
       {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 5, 0}},
       20},
      {"out and back", {{0, 0, 0}, {7, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {7, 0, 0}, {0, 0, 0}}, 14},
      {"back along a tilted line, then straight on",
       {{0, 0, 0}, {2, 2, 1}, {-1, -1, -0.5}, {-4, -4, -2}, {-4, -4, 5}},
       {{0, 0, 0}, {2, 2, 1}, {-4, -4, -2}, {-4, -4, 5}},
       19},
      {"straight runs and repeats",
       {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 2, 2}, {2, 2, 3}},
       {{0, 0, 0}, {2, 2, 2}, {2, 2, 3}},
       2 * r3 + 1},
      // The repeat of the middle lies within eps per coordinate, yet its
      // rounded distance from the anchor is 0.002 shorter: it goes, or no
      // segment could join it.
      {"a repeat nearer the anchor",
       {{0, 0, 0}, {1, 1, 1}, {0.9991, 0.9991, 0.9991}, {0, 0, 0}},
       {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}},
       2 * r3},
      // A repeat of the corner a little behind the way on: the repeat goes,
      // not the real point beyond it (that left two points too close).
      {"a repeat behind the corner",
       {{0, 5, 0}, {0, 0, 0}, {-0.0004, 0, 0}, {10, 0, 0}, {10, 0, 5}},
       {{0, 5, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 5}},
       20},
  };
  ExpectMade(cases);
  const Polyline3D back = Polyline3D::Make(cases[0].in);
  EXPECT_TRUE(back.Contains({-3, 0, 0}));
  EXPECT_DOUBLE_EQ(back.Location({-3, 0, 0}), 5.0 / 8.0);
  EXPECT_EQ(remove_collinear(cases[0].in).size(), 3u);
}

// As in 2D: a point within the tolerance of the point kept before it goes
// wherever it comes.
TEST(Polyline3D, MakeDropsARepeatWhereverItComes) {
  PrecisionGuard guard(3);
  const std::vector<Made> cases = {
      {"after a corner",
       {{0, 0, 0}, {500, 0, 0}, {500, 500, 0}, {500.0002, 500.0001, 0.0004}, {0, 500, 0}},
       {{0, 0, 0}, {500, 0, 0}, {500, 500, 0}, {0, 500, 0}},
       1500},
      {"after a turn back",
       {{0, 0, 0}, {5, 0, 0}, {0, 0, 0}, {0, 0.0004, 0.0004}},
       {{0, 0, 0}, {5, 0, 0}, {0, 0, 0}},
       10},
      {"at the end",
       {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}, {5.0003, 0.0004, 5}},
       {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}},
       10},
  };
  ExpectMade(cases);
  EXPECT_EQ(error_of([] {
              Polyline3D::Make({{0, 0, 0}, {0, 0.0004, 0}});
            }),
            "point POINT (0 0 0) and POINT (0 0 0) are too close with 3 decimals precision");
}

TEST(Polyline3D, IndexAndSegments) {
  PrecisionGuard guard(3);
  const Polyline3D p = Corner();
  ExpectPoint(p[2], {1, 1, 0});
  EXPECT_THROW(p[3], std::out_of_range);
  EXPECT_EQ(error_of([&] { p[3]; }), "Index out of range");
  const SegmentRange3D segments = p.ToSegments();
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0], LineSegment3D::Make({0, 0, 0}, {1, 0, 0}));
  ExpectPoint(segments[1].First(), {1, 0, 0});
  ExpectPoint(segments[1].Last(), {1, 1, 0});
  EXPECT_THROW(segments[2], std::out_of_range);
  const std::vector<Point3D> ring{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const SegmentRange3D closed{&ring, true};
  ASSERT_EQ(closed.size(), 3u);
  ExpectPoint(closed[2].First(), {1, 1, 0});
  ExpectPoint(closed[2].Last(), {0, 0, 0});
  const std::vector<Point3D> none;
  EXPECT_EQ((SegmentRange3D{&none, true}.size()), 0u);
  EXPECT_EQ((SegmentRange3D{&none, false}.size()), 0u);
}

TEST(Polyline3D, InterpolateAndLocate) {
  PrecisionGuard guard(3);
  const Polyline3D p = Corner();
  struct Case {
    double pct;
    Point3D at;
  } cases[] = {{0, {0, 0, 0}}, {0.5, {1, 0, 0}}, {0.75, {1, 0.5, 0}}, {1, {1, 1, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pct);
    ExpectPoint(p.Interpolate(c.pct), c.at);
    EXPECT_NEAR(p.Location(c.at), c.pct, 1e-12);
  }
  EXPECT_EQ(p.Location({5, 5, 5}), std::numeric_limits<double>::infinity());
  // Within the tolerance beyond the end: extrapolated along the last segment.
  const Point3D beyond = p.Interpolate(1.0004);
  EXPECT_NEAR(beyond.y(), 1.0008, 1e-12);
  for (double pct : {1.01, -0.01}) {
    EXPECT_THROW(p.Interpolate(pct), std::invalid_argument);
    EXPECT_EQ(error_of([&] { p.Interpolate(pct); }), "pct must be in [0, 1]");
  }
}

// Before the first point of a short first segment nothing is held; a point
// equal to a vertex within the tolerance but off both segments' lines lies
// at the vertex.
TEST(Polyline3D, ContainsAndLocatesAsItsSegments) {
  PrecisionGuard guard(3);
  const Polyline3D short_start = Polyline3D::Make({{0, 0, 0}, {0.01, 0, 0}, {0.01, 0.01, 0}});
  EXPECT_FALSE(short_start.Contains({-0.01, 0, 0}));
  EXPECT_EQ(short_start.Location({-0.01, 0, 0}), std::numeric_limits<double>::infinity());
  const Polyline3D corner = Polyline3D::Make({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  const Point3D near_vertex(2.0008, -0.0008, 0.0008);
  EXPECT_TRUE(corner.Contains(near_vertex));
  EXPECT_DOUBLE_EQ(corner.Location(near_vertex), 0.5);
  EXPECT_FALSE(corner.Contains({2.0008, -0.0008, 0.0012}));
}

TEST(Polyline3D, InterpolateWalksRoundedLengths) {
  PrecisionGuard guard(3);
  // Segment lengths 1.4142... are walked as 1.414 towards the unrounded
  // target: the last segment ends the walk a little beyond its end.
  const Polyline3D p = Polyline3D::Make({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  const Point3D end = p.Interpolate(1);
  EXPECT_GT(end.x(), 2);
  ExpectPoint(end, {2, 0, 0}, 1e-3);
  ExpectPoint(p.Interpolate(0.5), {1, 1, 0}, 1e-3);
}

// A segment that rounds to length 0 once the precision is lowered would
// divide 0 by 0 and hand back a NaN point; it is stepped over.
TEST(Polyline3D, InterpolateStepsOverSegmentsThatRoundToZero) {
  std::optional<Polyline3D> p;
  {
    PrecisionGuard fine(6);
    p = Polyline3D::Make({{0, 0, 0}, {0.0004, 0, 0}, {0.0004, 1, 0}});
  }
  PrecisionGuard coarse(3);
  for (double pct : {0.0, 0.0002, 0.5, 1.0}) {
    SCOPED_TRACE(pct);
    const Point3D q = p->Interpolate(pct);
    EXPECT_TRUE(std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()));
    EXPECT_DOUBLE_EQ(q.x(), 0.0004);
  }
  ExpectPoint(p->Interpolate(0), {0.0004, 0, 0});
  ExpectPoint(p->Interpolate(0.5), {0.0004, 0.5002, 0});
  ExpectPoint(p->Interpolate(1), {0.0004, 1.0004, 0});
}

TEST(Polyline3D, LocationTakesTheFirstSegmentAtAVertex) {
  PrecisionGuard guard(3);
  const Polyline3D p = Corner();
  EXPECT_DOUBLE_EQ(p.Location({1, 0, 0}), 0.5);
  EXPECT_TRUE(p.Contains({1, 0, 0}));
  EXPECT_TRUE(p.Contains({0.5, 0.0004, 0}));
  EXPECT_FALSE(p.Contains({0.5, 0.5, 0}));
}

TEST(Polyline3D, ProjectOntoKeepsTheEarlierSegmentOnATie) {
  PrecisionGuard guard(3);
  const Polyline3D v = Polyline3D::Make({{-1, 1, 0}, {0, 0, 0}, {1, 1, 0}});
  ExpectPoint(v.ProjectOnto({0, 1, 0}), {-0.5, 0.5, 0});
  // Nearer, but only by 0.0005: the first segment still wins, while the
  // distance is the plain minimum.
  const Polyline3D l = Polyline3D::Make({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  ExpectPoint(l.ProjectOnto({1.0005, 1, 0}), {1.0005, 0, 0});
  EXPECT_NEAR(l.DistanceTo({1.0005, 1, 0}), 0.9995, 1e-12);
  EXPECT_DOUBLE_EQ(Polyline3D::Make({{0, 0, 0}, {1, 0, 0}}).DistanceTo({0, 0, 3}), 3);
  // No distance for a NaN point; a point at infinity is infinitely far.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(v.DistanceTo({kNaN, 0, 0})));
  EXPECT_EQ(v.DistanceTo({0, kInf, 0}), kInf);
}

TEST(Polyline3D, Intersections) {
  PrecisionGuard guard(3);
  const Polyline3D p = Corner();
  // Through the shared vertex: found once per segment.
  const Line3D through_vertex = LineThrough({0, 1, 0}, {2, -1, 0});
  ExpectPoints(p.Intersection(through_vertex), {{1, 0, 0}, {1, 0, 0}});
  EXPECT_TRUE(p.Intersects(through_vertex));
  const Line3D miss = LineThrough({0, 0, 1}, {1, 1, 1});
  EXPECT_FALSE(p.Intersection(miss).has_value());
  EXPECT_FALSE(p.Intersects(miss));
  // Lying along the first segment finds only the crossing of the second.
  ExpectPoints(p.Intersection(LineThrough({-1, 0, 0}, {0.5, 0, 0})), {{1, 0, 0}});

  ExpectPoints(p.Intersection(Ray3D::Make({0.5, -1, 0}, {0, 1, 0})), {{0.5, 0, 0}});
  EXPECT_FALSE(p.Intersects(Ray3D::Make({0.5, -1, 0}, {0, -1, 0})));
  EXPECT_FALSE(p.Intersection(LineSegment3D::Make({0.5, 0.5, -1}, {0.5, 0.5, 1})).has_value());
  ExpectPoints(p.Intersection(LineSegment3D::Make({0, 0.5, 0}, {2, 0.5, 0})), {{1, 0.5, 0}});
  EXPECT_FALSE(p.Intersects(LineSegment3D::Make({0, 0.5, 0}, {0.5, 0.5, 0})));

  const Polyline3D a = Polyline3D::Make({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  const Polyline3D b = Polyline3D::Make({{1, -1, 0}, {1, 1, 0}, {3, 1, 0}});
  ExpectPoints(a.Intersection(b), {{1, 0, 0}, {2, 1, 0}});
  EXPECT_TRUE(a.Intersects(b));
  EXPECT_FALSE(a.Intersects(Polyline3D::Make({{0, 0, 1}, {2, 0, 1}})));
}

TEST(Polyline3D, Equality) {
  PrecisionGuard guard(3);
  EXPECT_EQ(Corner(), Polyline3D::Make({{0, 0, 0}, {1, 0, 0.0004}, {1, 1, 0}}));
  EXPECT_FALSE(Corner() == Polyline3D::Make({{1, 1, 0}, {1, 0, 0}, {0, 0, 0}}));
  // Points within 0.1 but lengths 0.2 apart.
  const Polyline3D longer = Polyline3D::Make({{0, 0, 0}, {1.09, 0, 0}, {1, 1.09, 0}});
  EXPECT_FALSE(Corner().AlmostEquals(longer, 0.1));
  EXPECT_TRUE(Corner().AlmostEquals(longer, 0.25));
  EXPECT_FALSE(Corner() == Polyline3D::Make({{0, 0, 0}, {1, 0, 0}}));
}

TEST(Polyline3D, BoundingBoxKeepsTheEarliestCoordinateOnATie) {
  PrecisionGuard guard(3);
  const BBox3D box(Polyline3D::Make({{0, 5, 0}, {2, -1, 4}, {1, 1, 1}}));
  ExpectPoint(box.min(), {0, -1, 0});
  ExpectPoint(box.max(), {2, 5, 4});
  const BBox3D tie(Polyline3D::Make({{0, 0, 0}, {1, 1, 0}, {2, 0.9995, 0}}));
  ExpectPoint(tie.max(), {2, 1, 0});
}

TEST(Polyline3D, WritesAndReadsItsWkt) {
  PrecisionGuard guard(3);
  const Polyline3D p = Polyline3D::Make({{0, 0, 0}, {1.23456, 2, 3}});
  EXPECT_EQ(p.ToWkt(), "LINESTRING (0 0 0, 1.235 2 3)");
  std::ostringstream os;
  os << Polyline3D::Make({{0, 0, 0}, {1, 0, 0.5}});
  EXPECT_EQ(os.str(), "LINESTRING (0 0 0, 1 0 0.5)");
  const Polyline3D read = Polyline3D::FromWkt("linestring ( 0 0 0 , 1 1 1 )");
  EXPECT_EQ(read.Size(), 2);
  EXPECT_EQ(read, Polyline3D::Make({{0, 0, 0}, {1, 1, 1}}));
  EXPECT_EQ(Polyline3D::FromWkt("LINESTRING (0 0 0, 1 0 0, 2 0 0)").ToWkt(),
            "LINESTRING (0 0 0, 2 0 0)");
  for (const char* text : {"LINESTRING (0 0, 1 1)", "LINESTRING EMPTY", "LINESTRING (0 0 0)",
                           "LINESTRING (0 0 0, 1 1 1,)", "POLYGON (0 0 0, 1 1 1)", ""}) {
    testing::ExpectWktRejected<Polyline3D>(text, "polyline3d.cpp");
  }
}

class Polyline3DFiles : public testing::TempDir {};

TEST_F(Polyline3DFiles, RoundTripAndBadPaths) {
  PrecisionGuard guard(3);
  Corner().ToFile(path("corner.wkt"));
  EXPECT_EQ(Polyline3D::FromFile(path("corner.wkt")), Corner());
  testing::ExpectBadPath(Corner(), path("none/corner.wkt"));
}

}  // namespace
}  // namespace kelvra
