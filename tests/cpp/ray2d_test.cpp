/*
 * Tests of the 2D ray: building it from an origin and a direction, the point queries (ahead,
 * behind, contains, projection, distance), crossings with lines, rays and segments, equality, and
 * WKT text and files. Each result is judged against the tolerance of the current decimal
 * precision. With no guard the precision is 3 decimals, as the messages show. A PrecisionGuard
 * changes the precision for the rest of its scope. The far-origin and random-ray tests check that
 * crossings come from the stored unit direction and not from origin plus direction.
 */
#include "kelvra/ray2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "kelvra/constants.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/utils.h"
#include "linear2d_test_support.h"

namespace kelvra {
namespace {

using namespace testing;

// Shared by most tests; the expected results below treat it as the ray that starts at (0, 0) and
// runs towards +x.
const Ray2D kAlongX = R(0, 0, 1, 0);

TEST(Ray2D, MakeNormalisesAndRefusesZeroDirections) {
  // The direction (0, 3) is stored normalised as (0, 1), as the WKT and Direction().y() show.
  const Ray2D ray = R(1, 1, 0, 3);
  EXPECT_EQ(ray.ToWkt(), "RAY (1 1, 0 1)");
  EXPECT_EQ(ray.Origin().x(), 1);
  EXPECT_EQ(ray.Direction().y(), 1);
  // The vector (0.0006, 0.0007) has length about 0.00092, which counts as almost zero at 3
  // decimals, so Make throws.
  EXPECT_EQ(error_of([] { R(0, 0, 0.0006, 0.0007); }),
            "the direction is almost zero with 3 decimals precision");
  {
    PrecisionGuard six(6);
    // At 6 decimals the same vector is long enough. error_of yields "no exception" when the call
    // returns normally.
    EXPECT_EQ(error_of([] { R(0, 0, 0.0006, 0.0007); }), "no exception");
    EXPECT_EQ(error_of([] { R(0, 0, 0, 1e-7); }),
              "the direction is almost zero with 6 decimals precision");
  }
  // The constructor checks nothing: a zero vector gives a NaN direction.
  const Ray2D unchecked(Point2D(0, 0), Vector2D(0, 0));
  EXPECT_TRUE(std::isnan(unchecked.Direction().x()));
  EXPECT_EQ(unchecked.ToWkt(), "RAY (0 0, nan nan)");
  std::ostringstream out;
  out << ray;
  EXPECT_EQ(out.str(), "RAY (1 1, 0 1)");
}

TEST(Ray2D, SidesProjectionAndContainment) {
  struct Case {
    Point2D p;
    bool ahead, contains;
    Point2D projection;
  };
  // Each case gives a point, whether it is ahead of the origin within the tolerance, whether the
  // ray contains it, and its projection. Points behind, or near the origin along the ray, project
  // to the origin itself.
  const Case cases[] = {
      {{0, 0}, true, true, {0, 0}},
      {{5, 3}, true, false, {5, 0}},
      {{-0.0005, 5}, true, false, {0, 0}},
      {{-0.002, 0}, false, false, {0, 0}},
      {{3, 4}, true, false, {3, 0}},
      {{-2, 4}, false, false, {0, 0}},
      // The parameter lies within eps of 0: the origin.
      {{0.0005, 1}, true, false, {0, 0}},
      {{100, 0.0009}, true, true, {100, 0}},
      {{5, 0}, true, true, {5, 0}},
      {{-0.0005, 0}, true, true, {0, 0}},
      {{-1, 0}, false, false, {0, 0}},
      {{5, 0.002}, true, false, {5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p.ToWkt());
    EXPECT_EQ(kAlongX.IsAhead(c.p), c.ahead);
    // IsBehind is checked as the exact negation of IsAhead for every case.
    EXPECT_EQ(kAlongX.IsBehind(c.p), !c.ahead);
    EXPECT_EQ(kAlongX.Contains(c.p), c.contains);
    const Point2D q = kAlongX.ProjectOnto(c.p);
    EXPECT_DOUBLE_EQ(q.x(), c.projection.x());
    EXPECT_DOUBLE_EQ(q.y(), c.projection.y());
  }
  // (-3, 4) lies behind the origin, so the distance is to the origin: 5. (3, 4) is measured
  // straight across to (3, 0): 4.
  EXPECT_EQ(kAlongX.DistanceTo({-3, 4}), 5);
  EXPECT_EQ(kAlongX.DistanceTo({3, 4}), 4);
  EXPECT_FALSE(kAlongX.Contains({kNaN, 0}));
}

TEST(Ray2D, ToLineRunsFromTheOriginAlongTheUnitDirection) {
  const Line2D line = R(1, 2, 3, 4).ToLine();
  // The line's second point is the origin plus the unit direction: (3, 4) normalises to (0.6,
  // 0.8), so the line runs through (1.6, 2.8).
  EXPECT_EQ(line.ToWkt(), "LINE (1 2, 1.6 2.8)");
}

TEST(Ray2D, AlmostEqualsComparesOriginAndDirection) {
  // The origins are 0.005 apart: inside the 0.01 given to AlmostEquals, but outside the tolerance
  // used by ==. In the next-but-one check, (5, 0) normalises to (1, 0), and an offset of 0.0005 is
  // within the tolerance.
  EXPECT_TRUE(kAlongX.AlmostEquals(R(0.005, 0, 1, 0), 0.01));
  EXPECT_FALSE(kAlongX == R(0.005, 0, 1, 0));
  EXPECT_TRUE(kAlongX == R(0.0005, 0, 5, 0));
  EXPECT_FALSE(kAlongX == R(0, 0, -1, 0));
  Ray2D copy = R(9, 9, 1, 1);
  copy = kAlongX;
  EXPECT_TRUE(copy == kAlongX);
}

TEST(Ray2DCrossing, WithLines) {
  struct Case {
    Line2D line;
    bool crosses;
    double x;
  };
  // Each case gives a line, whether kAlongX crosses it, and the crossing's x. The crossing's y
  // must be exactly 0.
  const Case cases[] = {
      {L(3, -1, 3, 0), true, 3},
      {L(-3, -1, -3, 0), false, 0},
      // The crossing lies within eps behind the origin.
      {L(-0.0005, -1, -0.0005, 1), true, -0.0005},
      {L(-0.002, -1, -0.002, 1), false, 0},
      // Parallel, on the ray's line or beside it.
      {L(-5, 0, 5, 0), false, 0},
      {L(0, 1, 1, 1), false, 0},
      {Line2D(Point2D(kNaN, 0), Point2D(1, 1)), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.ToWkt());
    const auto p = kAlongX.Intersection(c.line);
    EXPECT_EQ(p.has_value(), c.crosses);
    EXPECT_EQ(kAlongX.Intersects(c.line), c.crosses);
    // The line's own Intersects must agree with the ray's.
    EXPECT_EQ(c.line.Intersects(kAlongX), c.crosses);
    if (p) {
      EXPECT_DOUBLE_EQ(std::get<Point2D>(*p).x(), c.x);
      EXPECT_EQ(std::get<Point2D>(*p).y(), 0);
    }
  }
}

TEST(Ray2DCrossing, WithRays) {
  struct Case {
    Ray2D a, b;
    bool crosses;
    Point2D at;
  };
  // Each case gives two rays, whether they cross, and where. The order of the pair is swapped in
  // one case to check symmetry.
  const Case cases[] = {
      {kAlongX, R(2, -2, 0, 1), true, {2, 0}},
      {kAlongX, R(2, 2, 0, 1), false, {0, 0}},
      // Overlapping on one line: parallel rays never cross.
      {kAlongX, R(5, 0, -1, 0), false, {0, 0}},
      {kAlongX, R(1, 0, 1, 0), false, {0, 0}},
      // A shared origin is a crossing when the rays are not parallel.
      {R(1, 1, 1, 0), R(1, 1, 0, 1), true, {1, 1}},
      {R(2, -2, 0, 1), kAlongX, true, {2, 0}},
      {kAlongX, R(-2, -2, 0, 1), false, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.ToWkt() + " x " + c.b.ToWkt());
    const auto p = c.a.Intersection(c.b);
    EXPECT_EQ(p.has_value(), c.crosses);
    EXPECT_EQ(c.a.Intersects(c.b), c.crosses);
    if (p) {
      EXPECT_DOUBLE_EQ(std::get<Point2D>(*p).x(), c.at.x());
      EXPECT_DOUBLE_EQ(std::get<Point2D>(*p).y(), c.at.y());
    }
  }
}

TEST(Ray2DCrossing, WithSegmentsForward) {
  // The segment stands across the x axis at x = 2, so kAlongX meets it at (2, 0).
  const LineSegment2D segment = LineSegment2D::Make(Point2D(2, -1), Point2D(2, 1));
  ASSERT_TRUE(kAlongX.Intersects(segment));
  EXPECT_EQ(std::get<Point2D>(*kAlongX.Intersection(segment)).x(), 2);
  EXPECT_FALSE(R(3, 0, 1, 0).Intersects(segment));
  EXPECT_FALSE(R(3, 0, 1, 0).Intersection(segment).has_value());
}

// Far from the origin, origin + direction carries the direction only to the
// spacing of doubles there: crossings and containment use the direction
// itself. The line at x = 4e6 is crossed where two segments cross it.
TEST(Ray2DCrossing, FarFromTheOriginKeepsTheDirection) {
  // Near 1e16 doubles are spaced 2 apart, so adding a unit direction to the origin changes
  // nothing.
  const double big = 1e16;
  struct Case {
    const char* name;
    int precision;
    Ray2D ray;
    Point2D on_x;  // a point of the vertical line crossed
    Point2D at;
  };
  const Case cases[] = {
      {"1e6 at 6 decimals", 6, R(1e6, 1e6, 3, 1), {4e6, 0}, {4e6, 2e6}},
      {"1e8 at 3 decimals", 3, R(1e8, 1e8, 3, 1), {1.03e8, 0}, {1.03e8, 1.01e8}},
      // origin + direction rounds back to the origin.
      {"1e16 at 3 decimals", 3, R(big, big, 3, 1), {big + 3e6, 0}, {big + 3e6, big + 1e6}},
      {"leftwards from -1e8", 3, R(-1e8, 1e8, -3, -1), {-1.03e8, 0}, {-1.03e8, 0.99e8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrecisionGuard guard(c.precision);
    // Within 1/1000 of the tolerance, or a few units in the last place.
    const double y = std::fabs(c.at.y());
    // Take the larger of 1/1000 of the tolerance and four units in the last place of the expected
    // y. At y = 1.01e8 one unit is about 1.5e-8; near 1e16 it is 2, so the bound there is 8.
    const double tol = std::max(0.001 * DOUBLE_EPSILON, 4 * (std::nextafter(y, kInf) - y));
    const Point2D x0 = c.on_x;
    // x1 lies straight above x0 at three times the crossing's height, so the segment from y = 0 to
    // y = 3·at.y spans the crossing.
    const Point2D x1(x0.x(), x0.y() + 3 * c.at.y());
    const auto expect_at = [&](const PointIntersection2D& p) {
      ASSERT_TRUE(p.has_value());
      EXPECT_NEAR(std::get<Point2D>(*p).x(), c.at.x(), tol);
      EXPECT_NEAR(std::get<Point2D>(*p).y(), c.at.y(), tol);
    };
    const LineSegment2D segment = LineSegment2D::Make(x0, x1);
    // Every kind of crossing is tried from both sides: with a line, a segment, an upward ray from
    // x0 and a downward ray from x1.
    expect_at(c.ray.Intersection(Line2D::Make(x0, x1)));
    expect_at(Line2D::Make(x0, x1).Intersection(c.ray));
    expect_at(c.ray.Intersection(segment));
    expect_at(segment.Intersection(c.ray));
    expect_at(c.ray.Intersection(Ray2D::Make(x0, Vector2D(0, 1))));
    expect_at(Ray2D::Make(x1, Vector2D(0, -1)).Intersection(c.ray));
    // The segment along the ray gives the same point.
    expect_at(segment.Intersection(LineSegment2D::Make(
        c.ray.Origin(), c.ray.Origin() + Vector2D(c.at - c.ray.Origin()) * 2.0)));
    // The crossing itself must be on the ray at distance exactly 0, not merely near it.
    EXPECT_TRUE(c.ray.Contains(c.at));
    EXPECT_EQ(c.ray.DistanceTo(c.at), 0);
    // Off the ray by 3 tolerances upwards (about 2.8 across it) and by half a one.
    EXPECT_FALSE(c.ray.Contains({c.at.x(), c.at.y() + 3 * DOUBLE_EPSILON + tol}));
    EXPECT_TRUE(c.ray.Contains({c.at.x(), c.at.y() + 0.5 * DOUBLE_EPSILON}));
    // The line lies behind the reversed ray.
    const Point2D& o = c.ray.Origin();
    // The same origin with the direction negated points away from the vertical line, so there is
    // no crossing.
    EXPECT_FALSE(R(o.x(), o.y(), -c.ray.Direction().x(), -c.ray.Direction().y())
                     .Intersects(Line2D::Make(x0, x1)));
  }
}

// Where the direction's rounding moves nothing by 1/1024 of the tolerance
// (coordinates up to 100, crossings within 300 of the origin at a fair
// angle), the crossing is that of the ray's line, bit for bit.
TEST(Ray2DCrossing, OrdinaryRaysKeepTheirLinesCrossing) {
  // A fixed seed makes the 2000 draws, and so the cases compared, the same on every run.
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> coord(-100, 100);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const int precision : {3, 6}) {
    PrecisionGuard guard(precision);
    int compared = 0;
    for (int i = 0; i < 2000; ++i) {
      double v[8];
      // v[2] and v[3] form the direction, drawn in [-1, 1]; the other six values are coordinates
      // in [-100, 100].
      for (int k = 0; k < 8; ++k) v[k] = k == 2 || k == 3 ? unit(rng) : coord(rng);
      const Ray2D ray = R(v[0], v[1], v[2], v[3]);
      const Line2D line = L(v[4], v[5], v[6], v[7]);
      double sc = 0;
      double tc = 0;
      // sc receives the crossing's parameter on the ray's line, which runs from the origin through
      // the origin plus the unit direction. tc receives the parameter on the other line.
      const auto plain = ray.ToLine().Intersection(line, sc, tc);
      // Draws are skipped when the lines have no crossing, when it lies more than 300 away, or
      // when the lines meet at a shallow angle (cross product of the directions below 0.1).
      if (!plain || std::fabs(sc) > 300 ||
          std::fabs(ray.Direction().Cross(line.Direction())) < 0.1) {
        continue;
      }
      const auto p = ray.Intersection(line);
      // The ray must report a crossing exactly when the line parameter is not below 0 within the
      // tolerance.
      ASSERT_EQ(p.has_value(), is_greater_or_equal(sc, 0.0, DOUBLE_EPSILON)) << i;
      if (!p) continue;
      ++compared;
      EXPECT_EQ(std::get<Point2D>(*p).x(), std::get<Point2D>(*plain).x()) << i;
      EXPECT_EQ(std::get<Point2D>(*p).y(), std::get<Point2D>(*plain).y()) << i;
    }
    // More than 500 of each precision's 2000 draws must reach the comparison, so the filter cannot
    // silently skip them all.
    EXPECT_GT(compared, 500) << precision;
  }
}

TEST(Ray2D, PrecisionZeroMakesTheRaysLineFail) {
  // The ray was made before the guard, so it was built at the default precision. At 0 decimals
  // even its unit direction counts as almost zero, and every query that rebuilds the ray's line
  // throws.
  const Ray2D ray = kAlongX;
  PrecisionGuard zero(0);
  const std::string message = "the direction is almost zero with 0 decimals precision";
  EXPECT_EQ(error_of([&] { ray.ToLine(); }), message);
  EXPECT_EQ(error_of([&] { ray.Contains({1, 0}); }), message);
  EXPECT_EQ(error_of([&] { ray.Intersects(L(3, -1, 3, 1)); }), message);
  EXPECT_EQ(error_of([&] { ray.Intersection(R(3, -1, 0, 5)); }), message);
  EXPECT_EQ(error_of([&] { L(3, -10, 3, 10).Intersection(ray); }), message);
  // Queries that build no line still answer.
  EXPECT_TRUE(ray.IsAhead({5, 0}));
  EXPECT_EQ(ray.DistanceTo({-3, 4}), 5);
}

// Each row pairs input text with the WKT expected after reading it; nullptr marks text that must
// be rejected. "13 4" has length √185 ≈ 13.6, giving 0.956 and 0.294 at 3 decimals. Text after the
// closing parenthesis is accepted.
TEST(Ray2DWkt, ReadsOriginAndAnyNonZeroVector) {
  const WktCase cases[] = {
      {"RAY (0 0, 3 4)", "RAY (0 0, 0.6 0.8)"},
      {"ray(1 1, 0 3) trailing", "RAY (1 1, 0 1)"},
      {"RAY (0 0, 0 0)", nullptr},
      {"RAY (0 0, 0.0006 0.0007)", nullptr},
      {"RAY (0 0,3 4)", "RAY (0 0, 0.6 0.8)"},
      {"RAY (0 0,13 4)", "RAY (0 0, 0.956 0.294)"},
      {"RAY (0 0 , 3 4)", "RAY (0 0, 0.6 0.8)"},
      {"RAY (1 2,)3 4", nullptr},
      {"RAY (0 0 3 4)", nullptr},
      {"LINE (0 0, 3 4)", nullptr},
      {"RAY (0 0, 3 4, 5 6)", nullptr},
  };
  for (const auto& c : cases) expect_wkt_reading<Ray2D>(c);
}

using Ray2DFile = TempDir;

// The file holds exactly the WKT. A missing file gives a parse error and a "bad path" log line;
// writing into a missing directory logs one 'E' line and does not throw.
TEST_F(Ray2DFile, RoundTripAndFailures) {
  const Ray2D ray = R(1, 2, 0, -1);
  ray.ToFile(path("ray.wkt"));
  EXPECT_EQ(file_content(path("ray.wkt")), "RAY (1 2, 0 -1)");
  EXPECT_TRUE(Ray2D::FromFile(path("ray.wkt")) == ray);
  std::string log = captured_stderr([&] {
    EXPECT_EQ(error_of([&] { Ray2D::FromFile(path("missing")); }), "failed to parse WKT");
  });
  EXPECT_NE(log.find("bad path " + path("missing")), std::string::npos);
  log = captured_stderr([&] { ray.ToFile(path("none/ray.wkt")); });
  EXPECT_EQ(log_lines(log, 'E'), 1);
}

}  // namespace
}  // namespace kelvra
