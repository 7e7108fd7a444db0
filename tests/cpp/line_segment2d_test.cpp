#include "kelvra/line_segment2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "linear2d_test_support.h"

namespace kelvra {
namespace {

using namespace testing;

const LineSegment2D kTen = S(0, 0, 10, 0);

TEST(LineSegment2D, LocationAndContainment) {
  struct Case {
    Point2D p;
    double location;
    bool contains;
  };
  const Case cases[] = {
      {{5, 0}, 0.5, true},
      {{-5, 0}, -0.5, false},
      {{5, 1}, kInf, false},
      {{0, 0}, 0, true},
      {{10, 0}, 1, true},
      // Fraction 1.0005: within the tolerance of the end.
      {{10.005, 0}, 1.0005, true},
      {{10.02, 0}, 1.002, false},
      // Cross product 10 * 0.0002 exceeds eps: off the line.
      {{5, 0.0002}, kInf, false},
      {{kNaN, 0}, kInf, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p.ToWkt());
    EXPECT_DOUBLE_EQ(kTen.Location(c.p), c.location);
    EXPECT_EQ(kTen.Contains(c.p), c.contains);
  }
  // A distance ratio: the point 0.0005 off the line counts its true distance.
  const LineSegment2D unit = S(0, 0, 1, 0);
  EXPECT_DOUBLE_EQ(unit.Location({0.5, 0.0005}), std::hypot(0.5, 0.0005));
  EXPECT_EQ(kTen.Length(), 10);
}

// The sign of a location is that of the dot product (p - first).(last -
// first) itself: compared with the tolerance, as it once was, the product
// (which scales with the length) put points well before the first end of a
// segment shorter than 1 after it, and inside. A point equal to an end point
// within the tolerance is held, though on a short segment it lies beyond the
// fraction's slack, and on a long one off the line's cross-product test.
TEST(LineSegment2D, SignBeforeFirstAndEndPoints) {
  struct Case {
    int precision;
    LineSegment2D segment;
    Point2D p;
    double location;
    bool contains;
  };
  const Case cases[] = {
      // 100 tolerances before first; the product is -1e-9, within eps.
      {9, S(0, 0, 0.01, 0), {-1e-7, 0}, -1e-5, false},
      {3, S(0, 0, 0.01, 0), {-0.01, 0}, -1, false},
      // Equal to first within eps: held, at fraction -0.05.
      {3, S(0, 0, 0.01, 0), {-0.0005, 0}, -0.05, true},
      // 0.0004 beyond last is fraction 1.0011 of a segment 0.358 long.
      {3, S(0, 0, 0.358, 0), {0.3584, 0}, 0.3584 / 0.358, true},
      {3, S(0, 0, 0.358, 0), {0.3595, 0}, 0.3595 / 0.358, false},
      // The slack along a long segment stays the tolerance times its length.
      {3, S(0, 0, 10000, 0), {10009, 0}, 1.0009, true},
      {3, S(0, 0, 10000, 0), {10011, 0}, 1.0011, false},
      // Cross product 0.008 with a segment 10 long: off the line, yet equal
      // to last within eps.
      {3, S(0, 0, 10, 0), {10.0005, 0.0008}, kInf, true},
      {3, S(0, 0, 10, 0), {10.0005, 0.0012}, kInf, false},
  };
  for (const auto& c : cases) {
    PrecisionGuard guard(c.precision);
    SCOPED_TRACE(c.segment.ToWkt() + " " + c.p.ToWkt());
    EXPECT_DOUBLE_EQ(c.segment.Location(c.p), c.location);
    EXPECT_EQ(c.segment.Contains(c.p), c.contains);
  }
}

TEST(LineSegment2D, ProjectionDistanceAndInterpolation) {
  struct Projection {
    Point2D p, expected;
  };
  const Projection projections[] = {
      {{5, 3}, {5, 0}},        {{-1, 1}, {0, 0}},  {{0.0008, 1}, {0, 0}},
      {{10.0005, 1}, {10, 0}}, {{13, 4}, {10, 0}}, {{2.5, -7}, {2.5, 0}},
  };
  for (const auto& c : projections) {
    SCOPED_TRACE(c.p.ToWkt());
    const Point2D q = kTen.ProjectOnto(c.p);
    EXPECT_DOUBLE_EQ(q.x(), c.expected.x());
    EXPECT_DOUBLE_EQ(q.y(), c.expected.y());
  }
  EXPECT_EQ(kTen.DistanceTo({13, 4}), 5);

  struct Fraction {
    double t;
    double x;
  };
  const Fraction fractions[] = {{0.25, 2.5}, {-0.5, 0}, {1.5, 10}, {-0.0005, -0.005}, {1, 10}};
  for (const auto& c : fractions) {
    SCOPED_TRACE(c.t);
    EXPECT_DOUBLE_EQ(kTen.Interpolate(c.t).x(), c.x);
    EXPECT_EQ(kTen.Interpolate(c.t).y(), 0);
  }
  EXPECT_EQ(kTen.Interpolate(kNaN).x(), 10);
}

TEST(LineSegment2D, IsLeftAndEquality) {
  EXPECT_TRUE(kTen.IsLeft({5, 1}));
  EXPECT_FALSE(kTen.IsLeft({5, -1}));
  EXPECT_FALSE(kTen.IsLeft({5, 0.00005}));
  EXPECT_TRUE(S(0, 0, 1, 1) == S(1, 1, 0, 0));
  EXPECT_TRUE(S(0, 0, 1, 1) == S(0.0005, 0, 1, 1.0005));
  EXPECT_FALSE(S(0, 0, 1, 1) == S(0, 0, 1, 2));
  EXPECT_TRUE(S(0, 0, 1, 1).AlmostEquals(S(1.05, 1, 0, 0.05), 0.1));
  EXPECT_FALSE(S(0, 0, 1, 1).AlmostEquals(S(1.05, 1, 0, 0.05), 0.01));
  const LineSegment2D segment = S(1, 2, 3, 4);
  LineSegment2D copy = kTen;
  copy = segment;
  EXPECT_EQ(copy.First().x(), 1);
  EXPECT_EQ(copy.Last().y(), 4);
  EXPECT_EQ(segment.ToLine().ToWkt(), "LINE (1 2, 3 4)");
}

TEST(LineSegment2DCrossing, WithSegments) {
  struct Case {
    LineSegment2D a, b;
    bool crosses;
    Point2D at;
  };
  const Case cases[] = {
      {S(0, 0, 2, 2), S(0, 2, 2, 0), true, {1, 1}},
      // Meeting at a shared end.
      {S(0, 0, 1, 0), S(1, 0, 1, 1), true, {1, 0}},
      // Collinear segments never cross, overlapping or touching.
      {S(0, 0, 2, 0), S(1, 0, 3, 0), false, {0, 0}},
      {S(0, 0, 1, 0), S(1, 0, 2, 0), false, {0, 0}},
      // Up to eps (as a fraction) beyond an end counts.
      {S(0, 0, 1, 0), S(1.0005, -1, 1.0005, 1), true, {1.0005, 0}},
      {S(0, 0, 1, 0), S(1.002, -1, 1.002, 1), false, {0, 0}},
      {S(0, 0, 1, 0), S(0.5, 0.1, 0.5, 1), false, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.ToWkt() + " x " + c.b.ToWkt());
    const auto p = c.a.Intersection(c.b);
    EXPECT_EQ(p.has_value(), c.crosses);
    EXPECT_EQ(c.a.Intersects(c.b), c.crosses);
    EXPECT_EQ(c.b.Intersects(c.a), c.crosses);
    if (p) {
      EXPECT_DOUBLE_EQ(std::get<Point2D>(*p).x(), c.at.x());
      EXPECT_DOUBLE_EQ(std::get<Point2D>(*p).y(), c.at.y());
    }
  }
}

TEST(LineSegment2DCrossing, WithLinesAndRays) {
  const LineSegment2D upright = S(2, -1, 2, 1);
  struct RayCase {
    Ray2D ray;
    bool crosses;
  };
  const RayCase rays[] = {
      {R(0, 0, 1, 0), true},
      {R(2.0005, 0, 1, 0), true},
      {R(3, 0, 1, 0), false},
      {R(2, -5, 0, 1), false},
  };
  for (const auto& c : rays) {
    SCOPED_TRACE(c.ray.ToWkt());
    const auto p = upright.Intersection(c.ray);
    EXPECT_EQ(p.has_value(), c.crosses);
    EXPECT_EQ(upright.Intersects(c.ray), c.crosses);
    if (p) {
      EXPECT_DOUBLE_EQ(std::get<Point2D>(*p).y(), 0);
    }
  }
  const Line2D across = Line2D::Make(Point2D(-5, 0.5), Point2D(5, 0.5));
  ASSERT_TRUE(upright.Intersects(across));
  // Computed on the segment: first + sc * (last - first).
  const Point2D p = std::get<Point2D>(*upright.Intersection(across));
  EXPECT_EQ(p.x(), 2);
  EXPECT_EQ(p.y(), 0.5);
  EXPECT_FALSE(upright.Intersects(Line2D::Make(Point2D(0, 2), Point2D(1, 2))));
  EXPECT_FALSE(upright.Intersects(Line2D::Make(Point2D(2, 5), Point2D(2, 6))));
}

TEST(LineSegment2D, CoincidingEndPointsMakeTheLineOperationsThrow) {
  const LineSegment2D point({1, 1}, {1, 1});
  EXPECT_EQ(point.Length(), 0);
  const Point2D q = point.ProjectOnto({5, 7});
  EXPECT_EQ(q.x(), 1);
  EXPECT_EQ(q.y(), 1);
  EXPECT_EQ(point.DistanceTo({4, 5}), 5);
  const std::string message =
      "point POINT (1 1) and POINT (1 1) are too close with 3 decimals precision";
  EXPECT_EQ(error_of([&] { point.ToLine(); }), message);
  EXPECT_EQ(error_of([&] { point.Location({1, 1}); }), message);
  EXPECT_EQ(error_of([&] { point.Contains({1, 1}); }), message);
  EXPECT_EQ(error_of([&] { point.Intersects(kTen); }), message);
  EXPECT_EQ(error_of([&] { kTen.Intersection(point); }), message);
  EXPECT_EQ(error_of([&] { point.Intersection(R(0, 0, 1, 1)); }), message);
  EXPECT_EQ(error_of([&] { point.Intersects(Line2D::Make(Point2D(0, 0), Point2D(1, 0))); }),
            message);
  EXPECT_EQ(error_of([] { S(0, 0, 0.0004, 0.0003); }),
            "point POINT (0 0) and POINT (0 0) are too close with 3 decimals precision");
  // A segment made at a finer precision fails once the precision is lowered.
  PrecisionGuard six(6);
  const LineSegment2D tiny = S(0, 0, 0.0004, 0);
  PrecisionGuard three(3);
  EXPECT_EQ(error_of([&] {
              tiny.Contains({0, 0});
            }),
            "point POINT (0 0) and POINT (0 0) are too close with 3 decimals precision");
}

TEST(LineSegment2D, NonFiniteEndPointsGiveNoCrossing) {
  const LineSegment2D nan_end(Point2D(0, 0), Point2D(kNaN, 1));
  EXPECT_FALSE(nan_end.Intersects(S(0, 1, 1, 0)));
  EXPECT_FALSE(S(0, 1, 1, 0).Intersects(nan_end));
  EXPECT_FALSE(nan_end.Intersects(R(-1, 0.5, 1, 0)));
  const LineSegment2D infinite(Point2D(0, 0), Point2D(kInf, 0));
  EXPECT_FALSE(infinite.Intersects(S(5, -1, 5, 1)));
  EXPECT_FALSE(kTen.Contains({kInf, 0}));
}

// Lengths, distances and the cross products of the line test overflow near
// 1e154, long before the answers do.
TEST(LineSegment2D, HugeCoordinates) {
  const double s = 1e155;
  const LineSegment2D diagonal(Point2D(-s, -s), Point2D(s, s));
  EXPECT_DOUBLE_EQ(diagonal.Length(), 2 * std::sqrt(2.0) * s);
  EXPECT_DOUBLE_EQ(diagonal.Location({0, 0}), 0.5);
  EXPECT_TRUE(diagonal.Contains({0, 0}));
  EXPECT_FALSE(diagonal.Contains({0, s}));
  EXPECT_TRUE(diagonal.IsLeft({0, s}));
  const Point2D foot = diagonal.ProjectOnto({s, -s});
  EXPECT_NEAR(foot.x(), 0, 1e140);
  EXPECT_NEAR(foot.y(), 0, 1e140);
  EXPECT_DOUBLE_EQ(diagonal.DistanceTo({s, -s}), std::sqrt(2.0) * s);
  const auto crossing = diagonal.Intersection(LineSegment2D(Point2D(-s, s), Point2D(s, -s)));
  ASSERT_TRUE(crossing.has_value());
  EXPECT_EQ(std::get<Point2D>(*crossing).x(), 0);
}

TEST(LineSegment2DWkt, ReadsExactlyTwoPoints) {
  const WktCase cases[] = {
      {"linestring (1 2, 3 4)", "LINESTRING (1 2, 3 4)"},
      {"LINESTRING (0 0, 10 0)", "LINESTRING (0 0, 10 0)"},
      {"LINESTRING (1.23456 -0.0004, 2 2)", "LINESTRING (1.235 -0, 2 2)"},
      {"LINESTRING (1 2,3 4)", "LINESTRING (1 2, 3 4)"},
      {"LINESTRING (10 20,30 40)", "LINESTRING (10 20, 30 40)"},
      {"LINESTRING (10 20 ,30 40)", "LINESTRING (10 20, 30 40)"},
      {"LINESTRING (1 2,)3 4", nullptr},
      {"LINESTRING (0 0, 1 1, 2 2)", nullptr},
      {"LINESTRING (1 1, 1 1)", nullptr},
      {"LINESTRING EMPTY", nullptr},
      {"LINE (1 2, 3 4)", nullptr},
  };
  for (const auto& c : cases) expect_wkt_reading<LineSegment2D>(c);
  std::ostringstream out;
  out << kTen;
  EXPECT_EQ(out.str(), "LINESTRING (0 0, 10 0)");
}

using LineSegment2DFile = TempDir;

TEST_F(LineSegment2DFile, RoundTripAndFailures) {
  const LineSegment2D segment = S(-1, 0.5, 2, 3);
  segment.ToFile(path("s.wkt"));
  EXPECT_EQ(file_content(path("s.wkt")), "LINESTRING (-1 0.5, 2 3)");
  EXPECT_TRUE(LineSegment2D::FromFile(path("s.wkt")) == segment);
  std::ofstream(path("three.wkt")) << "LINESTRING (0 0, 1 1, 2 2)";
  const std::string log = captured_stderr([&] {
    EXPECT_EQ(error_of([&] { LineSegment2D::FromFile(path("three.wkt")); }), "failed to parse WKT");
  });
  EXPECT_EQ(log_lines(log, 'E'), 2);
  EXPECT_NE(log.find("bad path " + path("three.wkt")), std::string::npos);
}

}  // namespace
}  // namespace kelvra
