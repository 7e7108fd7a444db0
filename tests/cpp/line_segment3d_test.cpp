/*
 * Checks LineSegment3D against hand-worked cases, each test first fixing the decimal precision
 * with PrecisionGuard, because that precision sets the tolerance that decides equality,
 * containment, touching and which end points count as too close. Segments come from Make, which
 * checks that the end points are distinct, or from the plain constructor, which skips that check
 * and so yields the degenerate segments used in the error tests. Cases cover measuring, equality
 * up to direction, point projection and location, interpolation, crossings with lines, rays and
 * segments, the connecting segments returned by Distance, WKT parsing and a file round trip.
 */
#include "kelvra/line_segment3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "linear3d_test_support.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::error_of;
using testing::ExpectConnection;
using testing::ExpectCrossing;
using testing::ExpectPoint;
using testing::LineThrough;
using testing::PrecisionGuard;

using Seg = LineSegment3D;

// At 3 decimals 0.0004 rounds to 0, so Make rejects the pair and both points print as POINT (0 0
// 0); the kept segment's difference (3, 4, 0) gives length 5.
TEST(LineSegment3D, MakeAndMeasure) {
  PrecisionGuard guard(3);
  EXPECT_EQ(error_of([] {
              Seg::Make({0, 0, 0}, {0.0004, 0, 0});
            }),
            "point POINT (0 0 0) and POINT (0 0 0) are too close with 3 decimals precision");
  const Seg s = Seg::Make({1, 2, 3}, {4, 6, 3});
  EXPECT_DOUBLE_EQ(s.Length(), 5);
  EXPECT_EQ(s.ToWkt(), "LINESTRING (1 2 3, 4 6 3)");
  std::ostringstream os;
  os << s;
  EXPECT_EQ(os.str(), "LINESTRING (1 2 3, 4 6 3)");
  const Line3D line = s.ToLine();
  ExpectPoint(line.First(), {1, 2, 3});
  ExpectPoint(line.Last(), {4, 6, 3});
}

// Equality ignores direction and an end moved by 0.0005, which is below the 3-decimal tolerance; a
// different length is still unequal.
TEST(LineSegment3D, EqualsItsReverse) {
  PrecisionGuard guard(3);
  const Seg s = Seg::Make({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(s, Seg::Make({1, 0, 0}, {0, 0, 0}));
  EXPECT_EQ(s, Seg::Make({0.0005, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(s == Seg::Make({0, 0, 0}, {2, 0, 0}));
  const Seg flipped = s.Flip();
  ExpectPoint(flipped.First(), {1, 0, 0});
  ExpectPoint(flipped.Last(), {0, 0, 0});
}

TEST(LineSegment3D, PointQueries) {
  PrecisionGuard guard(3);
  const Seg s = Seg::Make({0, 0, 0}, {2, 0, 0});
  struct Projection {
    Point3D p;
    Point3D expected;
  };
  // Points beyond either end, or within the tolerance of one, are expected to project onto that
  // end; only (1, 5, 0) lands inside.
  for (const auto& c : {Projection{{1, 5, 0}, {1, 0, 0}}, Projection{{-1, 1, 0}, {0, 0, 0}},
                        Projection{{0.0005, 1, 0}, {0, 0, 0}},
                        Projection{{1.9995, 1, 0}, {2, 0, 0}}, Projection{{5, 1, 0}, {2, 0, 0}}}) {
    SCOPED_TRACE(c.p.ToWkt());
    ExpectPoint(s.ProjectOnto(c.p), c.expected);
  }
  EXPECT_DOUBLE_EQ(s.DistanceTo(Point3D(5, 4, 0)), 5);
  // Location is the fraction of the length along the segment: -1 / 2 = -0.5 and 3 / 2 = 1.5, while
  // a point off the line gives infinity.
  EXPECT_DOUBLE_EQ(s.Location({-1, 0, 0}), -0.5);
  EXPECT_DOUBLE_EQ(s.Location({3, 0, 0}), 1.5);
  EXPECT_DOUBLE_EQ(s.Location({1, 0, 0}), 0.5);
  EXPECT_EQ(s.Location({1, 1, 0}), std::numeric_limits<double>::infinity());
  // Fractions outside [0, 1] are clamped, so -3 gives first and 7 gives last, except just below 0
  // as the next case shows.
  ExpectPoint(s.Interpolate(0.25), {0.5, 0, 0});
  ExpectPoint(s.Interpolate(-3), {0, 0, 0});
  ExpectPoint(s.Interpolate(7), {2, 0, 0});
  // Within eps below 0 it still extrapolates.
  ExpectPoint(s.Interpolate(-0.0005), {-0.001, 0, 0});
  EXPECT_TRUE(s.Contains({2.001, 0, 0}));  // location 1.0005
  EXPECT_FALSE(s.Contains({2.01, 0, 0}));
  // 0.002 across the line exceeds the tolerance although the point is halfway along.
  EXPECT_FALSE(s.Contains({1, 0.002, 0}));
}

TEST(LineSegment3D, ToleranceAlongIsRelativeAcrossIsAbsolute) {
  PrecisionGuard guard(3);
  const Seg long_one = Seg::Make({0, 0, 0}, {1000, 0, 0});
  EXPECT_TRUE(long_one.Contains({1000.5, 0, 0}));
  EXPECT_FALSE(long_one.Contains({500, 0.002, 0}));
}

// Before first the location is negative, by the dot product's own sign, on
// segments of any length; a point equal to an end point within the tolerance
// is held, beyond the fraction's slack of a short segment or off the line.
TEST(LineSegment3D, SignBeforeFirstAndEndPoints) {
  // Expected location of the points that are off the segment's line.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int precision;
    Seg segment;
    Point3D p;
    double location;
    bool contains;
  };
  const Case cases[] = {
      // The product is -1e-4, within eps: it gave location 1 and containment.
      {3, Seg::Make({0, 0, 0}, {0.01, 0, 0}), {-0.01, 0, 0}, -1, false},
      {3, Seg::Make({0, 0, 0}, {0.01, 0, 0}), {-0.0009, 0, 0}, -0.09, true},
      {9, Seg::Make({0, 0, 0}, {0.01, 0, 0}), {-1e-7, 0, 0}, -1e-5, false},
      {3, Seg::Make({0, 0, 0}, {0.358, 0, 0}), {0.3584, 0, 0}, 0.3584 / 0.358, true},
      {3, Seg::Make({0, 0, 0}, {10000, 0, 0}), {10009, 0, 0}, 1.0009, true},
      // 0.00113 off the line, each coordinate within eps of last.
      {3, Seg::Make({0, 0, 0}, {2, 0, 0}), {2.0006, 0.0008, 0.0008}, inf, true},
      {3, Seg::Make({0, 0, 0}, {2, 0, 0}), {2.0006, 0.0008, 0.0012}, inf, false},
  };
  // The guard sits inside the loop, so each case's Location and Contains run at that case's own
  // precision.
  for (const auto& c : cases) {
    PrecisionGuard guard(c.precision);
    SCOPED_TRACE(c.segment.ToWkt() + " " + c.p.ToWkt());
    EXPECT_DOUBLE_EQ(c.segment.Location(c.p), c.location);
    EXPECT_EQ(c.segment.Contains(c.p), c.contains);
  }
}

// The plain constructor accepts coinciding ends; Length and ProjectOnto still answer, but the
// line-based queries throw.
TEST(LineSegment3D, DegenerateSegment) {
  PrecisionGuard guard(3);
  const Seg s({1, 1, 1}, {1, 1, 1});
  EXPECT_EQ(s.Length(), 0);
  // The NaN direction makes both comparisons +1: every point projects to last.
  ExpectPoint(s.ProjectOnto({5, 5, 5}), {1, 1, 1});
  const std::string too_close =
      "point POINT (1 1 1) and POINT (1 1 1) are too close with 3 decimals precision";
  EXPECT_EQ(error_of([&] { s.Location({1, 1, 1}); }), too_close);
  EXPECT_EQ(error_of([&] { s.Contains({1, 1, 1}); }), too_close);
  EXPECT_EQ(error_of([&] { s.ToLine(); }), too_close);
  // Crossings never throw for degenerate input.
  const Seg x_axis = Seg::Make({0, 0, 0}, {2, 0, 0});
  EXPECT_FALSE(s.Intersects(x_axis));
  EXPECT_FALSE(x_axis.Intersects(s));
  EXPECT_FALSE(s.Intersects(LineThrough({0, 0, 0}, {1, 1, 1})));
}

TEST(LineSegment3D, Intersections) {
  PrecisionGuard guard(3);
  const Seg s = Seg::Make({0, 0, 0}, {2, 0, 0});
  ExpectCrossing(s.Intersection(Seg::Make({1, -1, 0}, {1, 1, 0})), {1, 0, 0});
  EXPECT_TRUE(s.Intersects(Seg::Make({1, -1, 0}, {1, 1, 0})));
  EXPECT_FALSE(s.Intersection(Seg::Make({3, -1, 0}, {3, 1, 0})).has_value());
  // A shared end point within eps of the parameter range counts.
  ExpectCrossing(s.Intersection(Seg::Make({2, 0, 0}, {2, 5, 0})), {2, 0, 0});
  // Parallel and collinear segments never cross.
  EXPECT_FALSE(s.Intersects(Seg::Make({1, 0, 0}, {3, 0, 0})));

  // The ray from (3, 1, 0) heading in -x reaches the upright at (1, 1, 0); heading in +x it moves
  // away and never does.
  const Seg upright = Seg::Make({1, 0, 0}, {1, 2, 0});
  ExpectCrossing(upright.Intersection(Ray3D::Make({3, 1, 0}, {-1, 0, 0})), {1, 1, 0});
  EXPECT_FALSE(upright.Intersects(Ray3D::Make({3, 1, 0}, {1, 0, 0})));
  ExpectCrossing(s.Intersection(LineThrough({1, -1, 0}, {1, 1, 0})), {1, 0, 0});
  // The line x = 1 crosses the x axis outside the range 3 to 5 of this segment.
  EXPECT_FALSE(Seg::Make({3, 0, 0}, {5, 0, 0}).Intersects(LineThrough({1, -1, 0}, {1, 1, 0})));
  // Skew segments miss.
  EXPECT_FALSE(s.Intersects(Seg::Make({1, -1, 1}, {1, 1, 1})));
}

TEST(LineSegment3D, DistanceToLines) {
  PrecisionGuard guard(3);
  const Seg s = Seg::Make({0, 0, 0}, {1, 0, 0});
  // The closest approach at sc = 3 is clamped to the end (1, 0, 0).
  ExpectConnection(s.Distance(LineThrough({3, -1, 1}, {3, 1, 1})), {1, 0, 0}, {3, 0, 1});
  ExpectConnection(s.Distance(LineThrough({0.5, -1, 2}, {0.5, 1, 2})), {0.5, 0, 0}, {0.5, 0, 2});
  // When the objects touch, Distance returns no segment and DistanceTo returns 0.
  EXPECT_FALSE(s.Distance(LineThrough({0.5, -1, 0}, {0.5, 1, 0})).has_value());
  EXPECT_EQ(s.DistanceTo(LineThrough({0.5, -1, 0}, {0.5, 1, 0})), 0);
}

TEST(LineSegment3D, DistanceToRays) {
  PrecisionGuard guard(3);
  const Ray3D ray = Ray3D::Make({0, 0, 0}, {1, 0, 0});
  // The connection runs from the segment's nearer end (3, 1, 0) straight down to the ray at (3, 0,
  // 0), so its length is 1.
  const Seg s = Seg::Make({3, 1, 0}, {3, 2, 0});
  ExpectConnection(s.Distance(ray), {3, 1, 0}, {3, 0, 0});
  EXPECT_DOUBLE_EQ(s.DistanceTo(ray), 1);
  const Seg behind = Seg::Make({0, 0, 0}, {1, 0, 0});
  // On one line and touching or overlapping.
  EXPECT_FALSE(behind.Distance(Ray3D::Make({1, 0, 0}, {1, 0, 0})).has_value());
  EXPECT_FALSE(behind.Distance(Ray3D::Make({0.5, 0, 0}, {1, 0, 0})).has_value());
  EXPECT_FALSE(behind.Distance(Ray3D::Make({5, 0, 0}, {-1, 0, 0})).has_value());
}

TEST(LineSegment3D, DistanceToSegments) {
  PrecisionGuard guard(3);
  // Overlapping, crossing, shared-end, end-to-end and contained segments all count as touching.
  const Seg s = Seg::Make({0, 0, 0}, {2, 0, 0});
  for (const Seg& touching : {Seg::Make({1, 0, 0}, {3, 0, 0}), Seg::Make({1, -1, 0}, {1, 1, 0}),
                              Seg::Make({1, 0, 0}, {1, 1, 0}), Seg::Make({2, 0, 0}, {4, 0, 0}),
                              Seg::Make({0.5, 0, 0}, {1.5, 0, 0})}) {
    SCOPED_TRACE(touching.ToWkt());
    EXPECT_FALSE(s.Distance(touching).has_value());
    EXPECT_EQ(s.DistanceTo(touching), 0);
  }
  // Just above the touch threshold.
  EXPECT_DOUBLE_EQ(s.DistanceTo(Seg::Make({1, -1, 0.0016}, {1, 1, 0.0016})), 0.0016);
  // A gap of 0.0014 falls below the touch threshold, so it is reported as 0 rather than 0.0014.
  EXPECT_EQ(s.DistanceTo(Seg::Make({1, -1, 0.0014}, {1, 1, 0.0014})), 0);
}

TEST(LineSegment3D, DistanceErrors) {
  PrecisionGuard guard(3);
  const Seg good = Seg::Make({0, 0, 0}, {1, 0, 0});
  // The error names the degenerate argument: L1 when it is this object, L2 when it is the other.
  const Seg degenerate({5, 5, 5}, {5, 5, 5});
  EXPECT_EQ(error_of([&] { degenerate.Distance(good); }),
            "invalid input: L1_P0, L1_P1 makes a zero length line");
  EXPECT_EQ(error_of([&] { good.DistanceTo(degenerate); }),
            "invalid input: L2_P0, L2_P1 makes a zero length line");
  // End points equal coordinate by coordinate but more than eps apart: the
  // closest points touch, and the first containment test that turns this
  // segment into a line makes Line3D::Make refuse it.
  const Seg diagonal({1, 0, 0}, {1.0009, 0.0009, 0.0009});
  const Seg x_axis = Seg::Make({0, 0, 0}, {2, 0, 0});
  EXPECT_EQ(error_of([&] { diagonal.Distance(x_axis); }),
            "point POINT (1 0 0) and POINT (1.001 0.001 0.001) are too close with 3 decimals "
            "precision");
}

TEST(LineSegment3D, ReadsItsWkt) {
  PrecisionGuard guard(3);
  // Parsing is case-insensitive and needs no space after the tag or the comma, while output always
  // writes ", " between points.
  EXPECT_EQ(Seg::FromWkt("linestring(0 0 0, 1 1 1)"), Seg::Make({0, 0, 0}, {1, 1, 1}));
  EXPECT_EQ(Seg::FromWkt("LINESTRING (10 20 30,40 50 60)").ToWkt(),
            "LINESTRING (10 20 30, 40 50 60)");
  // Each text must fail: coinciding points, a misplaced parenthesis, three points, 2D coordinates
  // and the wrong tag.
  for (const char* text :
       {"LINESTRING (0 0 0, 0 0 0)", "LINESTRING (0 0 0,)1 1 1", "LINESTRING (0 0 0, 1 1 1, 2 2 2)",
        "LINESTRING (0 0, 1 1)", "LINE (0 0 0, 1 1 1)"}) {
    testing::ExpectWktRejected<Seg>(text, "line_segment3d.cpp");
  }
}

// The fixture supplies path() for files in a temporary directory.
class LineSegment3DFiles : public testing::TempDir {};

TEST_F(LineSegment3DFiles, RoundTripAndBadPaths) {
  PrecisionGuard guard(3);
  const Seg s = Seg::Make({1, 2, 3}, {4, 6, 3});
  // The written file is read back and must give the same WKT; ExpectBadPath then tries a path
  // whose directory does not exist.
  s.ToFile(path("segment.wkt"));
  EXPECT_EQ(Seg::FromFile(path("segment.wkt")).ToWkt(), "LINESTRING (1 2 3, 4 6 3)");
  testing::ExpectBadPath(s, path("none/segment.wkt"));
}

}  // namespace
}  // namespace kelvra
