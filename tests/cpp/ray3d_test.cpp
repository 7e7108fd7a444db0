/*
 * Tests of the 3D ray at a set decimal precision: normalising or refusing the direction, point
 * queries, equality, crossings with rays, lines and segments, closest connections and distances,
 * and WKT text and files. Going by the expected results, Distance gives no value when the two
 * shapes meet or overlap. Otherwise it gives a segment from the nearest point of the ray to the
 * nearest point of the other shape, and DistanceTo gives that segment's length or 0. The
 * far-origin test checks that crossings and connections follow the stored unit direction even near
 * 1e8.
 */
#include "kelvra/ray3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "kelvra/line_segment3d.h"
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

TEST(Ray3D, MakeNormalisesTheDirection) {
  PrecisionGuard guard(3);
  // The direction (0, 0, 2) is stored normalised as (0, 0, 1).
  const Ray3D ray = Ray3D::Make({1, 2, 3}, {0, 0, 2});
  ExpectPoint(ray.Direction().ToPoint(), {0, 0, 1});
  EXPECT_EQ(ray.ToWkt(), "RAY (1 2 3, 0 0 1)");
  const Ray3D diagonal = Ray3D::Make({0, 0, 0}, {1, 1, 1});
  // 1/√3 ≈ 0.57735 is written as 0.577 at 3 decimals, and reading that text back still compares
  // equal within the tolerance.
  EXPECT_EQ(diagonal.ToWkt(), "RAY (0 0 0, 0.577 0.577 0.577)");
  EXPECT_EQ(Ray3D::FromWkt(diagonal.ToWkt()), diagonal);
  std::ostringstream os;
  os << ray;
  EXPECT_EQ(os.str(), "RAY (1 2 3, 0 0 1)");
}

TEST(Ray3D, MakeRefusesAZeroDirection) {
  PrecisionGuard guard(3);
  // A direction of length 0.0005 is almost zero at 3 decimals but accepted at 9. The second guard
  // is nested inside the first.
  EXPECT_EQ(error_of([] {
              Ray3D::Make({0, 0, 0}, {0, 0.0005, 0});
            }),
            "the direction is almost zero with 3 decimals precision");
  PrecisionGuard tight(9);
  EXPECT_EQ(error_of([] { Ray3D::Make({0, 0, 0}, {0, 0.0005, 0}); }), "no exception");
}

TEST(Ray3D, AtPrecisionZeroTheUnitDirectionIsAlmostZero) {
  // Made before the guard, at the default precision, so building the ray itself succeeds.
  const Ray3D ray = Ray3D::Make({0, 0, 0}, {5, 0, 0});
  PrecisionGuard guard(0);
  // ToLine (and so Contains) rebuilds the line from the unit direction.
  EXPECT_EQ(error_of([&] {
              ray.Contains({1, 0, 0});
            }),
            "the direction is almost zero with 0 decimals precision");
  // IsAhead builds no line, so it still answers at precision 0.
  EXPECT_TRUE(ray.IsAhead({1, 0, 0}));
}

TEST(Ray3D, ConstructedFromAZeroVectorHasEveryPointAhead) {
  // The plain constructor normalises without a check, so a zero vector gives NaN components. With
  // a NaN direction, even (-5, 0, 0) counts as ahead.
  const Ray3D ray({0, 0, 0}, Vector3D(0, 0, 0));
  EXPECT_TRUE(std::isnan(ray.Direction().x()));
  EXPECT_TRUE(ray.IsAhead({-5, 0, 0}));
  EXPECT_FALSE(ray.IsBehind({-5, 0, 0}));
  EXPECT_TRUE(std::isnan(ray.ToLine().Direction().x()));
}

TEST(Ray3D, PointQueries) {
  PrecisionGuard guard(3);
  const Ray3D ray = Ray3D::Make({0, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(ray.IsAhead({0, 0, 0}));
  // Only the position along the direction counts. -0.0005 is within the tolerance of the origin,
  // however far (here 7) the point lies to the side.
  EXPECT_TRUE(ray.IsAhead({-0.0005, 7, 0}));
  EXPECT_TRUE(ray.IsBehind({-0.002, 0, 0}));
  EXPECT_FALSE(ray.IsBehind({-0.0005, 7, 0}));
  ExpectPoint(ray.ProjectOnto({5, 3, 0}), {5, 0, 0});
  ExpectPoint(ray.ProjectOnto({-5, 3, 0}), {0, 0, 0});
  // The projection's parameter, 0.0005, is within the tolerance of 0, so the projection snaps to
  // the origin.
  ExpectPoint(ray.ProjectOnto({0.0005, 1, 0}), {0, 0, 0});
  EXPECT_DOUBLE_EQ(ray.DistanceTo(Point3D(-3, 4, 0)), 5);
  EXPECT_TRUE(ray.Contains({5, 0, 0}));
  EXPECT_TRUE(ray.Contains({-0.0005, 0, 0}));
  EXPECT_FALSE(ray.Contains({-0.002, 0, 0}));
  EXPECT_FALSE(ray.Contains({5, 0.002, 0}));
  const Line3D line = ray.ToLine();
  ExpectPoint(line.First(), {0, 0, 0});
  ExpectPoint(line.Last(), {1, 0, 0});
}

TEST(Ray3D, Equality) {
  PrecisionGuard guard(3);
  const Ray3D ray = Ray3D::Make({0, 0, 0}, {1, 0, 0});
  // The origins are within the tolerance of each other, and (5, 0, 0) normalises to (1, 0, 0).
  EXPECT_EQ(ray, Ray3D::Make({0.0005, 0, 0}, {5, 0, 0}));
  EXPECT_FALSE(ray == Ray3D::Make({0, 0, 0}, {-1, 0, 0}));
  EXPECT_FALSE(ray == Ray3D::Make({0.002, 0, 0}, {1, 0, 0}));
  // The origin is off by 0.05, and (1, 0.05, 0) normalises to about (0.99875, 0.0499, 0): both are
  // within 0.1.
  EXPECT_TRUE(ray.AlmostEquals(Ray3D::Make({0.05, 0, 0}, {1, 0.05, 0}), 0.1));
}

TEST(Ray3D, IntersectionWithRaysAndLines) {
  PrecisionGuard guard(3);
  const Ray3D ray = Ray3D::Make({0, 0, 0}, {1, 0, 0});
  ExpectCrossing(ray.Intersection(Ray3D::Make({1, -1, 0}, {0, 1, 0})), {1, 0, 0});
  EXPECT_TRUE(ray.Intersects(Ray3D::Make({1, -1, 0}, {0, 1, 0})));
  // The second ray starts below the first and heads further down, away from it.
  EXPECT_FALSE(ray.Intersection(Ray3D::Make({1, -1, 0}, {0, -1, 0})).has_value());
  EXPECT_FALSE(ray.Intersects(Ray3D::Make({1, -1, 0}, {0, -1, 0})));
  // The meeting point lies behind the origin, or within eps of it.
  EXPECT_FALSE(ray.Intersection(LineThrough({-1, -1, 0}, {-1, 1, 0})).has_value());
  ExpectCrossing(ray.Intersection(LineThrough({-0.0005, -1, 0}, {-0.0005, 1, 0})), {-0.0005, 0, 0});
  EXPECT_TRUE(ray.Intersects(LineThrough({-0.0005, -1, 0}, {-0.0005, 1, 0})));
  // Collinear rays never cross.
  EXPECT_FALSE(ray.Intersects(Ray3D::Make({2, 0, 0}, {-1, 0, 0})));
}

TEST(Ray3D, IntersectionWithSegmentsLiesOnTheSegment) {
  PrecisionGuard guard(3);
  const LineSegment3D segment = LineSegment3D::Make({1, 0, 0}, {1, 2, 0});
  // Starting right of the segment and heading towards -x, the ray meets x = 1 at height 1.
  const Ray3D toward = Ray3D::Make({3, 1, 0}, {-1, 0, 0});
  EXPECT_TRUE(toward.Intersects(segment));
  ExpectCrossing(toward.Intersection(segment), {1, 1, 0});
  // The same origin heading towards +x moves away from the segment.
  EXPECT_FALSE(Ray3D::Make({3, 1, 0}, {1, 0, 0}).Intersects(segment));
}

// Far from the origin, origin + direction carries the direction only to the
// spacing of doubles there (the crossing 3e6 ahead of an origin near 1e8 was
// missed at 3 decimals): crossings and connections follow the direction
// itself.
TEST(Ray3D, FarFromTheOriginKeepsTheDirection) {
  struct Case {
    const char* name;
    int precision;
    Point3D origin;
    Vector3D direction;
    Point3D at;  // 3e6 along x from the origin
  };
  const Case cases[] = {
      {"1e6 at 6 decimals", 6, {1e6, 1e6, 1e6}, {3, 1, 2}, {4e6, 2e6, 3e6}},
      {"1e8 at 3 decimals", 3, {1e8, 1e8, 1e8}, {3, 1, 2}, {1.03e8, 1.01e8, 1.02e8}},
      {"1e8 at 6 decimals", 6, {-1e8, 1e8, 2e8}, {-3, 2, -1}, {-1.03e8, 1.02e8, 1.99e8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrecisionGuard guard(c.precision);
    const Ray3D ray = Ray3D::Make(c.origin, c.direction);
    // 1/1000 of the tolerance plus 4e-16 × 1e8 = 4e-8, about three units in the last place of
    // coordinates near 1e8.
    const double tol = 0.001 * DOUBLE_EPSILON + 4e-16 * 1e8;
    const Vector3D up(0, 0, 1);
    const auto expect_at = [&](const PointIntersection3D& p) {
      ASSERT_TRUE(p.has_value());
      ExpectPoint(std::get<Point3D>(*p), c.at, tol);
    };
    // A vertical line through the expected crossing, from 5e5 below it to 7e5 above.
    const Line3D line = LineThrough(c.at - up * 5e5, c.at + up * 7e5);
    expect_at(ray.Intersection(line));
    expect_at(line.Intersection(ray));
    expect_at(ray.Intersection(Ray3D::Make(c.at - up * 5e5, up)));
    expect_at(LineSegment3D::Make(c.at - up * 5e5, c.at + up * 7e5).Intersection(ray));
    EXPECT_TRUE(ray.Contains(c.at));
    EXPECT_EQ(ray.DistanceTo(LineThrough(c.at - up, c.at + up)), 0);
    // Lifted off the ray by half a unit across it: the connection stays
    // perpendicular to the direction.
    const Vector3D across = ray.Direction().Cross(Vector3D(0, 1, 0)).Normalize() * 0.5;
    const Vector3D lifted_along = ray.Direction().Cross(across);
    const Line3D lifted = LineThrough(c.at + across, c.at + across + lifted_along);
    EXPECT_FALSE(ray.Intersects(lifted));
    // The connection starts on the ray (First) and ends on the line (Last).
    const auto link = ray.Distance(lifted);
    ASSERT_TRUE(link.has_value());
    ExpectPoint(link->First(), c.at, tol);
    ExpectPoint(link->Last(), c.at + across, tol);
    EXPECT_NEAR(lifted.DistanceTo(ray), 0.5, tol);
  }
}

TEST(Ray3D, DistanceToLines) {
  PrecisionGuard guard(3);
  const Ray3D ray = Ray3D::Make({0, 0, 0}, {1, 0, 0});
  // The line crosses the ray at (5, 0, 0): there is no connection, and the distance is 0.
  EXPECT_FALSE(ray.Distance(LineThrough({5, -1, 0}, {5, 1, 0})).has_value());
  EXPECT_EQ(ray.DistanceTo(LineThrough({5, -1, 0}, {5, 1, 0})), 0);
  // Ahead of the origin the perpendicular stays.
  ExpectConnection(ray.Distance(LineThrough({3, 0, 2}, {3, 1, 2})), {3, 0, 0}, {3, 0, 2});
}

TEST(Ray3D, DistanceToRays) {
  PrecisionGuard guard(3);
  // Two rays on the x axis pointing away from each other, with origins 2 apart.
  const Ray3D away_left = Ray3D::Make({0, 0, 0}, {-1, 0, 0});
  const Ray3D away_right = Ray3D::Make({2, 0, 0}, {1, 0, 0});
  // On one line, pointing away from each other: origin to origin.
  ExpectConnection(away_left.Distance(away_right), {0, 0, 0}, {2, 0, 0});
  EXPECT_DOUBLE_EQ(away_left.DistanceTo(away_right), 2);
  const Ray3D along = Ray3D::Make({0, 0, 0}, {1, 0, 0});
  // The rays overlap from x = 2 onward in both argument orders, so neither order gives a
  // connection.
  EXPECT_FALSE(along.Distance(away_right).has_value());
  EXPECT_FALSE(away_right.Distance(along).has_value());
  EXPECT_EQ(along.DistanceTo(away_right), 0);
  // Facing each other on one line: they overlap.
  EXPECT_FALSE(along.Distance(Ray3D::Make({5, 0, 0}, {-1, 0, 0})).has_value());
  // Skew rays whose closest approach lies ahead of both.
  ExpectConnection(along.Distance(Ray3D::Make({3, -2, 1}, {0, 1, 0})), {3, 0, 0}, {3, 0, 1});
}

TEST(Ray3D, DistanceToSegmentsRunsFromTheRay) {
  PrecisionGuard guard(3);
  const Ray3D ray = Ray3D::Make({0, 0, 0}, {1, 0, 0});
  const LineSegment3D segment = LineSegment3D::Make({3, 1, 0}, {3, 2, 0});
  // The connection runs from the ray at (3, 0, 0) to the segment's nearer end, (3, 1, 0).
  ExpectConnection(ray.Distance(segment), {3, 0, 0}, {3, 1, 0});
  EXPECT_DOUBLE_EQ(ray.DistanceTo(segment), 1);
  // This segment crosses the ray at (3, 0, 0), so there is no connection.
  EXPECT_FALSE(ray.Distance(LineSegment3D::Make({3, -1, 0}, {3, 1, 0})).has_value());
}

TEST(Ray3D, DistanceErrorsNameTheRole) {
  PrecisionGuard guard(3);
  const Ray3D ray = Ray3D::Make({0, 0, 0}, {1, 0, 0});
  // The plain constructor accepts a zero-length line. As Distance's argument it is named the
  // second line (L2) in the error.
  const Line3D degenerate({1, 1, 1}, Point3D(1, 1, 1));
  EXPECT_EQ(error_of([&] { ray.Distance(degenerate); }),
            "invalid input: L2_P0, L2_P1 makes a zero length line");
  // The segment asks, so a degenerate segment is the first line.
  EXPECT_EQ(error_of([&] {
              ray.Distance(LineSegment3D({2, 2, 2}, {2, 2, 2}));
            }),
            "invalid input: L1_P0, L1_P1 makes a zero length line");
}

TEST(Ray3D, ReadsItsWkt) {
  PrecisionGuard guard(3);
  // The keyword is read case-insensitively, and the direction (0, 0, 5) is normalised on reading.
  EXPECT_EQ(Ray3D::FromWkt("ray(0 0 0, 0 0 5)"), Ray3D::Make({0, 0, 0}, {0, 0, 1}));
  EXPECT_EQ(Ray3D::FromWkt("RAY (1 2 3,10 0 0)").ToWkt(), "RAY (1 2 3, 1 0 0)");
  // Rejected: zero directions with or without a space after the comma, a missing direction, the
  // wrong keyword, and a NaN direction.
  for (const char* text : {"RAY (0 0 0, 0 0 0)", "RAY (0 0 0,0 0 0)", "RAY (0 0 0)",
                           "LINE (0 0 0, 0 0 1)", "RAY (0 0 0, nan)"}) {
    testing::ExpectWktRejected<Ray3D>(text, "ray3d.cpp");
  }
}

class Ray3DFiles : public testing::TempDir {};

TEST_F(Ray3DFiles, RoundTripAndBadPaths) {
  PrecisionGuard guard(3);
  // The direction (0, 3, 0) is normalised before writing, and the ray read back compares equal.
  const Ray3D ray = Ray3D::Make({1, 2, 3}, {0, 3, 0});
  ray.ToFile(path("ray.wkt"));
  EXPECT_EQ(Ray3D::FromFile(path("ray.wkt")), ray);
  testing::ExpectBadPath(ray, path("none/ray.wkt"));
}

}  // namespace
}  // namespace kelvra
