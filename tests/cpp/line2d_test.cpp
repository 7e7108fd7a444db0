#include "kelvra/line2d.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "kelvra/line_segment2d.h"
#include "kelvra/ray2d.h"
#include "linear2d_test_support.h"

namespace kelvra {
namespace {

using namespace testing;

TEST(Line2DIntersection, ReportsThePointAndBothParameters) {
  struct Case {
    Line2D a, b;
    double x, y, sc, tc;
  };
  const Case cases[] = {
      {L(0, 0, 2, 0), L(1, -1, 1, 1), 1, 0, 0.5, 0.5},
      // Parameters count in units of last - first, not of length.
      {L(0, 0, 10, 0), L(5, -5, 5, 5), 5, 0, 0.5, 0.5},
      // A negative parameter is reported unchanged.
      {L(0, 0, 4, 0), L(1, 1, 2, 3), 0.5, 0, 0.125, -0.5},
      // Made from an origin and a direction: units of the given vector.
      {Line2D::Make({0, 0}, Vector2D(2, 0)), L(1, -1, 1, 1), 1, 0, 0.5, 0.5},
      {Line2D::Make({0, 0}, Vector2D(4, 0)), L(1, -1, 1, 1), 1, 0, 0.25, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.ToWkt() + " x " + c.b.ToWkt());
    double sc = 7;
    double tc = 7;
    const auto p = c.a.Intersection(c.b, sc, tc);
    ASSERT_TRUE(p.has_value());
    const Point2D& q = std::get<Point2D>(*p);
    EXPECT_DOUBLE_EQ(q.x(), c.x);
    EXPECT_DOUBLE_EQ(q.y(), c.y);
    EXPECT_DOUBLE_EQ(sc, c.sc);
    EXPECT_DOUBLE_EQ(tc, c.tc);
    // The two-argument form gives the same point.
    const auto same = c.a.Intersection(c.b);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(std::get<Point2D>(*same).x(), q.x());
    EXPECT_TRUE(c.a.Intersects(c.b));
  }
}

TEST(Line2DIntersection, NoPointGivesNaNParameters) {
  struct Case {
    const char* name;
    Line2D a, b;
  };
  const Case cases[] = {
      {"parallel", L(0, 0, 1, 0), L(0, 1, 1, 1)},
      {"itself", L(0, 0, 1, 1), L(0, 0, 1, 1)},
      {"reversed", L(0, 0, 1, 1), L(1, 1, 0, 0)},
      // The cross product of the defining differences, 0.0001, lies within
      // the tolerance although the lines are perpendicular.
      {"short perpendicular", L(0, 0, 0.01, 0), L(0, 0, 0, 0.01)},
      // Unchecked lines from equal points have a zero difference vector.
      {"equal points", Line2D(Point2D(1, 1), Point2D(1, 1)), L(0, 0, 1, 1)},
      {"zero vector", Line2D({1, 1}, Vector2D(0, 0)), L(0, 0, 1, 1)},
      // NaN and infinite coordinates leave nothing to report.
      {"nan point", Line2D(Point2D(kNaN, 0), Point2D(1, 1)), L(0, 0, 1, -1)},
      {"nan other", L(0, 0, 1, -1), Line2D(Point2D(0, 0), Point2D(kNaN, kNaN))},
      {"infinite point", Line2D(Point2D(0, 0), Point2D(kInf, 1)), L(0, 0, 0, 1)},
      // The crossing lies at x = 2e308, beyond the range of double.
      {"beyond the range", L(0, 0, 1, 0), L(1e308, -1, 1.5e308, -0.5)},
      // Parallel: the cross product of the differences is inf - inf in plain
      // arithmetic, which compare would rank as not parallel.
      {"huge parallel", L(0, 0, 1e200, 1e200), L(0, 1e190, 1e200, 1e200 + 1e190)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double sc = 7;
    double tc = 7;
    std::string log = captured_stderr([&] { EXPECT_FALSE(c.a.Intersection(c.b, sc, tc)); });
    EXPECT_TRUE(std::isnan(sc));
    EXPECT_TRUE(std::isnan(tc));
    EXPECT_EQ(log, "");
    EXPECT_FALSE(c.a.Intersection(c.b).has_value());
  }
}

// Products of coordinates overflow near 1e154, long before the crossing
// does; the point and both parameters must still come out right.
TEST(Line2DIntersection, HugeCoordinatesGiveTheCrossing) {
  constexpr double kMax = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    Line2D a, b;
    double x, y, sc, tc;
  };
  const Case cases[] = {
      // The cross products (4e308) overflow.
      {"1e154", L(-1e154, -1e154, 1e154, 1e154), L(-1e154, 1e154, 1e154, -1e154), 0, 0, 0.5, 0.5},
      // The differences of the coordinates themselves overflow.
      {"near the top", L(-kMax, -kMax, kMax, kMax), L(-kMax, kMax, kMax, -kMax), 0, 0, 0.5, 0.5},
      // Only a numerator overflows; the parameter 1e308 does not.
      {"huge parameter", L(0, 0, 1, 0), L(1e308, -1, 1e308, 1), 1e308, 0, 1e308, 0.5},
      // x near the top, y tiny: one scale for both axes would flush the y
      // differences to zero and make the lines parallel.
      {"axes apart", L(-1e308, -1e-300, 1e308, 1e-300), L(-1e308, 1e-300, 1e308, -1e-300), 0, 0,
       0.5, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double sc = 7;
    double tc = 7;
    const auto p = c.a.Intersection(c.b, sc, tc);
    ASSERT_TRUE(p.has_value());
    EXPECT_DOUBLE_EQ(std::get<Point2D>(*p).x(), c.x);
    EXPECT_DOUBLE_EQ(std::get<Point2D>(*p).y(), c.y);
    EXPECT_DOUBLE_EQ(sc, c.sc);
    EXPECT_DOUBLE_EQ(tc, c.tc);
  }
  // Whose unit directions, normalised past the overflow of their squares,
  // cross too.
  EXPECT_TRUE(L(-1e155, -1e155, 1e155, 1e155).Intersects(L(-1e155, 1e155, 1e155, -1e155)));
}

TEST(Line2DIntersects, TestsTheUnitDirections) {
  // Short perpendicular lines: the directions cross, Intersection is empty.
  EXPECT_TRUE(L(0, 0, 0.01, 0).Intersects(L(0, 0, 0, 0.01)));
  // Long, nearly parallel lines: the unit directions count as parallel while
  // the defining differences give a point.
  const Line2D a = L(0, 0, 1000, 0);
  const Line2D b = L(0, 1, 1000, 1.5);
  EXPECT_FALSE(a.Intersects(b));
  EXPECT_TRUE(a.Intersection(b).has_value());
  EXPECT_FALSE(L(0, 0, 1, 0).Intersects(L(0, 1, 1, 1)));
  // A NaN direction crosses nothing.
  EXPECT_FALSE(Line2D(Point2D(1, 1), Point2D(1, 1)).Intersects(L(0, 0, 0, 1)));
  EXPECT_FALSE(L(0, 0, 0, 1).Intersects(Line2D({1, 1}, Vector2D(0, 0))));
}

TEST(Line2D, PointQueries) {
  const Line2D line = L(0, 0, 2, 0);
  EXPECT_EQ(line.DistanceTo({1, 3}), 3);
  const Point2D p = line.ProjectOnto({1, 3});
  EXPECT_EQ(p.x(), 1);
  EXPECT_EQ(p.y(), 0);
  const Point2D q = line.ProjectOnto({-5, 7});
  EXPECT_EQ(q.x(), -5);
  EXPECT_EQ(q.y(), 0);
  // Not rounded.
  EXPECT_DOUBLE_EQ(L(0, 0, 1, 0).DistanceTo({3, 0.0001}), 0.0001);
  // The tolerance of Contains scales with the distance of the defining points.
  EXPECT_TRUE(L(0, 0, 1, 0).Contains({5, 0.0002}));
  EXPECT_FALSE(L(0, 0, 10, 0).Contains({5, 0.0002}));
  EXPECT_TRUE(L(0, 0, 1, 1).Contains({-7, -7}));
  EXPECT_FALSE(L(0, 0, 1, 1).Contains({kNaN, 0}));
}

TEST(Line2D, AlmostEqualsComparesDirectionsAndTheOtherFirstPoint) {
  struct Case {
    Line2D a, b;
    double tolerance;
    bool equal;
  };
  const Case cases[] = {
      {L(0, 0, 1, 0), L(1, 0, 0, 0), 0.001, true},
      {L(0, 0, 1, 0), L(5, 0.0005, 7, 0.0005), 0.001, true},
      {L(0, 0, 1, 0), L(5, 0.002, 7, 0.002), 0.001, false},
      {L(0, 0, 1, 0), L(3, 0.05, 4, 0.05), 0.1, true},
      {L(0, 0, 1, 0), L(3, 0.05, 4, 0.05), 0.01, false},
      {L(0, 0, 1, 0), L(0, 0, 1, 0), 0.01, true},
      {L(0, 0, 1, 0), L(0, 0, 1, 1), 0.1, false},
      {Line2D(Point2D(kNaN, 0), Point2D(1, 0)), Line2D(Point2D(kNaN, 0), Point2D(1, 0)), 0.1,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.ToWkt() + " vs " + c.b.ToWkt());
    EXPECT_EQ(c.a.AlmostEquals(c.b, c.tolerance), c.equal);
  }
  EXPECT_TRUE(L(0, 0, 1, 0) == L(1, 0, 0, 0));
  EXPECT_FALSE(L(0, 0, 1, 0) == L(5, 0.002, 7, 0.002));
  // Only the other line's first point is measured: not symmetric. The
  // directions differ by 0.0005 per component.
  const Line2D flat = L(0, 0, 1, 0);
  const Line2D tilted = L(0, 0, 1000, 1);
  EXPECT_TRUE(flat.AlmostEquals(tilted, 0.001));
  const Line2D tilted_far = L(1000, 1, 0, 0);
  EXPECT_FALSE(flat.AlmostEquals(tilted_far, 0.001));
  EXPECT_TRUE(tilted_far.AlmostEquals(flat, 0.001));
}

TEST(Line2D, AccessorsReferToTheStoredMembers) {
  const Line2D line = Line2D::Make({1, 2}, Vector2D(3, 4));
  EXPECT_EQ(&line.First(), &line.Origin());
  EXPECT_EQ(line.Last().x(), 4);
  EXPECT_EQ(line.Last().y(), 6);
  EXPECT_DOUBLE_EQ(line.Direction().x(), 0.6);
  EXPECT_DOUBLE_EQ(line.Direction().y(), 0.8);
  EXPECT_EQ(line.ToWkt(), "LINE (1 2, 4 6)");
  Line2D copy = L(9, 9, 8, 8);
  copy = line;
  EXPECT_EQ(copy.ToWkt(), "LINE (1 2, 4 6)");
  std::ostringstream out;
  out << line;
  EXPECT_EQ(out.str(), "LINE (1 2, 4 6)");
}

TEST(Line2D, MakeRefusesCloseInputNamingThePrecision) {
  EXPECT_EQ(error_of([] { Line2D::Make(Point2D(0, 0), Point2D(0.0004, 0)); }),
            "point POINT (0 0) and POINT (0 0) are too close with 3 decimals precision");
  EXPECT_EQ(error_of([] {
              Line2D::Make({0, 0}, Vector2D(0.0005, 0));
            }),
            "the direction is almost zero with 3 decimals precision");
  EXPECT_EQ(error_of([] { Line2D::Make(Point2D(1.23456, 2), Point2D(1.2349, 2.0001)); }),
            "point POINT (1.235 2) and POINT (1.235 2) are too close with 3 decimals precision");
  {
    PrecisionGuard six(6);
    EXPECT_EQ(error_of([] { Line2D::Make(Point2D(0, 0), Point2D(0.0004, 0)); }), "no exception");
    EXPECT_EQ(error_of([] { Line2D::Make(Point2D(0.1234567, 0), Point2D(0.1234568, 0)); }),
              "point POINT (0.123457 0) and POINT (0.123457 0) are too close with 6 decimals "
              "precision");
  }
  {
    // Tolerance 100: every nearby point is too close.
    PrecisionGuard coarse(-2);
    EXPECT_EQ(error_of([] { Line2D::Make(Point2D(0, 0), Point2D(40, 60)); }),
              "point POINT (0 0) and POINT (0 100) are too close with -2 decimals precision");
    EXPECT_EQ(error_of([] {
                Line2D::Make({0, 0}, Vector2D(3, 4));
              }),
              "the direction is almost zero with -2 decimals precision");
  }
}

TEST(Line2D, ExtremePrecisionsNeitherCrashNorHang) {
  {
    // The tolerance underflows to 0: comparisons become exact.
    PrecisionGuard fine(400);
    EXPECT_EQ(error_of([] { Line2D::Make(Point2D(0, 0), Point2D(1e-300, 0)); }), "no exception");
    EXPECT_TRUE(L(0, 0, 2, 0).Intersection(L(1, -1, 1, 1)).has_value());
  }
  {
    // The tolerance is infinite: everything is close and parallel.
    PrecisionGuard coarse(INT_MIN);
    EXPECT_NE(error_of([] { Line2D::Make(Point2D(0, 0), Point2D(1, 0)); }), "no exception");
    const Line2D a(Point2D(0, 0), Point2D(1, 0));
    const Line2D b(Point2D(0, -1), Point2D(0, 1));
    double sc = 0;
    double tc = 0;
    EXPECT_FALSE(a.Intersection(b, sc, tc).has_value());
    EXPECT_TRUE(std::isnan(sc));
  }
}

TEST(Line2D, CrossingsWithRaysAndSegmentsForward) {
  const Line2D line = L(3, -1, 3, 0);
  const Ray2D ray = Ray2D::Make({0, 0}, {1, 0});
  ASSERT_TRUE(line.Intersects(ray));
  const auto p = line.Intersection(ray);
  const auto q = ray.Intersection(line);
  ASSERT_TRUE(p && q);
  EXPECT_EQ(std::get<Point2D>(*p).x(), std::get<Point2D>(*q).x());
  EXPECT_EQ(std::get<Point2D>(*p).x(), 3);
  EXPECT_FALSE(L(-3, -1, -3, 0).Intersects(ray));

  const LineSegment2D segment = LineSegment2D::Make({0, 0}, {10, 0});
  ASSERT_TRUE(line.Intersects(segment));
  EXPECT_EQ(std::get<Point2D>(*line.Intersection(segment)).x(), 3);
  EXPECT_FALSE(L(11, -1, 11, 1).Intersection(segment).has_value());
  // The segment's line is made by the validating factory.
  const LineSegment2D degenerate({1, 1}, {1, 1});
  EXPECT_EQ(error_of([&] { line.Intersects(degenerate); }),
            "point POINT (1 1) and POINT (1 1) are too close with 3 decimals precision");
}

TEST(Line2DWkt, ReadsTheTwoGroupText) {
  const WktCase cases[] = {
      {"LINE (1 2, 4 6)", "LINE (1 2, 4 6)"},
      {"line(1 2, 4 6)", "LINE (1 2, 4 6)"},
      {"  Line  (1 2, 4 6) and more words", "LINE (1 2, 4 6)"},
      {"LINE (0.12345 -0.0004, 1e6 2)", "LINE (0.123 -0, 1e+06 2)"},
      // Blanks around the comma are optional, and the values are those written.
      {"LINE (1 2,4 6)", "LINE (1 2, 4 6)"},
      {"LINE (3.34 -1.5,8.0129 82.661)", "LINE (3.34 -1.5, 8.013 82.661)"},
      {"LINE (10 20 ,30 40)", "LINE (10 20, 30 40)"},
      {"LINE (10 20\t,\t 30 40)", "LINE (10 20, 30 40)"},
      {"LINE (1 2,)3 4", nullptr},
      {"LINE (1 2 4 6)", nullptr},
      {"LINE (1 2, 4 6, 7 8)", nullptr},
      {"LINE (1, 4 6)", nullptr},
      {"LINE (1 2, 4 6", nullptr},
      {"LINE 1 2, 4 6", nullptr},
      {"RAY (1 2, 4 6)", nullptr},
      {"LINE Z (1 2, 4 6)", nullptr},
      {"LINE (a b, 4 6)", nullptr},
      {"", nullptr},
      // The validating factory refuses coinciding points.
      {"LINE (1 1, 1.0004 1)", nullptr},
  };
  for (const auto& c : cases) expect_wkt_reading<Line2D>(c);
}

TEST(Line2DWkt, NonFiniteNumbersAreKept) {
  const Line2D line = Line2D::FromWkt("LINE (nan 0, inf 1)");
  EXPECT_TRUE(std::isnan(line.First().x()));
  EXPECT_EQ(line.ToWkt(), "LINE (nan 0, inf 1)");
}

using Line2DFile = TempDir;

TEST_F(Line2DFile, RoundTripAndFailures) {
  const Line2D line = L(1.5, -2, 3, 4.25);
  line.ToFile(path("line.wkt"));
  EXPECT_EQ(file_content(path("line.wkt")), "LINE (1.5 -2, 3 4.25)");
  EXPECT_TRUE(Line2D::FromFile(path("line.wkt")) == line);

  std::string log = captured_stderr([&] {
    EXPECT_EQ(error_of([&] { Line2D::FromFile(path("missing.wkt")); }), "failed to parse WKT");
  });
  EXPECT_EQ(log_lines(log, 'E'), 1);
  EXPECT_NE(log.find("bad path " + path("missing.wkt")), std::string::npos);

  std::ofstream(path("bad.wkt")) << "LINE (1 2,)3 4";
  log = captured_stderr([&] {
    EXPECT_EQ(error_of([&] { Line2D::FromFile(path("bad.wkt")); }), "failed to parse WKT");
  });
  EXPECT_EQ(log_lines(log, 'E'), 2);

  log = captured_stderr([&] { line.ToFile(path("no/such/dir/line.wkt")); });
  EXPECT_EQ(log_lines(log, 'E'), 1);
  EXPECT_NE(log.find("bad path " + path("no/such/dir/line.wkt")), std::string::npos);
}

}  // namespace
}  // namespace kelvra
