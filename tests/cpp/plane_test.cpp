#include "kelvra/plane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "kelvra/triangle3d.h"
#include "linear3d_test_support.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::error_of;
using testing::ExpectPoint;
using testing::LineThrough;
using testing::PrecisionGuard;

void ExpectVector(const Vector3D& v, const Vector3D& expected, double tol = 1e-12) {
  ExpectPoint(v.ToPoint(), expected.ToPoint(), tol);
}

// Bit for bit, so a world plane's axes are exactly the axis vectors.
void ExpectExactly(const Vector3D& v, const Vector3D& expected) {
  EXPECT_EQ(v.x(), expected.x());
  EXPECT_EQ(v.y(), expected.y());
  EXPECT_EQ(v.z(), expected.z());
}

// A Point3D result (never a line or a segment) at `expected`.
void ExpectPointHit(const PlaneIntersection& r, const Point3D& expected, double tol = 1e-9) {
  ASSERT_TRUE(r.has_value()) << "no point, expected " << expected;
  ASSERT_TRUE(std::holds_alternative<Point3D>(*r));
  ExpectPoint(std::get<Point3D>(*r), expected, tol);
}

bool IsNan(const Vector3D& v) {
  return std::isnan(v.x()) && std::isnan(v.y()) && std::isnan(v.z());
}

// The test's own unit vector, scaled first so tiny normals do not underflow.
Vector3D UnitOf(const Vector3D& v) {
  const double largest = std::max({std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())});
  return (v / largest).Normalize();
}

// Finite unit axes, perpendicular to the normal and to each other, with
// axis_u x axis_v the unit normal: what 2D coordinates in the plane need.
void ExpectRightHandedFrame(const Plane& plane, double tol = 1e-12) {
  const Vector3D n = UnitOf(plane.normal());
  const Vector3D u = plane.axis_u();
  const Vector3D v = plane.axis_v();
  EXPECT_NEAR(u.Length(), 1.0, tol);
  EXPECT_NEAR(v.Length(), 1.0, tol);
  EXPECT_NEAR(u.Dot(n), 0.0, tol);
  EXPECT_NEAR(v.Dot(n), 0.0, tol);
  EXPECT_NEAR(u.Dot(v), 0.0, tol);
  ExpectVector(u.Cross(v), n, tol);
}

TEST(Plane, WorldPlanesHaveTheAxisVectorsExactly) {
  struct Case {
    Plane plane;
    Vector3D normal, u, v;
  };
  const Case cases[] = {
      {Plane::XY(), {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {Plane::YZ(), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {Plane::ZX(), {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      // A longer normal is kept as given; its axes are those of the world plane.
      {Plane::FromOriginAndNormal({0, 0, 0}, {0, 0, 2}), {0, 0, 2}, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.normal.ToWkt());
    // Also where the tolerance is so coarse that the rule alone finds no axis.
    for (const int precision : {0, -3}) {
      PrecisionGuard guard(precision);
      const Plane again(Point3D(0, 0, 0), c.normal);  // the factory refuses unit normals here
      ExpectExactly(again.axis_u(), c.u);
      ExpectExactly(again.axis_v(), c.v);
    }
    ExpectPoint(c.plane.origin(), {0, 0, 0}, 0);
    ExpectExactly(c.plane.normal(), c.normal);
    ExpectExactly(c.plane.axis_u(), c.u);
    ExpectExactly(c.plane.axis_v(), c.v);
  }
}

TEST(Plane, GeneralNormalsFollowThePerpendicularRule) {
  // axis_u is the unit vector of Vector3D::Perp in each of its three cases.
  struct Case {
    Vector3D normal, u;
  };
  const Case cases[] = {
      {{1, 2, 3}, {-2, 1, 0}}, {{3, 2, 1}, {0, -1, 2}}, {{1, 3, 2}, {2, 0, -1}},
      {{0, 0, -1}, {0, 1, 0}}, {{0, -5, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.normal.ToWkt());
    const Plane plane = Plane::FromOriginAndNormal({1, 2, 3}, c.normal);
    ExpectExactly(plane.normal(), c.normal);
    ExpectVector(plane.axis_u(), c.u.Normalize());
    ExpectVector(plane.axis_v(), c.normal.Cross(c.u).Normalize());
    ExpectRightHandedFrame(plane);
  }
}

TEST(Plane, AxesFromThreePointsAndFromTwoAxes) {
  const Plane ccw = Plane::From3Points({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(ccw, Plane::XY());
  ExpectVector(ccw.normal(), {0, 0, 1});
  ExpectVector(ccw.axis_u(), {1, 0, 0});
  ExpectVector(ccw.axis_v(), {0, 1, 0});
  const Plane cw = Plane::From3Points({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
  ExpectVector(cw.normal(), {0, 0, -1});
  ExpectVector(cw.axis_u(), {0, 1, 0});
  ExpectVector(cw.axis_v(), {1, 0, 0});
  // Only v's side of u counts, not its length or its share along u.
  const Plane axes = Plane::FromOriginAndAxes({0, 0, 0}, {2, 0, 0}, {5, 3, 0});
  ExpectVector(axes.axis_u(), {1, 0, 0});
  ExpectVector(axes.axis_v(), {0, 1, 0});
  ExpectVector(axes.normal(), {0, 0, 1});
  const Plane tilted = Plane::From3Points({1, 1, 1}, {2, 3, 1}, {0, 1, 4});
  ExpectPoint(tilted.origin(), {1, 1, 1}, 0);
  ExpectVector(tilted.axis_u(), Vector3D(1, 2, 0).Normalize());
  ExpectRightHandedFrame(tilted);
}

TEST(Plane, FactoriesRefuseOnlyZeroLengths) {
  PrecisionGuard guard(3);
  struct Case {
    Vector3D u, v;
    const char* error;
  };
  const Case cases[] = {
      {{0.0004, 0, 0}, {0, 1, 0}, "zero length axis u"},
      {{0, 0, 0}, {0, 0, 0}, "zero length axis u"},  // u is tested first
      {{1, 0, 0}, {0, 0, 0.0009}, "zero length axis v"},
      {{1, 0, 0}, {-3, 0, 0}, "no exception"},  // parallel axes pass
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] {
                Plane::FromOriginAndAxes({1, 2, 3}, c.u, c.v);
              }),
              c.error)
        << c.u << " " << c.v;
  }
  EXPECT_EQ(error_of([] {
              Plane::From3Points({1, 2, 3}, {1, 2, 3.0005}, {0, 0, 0});
            }),
            "zero length axis u");
  EXPECT_EQ(error_of([] {
              Plane::From3Points({1, 2, 3}, {0, 0, 0}, {1, 2, 3});
            }),
            "zero length axis v");
  EXPECT_EQ(error_of([] { Plane::From3Points({0, 0, 0}, {1, 1, 1}, {2, 2, 2}); }), "no exception");
  EXPECT_EQ(error_of([] {
              Plane::FromOriginAndNormal({0, 0, 0}, {0, 0.0005, 0.0005});
            }),
            "zero length normal");
  // The same short axis passes at a finer precision.
  PrecisionGuard six(6);
  EXPECT_EQ(error_of([] {
              Plane::FromOriginAndAxes({0, 0, 0}, {0.0004, 0, 0}, {0, 1, 0});
            }),
            "no exception");
  EXPECT_EQ(error_of([] {
              Plane::FromOriginAndNormal({0, 0, 0}, {0, 0.0005, 0.0005});
            }),
            "no exception");
}

TEST(Plane, CollinearPointsGiveANanPlaneThatHoldsNothing) {
  const Plane plane = Plane::From3Points({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
  EXPECT_TRUE(IsNan(plane.normal()));
  EXPECT_TRUE(IsNan(plane.axis_v()));
  ExpectVector(plane.axis_u(), Vector3D(1, 1, 1).Normalize());
  EXPECT_FALSE(plane.Contains({0, 0, 0}));
  EXPECT_FALSE(plane.Contains({1, 1, 1}));
  EXPECT_FALSE(plane.IsParallel(LineThrough({0, 0, 0}, {1, 1, 1})));
  EXPECT_FALSE(plane.IsCoplanar(LineSegment3D({0, 0, 0}, {1, 1, 1})));
  EXPECT_TRUE(std::isnan(plane.DistanceTo({5, 0, 0})));
  EXPECT_TRUE(std::isnan(plane.ProjectInto({5, 0, 0}).x()));
  // No intersection refuses it either: the results are NaN.
  const auto hit = plane.Intersection(LineThrough({0, 0, -1}, {0, 0, 1}));
  ASSERT_TRUE(hit.has_value());
  EXPECT_TRUE(std::isnan(std::get<Point3D>(*hit).x()));
  const auto cut = plane.Intersection(Plane::XY());
  ASSERT_TRUE(cut.has_value());
  EXPECT_TRUE(std::isnan(std::get<Line3D>(*cut).First().x()));
}

// Normals a little longer than the tolerance: on the raw vector the
// perpendicular rule took every component for zero, which gave the zero axis
// (NaN) for the first and axes off the plane for the others.
TEST(Plane, ShortNormalsGetAProperFrame) {
  PrecisionGuard guard(3);
  const Vector3D normals[] = {
      {-0.0009, -0.0009, 0}, {0.0008, 0.0008, 0.0008}, {0.0009, 0, 0.0009},
      {0, 0.0011, 0},        {-0.0012, 0, 0},          {0.0003, -0.0004, 0.0011},
  };
  for (const Vector3D& normal : normals) {
    SCOPED_TRACE(normal.ToWkt());
    const Plane plane = Plane::FromOriginAndNormal({3, -2, 1}, normal);
    ExpectExactly(plane.normal(), normal);
    ExpectRightHandedFrame(plane);
    // The same frame as for the unit normal, which the rule handles well.
    const Plane unit = Plane::FromOriginAndNormal({3, -2, 1}, normal.Normalize());
    ExpectVector(plane.axis_u(), unit.axis_u());
    ExpectVector(plane.axis_v(), unit.axis_v());
  }
}

TEST(Plane, FrameStaysSoundAtExtremePrecisions) {
  struct Case {
    int precision;
    Vector3D normal;
  };
  // At precision 0 every unit component is "zero" within the tolerance 1; at
  // precision 200 the squared length of a normal of 1e-158 is no longer a
  // normal double and of 1e200 overflows, so plain normalising goes wrong.
  const Case cases[] = {
      {0, {2, 0, 0}},
      {0, {0, 3, 0}},
      {0, {0, 0, 5}},
      {0, {2, 2, 1}},
      {-2, {0, 500, 0}},
      {200, {1e-158, 0, 0}},
      {200, {0, 2e-159, 1e-159}},
      {200, {1e200, 1e200, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.normal.ToWkt() + " at precision " + std::to_string(c.precision));
    PrecisionGuard guard(c.precision);
    ExpectRightHandedFrame(Plane::FromOriginAndNormal({0, 0, 0}, c.normal));
  }
  PrecisionGuard guard(200);
  const Plane tiny_axes = Plane::FromOriginAndAxes({0, 0, 0}, {1e-158, 0, 0}, {0, 1e-158, 0});
  ExpectRightHandedFrame(tiny_axes);
  ExpectVector(tiny_axes.normal(), {0, 0, 1});
  const Plane huge_axes = Plane::From3Points({0, 0, 0}, {1e200, 0, 0}, {1e200, 1e200, 0});
  ExpectRightHandedFrame(huge_axes);
  ExpectVector(huge_axes.normal(), {0, 0, 1});
}

// Planes of every orientation and size, short normals and near-axis normals
// (where the rule's special cases apply) included: a point of the plane goes
// to plane coordinates and back to itself, a point off the plane to its foot.
TEST(Plane, PlaneCoordinatesRoundTrip) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  auto random_vector = [&](double scale) {
    return Vector3D(unit(rng), unit(rng), unit(rng)) * scale;
  };
  const Vector3D axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  for (const int precision : {3, 6, 9}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    for (int trial = 0; trial < 300; ++trial) {
      // Odd trials lie within a few eps of an axis; lengths cycle through
      // 1, 1000 and a few eps.
      const Vector3D direction =
          trial % 2 ? axes[(trial / 2) % 6] + random_vector(3 * eps) : random_vector(1.0);
      const double lengths[] = {1.0, 1000.0, eps * (1.1 + 9 * std::fabs(unit(rng)))};
      const Vector3D normal = UnitOf(direction) * lengths[(trial / 2) % 3];
      const Point3D origin = Point3D(0, 0, 0) + random_vector(1000);
      SCOPED_TRACE(normal.ToWkt() + " at precision " + std::to_string(precision));
      const Plane plane = Plane::FromOriginAndNormal(origin, normal);
      ExpectRightHandedFrame(plane);
      const Vector3D n = UnitOf(normal);
      for (int k = 0; k < 4; ++k) {
        const Vector3D r = random_vector(100);
        const Point3D in_plane = origin + (r - n * r.Dot(n));
        std::vector<Point3D> points = {in_plane};
        // ProjectOnto moves a point by |normal|^2 times its height, so off the
        // plane only normals up to unit length keep the digits to come back.
        if (normal.Length() <= 1.0 + 1e-9) points.push_back(in_plane + n * (unit(rng) * 50));
        for (const Point3D& p : points) {
          const Point3D back = plane.Evaluate(plane.ProjectInto(p));
          EXPECT_TRUE(back.AlmostEquals(in_plane, eps)) << p << " came back as " << back;
        }
      }
    }
  }
}

TEST(Plane, PointQueries) {
  PrecisionGuard guard(3);
  // Distances scale with the normal as given; the projection is the foot.
  const Plane doubled = Plane::FromOriginAndNormal({0, 0, 0}, {0, 0, 2});
  EXPECT_EQ(doubled.SignedDistanceTo({0, 0, 1}), 2.0);
  EXPECT_EQ(doubled.SignedDistanceTo({5, 5, -1}), -2.0);
  EXPECT_EQ(doubled.DistanceTo({5, 5, -1}), 2.0);
  ExpectPoint(doubled.ProjectOnto({0, 0, 1}), {0, 0, 0});
  // The band of Contains thins with a longer normal: 0.0009 / 2 is inside it.
  EXPECT_TRUE(doubled.Contains({3, 3, 0.0004}));
  EXPECT_FALSE(doubled.Contains({3, 3, 0.0009}));
  const Plane yz = Plane::YZ();
  EXPECT_EQ(yz.ProjectInto({5, 2, 3}), Point2D(2, 3));
  ExpectPoint(yz.Evaluate(yz.ProjectInto({5, 2, 3})), {0, 2, 3});
  ExpectPoint(yz.ProjectOnto({5, 2, 3}), {0, 2, 3});
  const Plane raised = Plane::FromOriginAndNormal({1, 1, 1}, {0, 0, -1});
  EXPECT_EQ(raised.SignedDistanceTo({9, 9, 0}), 1.0);
  EXPECT_TRUE(Plane::XY().Contains({7, 8, 0.0009}));
  EXPECT_FALSE(Plane::XY().Contains({7, 8, 0.002}));
  EXPECT_TRUE(raised.Contains({-50, 3, 1}));
}

// The formula p - n ((p - o) . n) is the foot only for a unit normal: with
// (0, 0, 2) it sent (1, 1, 1) to (1, 1, -3), with (0, 0, 10) to (1, 1, -99),
// and the crossings it snapped landed as far off, so segments lost them. The
// same planes, by normals of length 1e-2 to 1e4, must give the same points.
TEST(Plane, PointsItReturnsIgnoreTheNormalsLength) {
  PrecisionGuard guard(3);
  struct Case {
    Vector3D normal;  // of the plane through (0, 0, 0)
    Point3D p, foot;
  };
  const Point3D tilted_foot(4.0 / 3, -1.0 / 3, -1.0 / 3);  // of (3, 3, 3): height 5
  const Case cases[] = {
      {{0, 0, 2}, {1, 1, 1}, {1, 1, 0}},          {{0, 0, 10}, {1, 1, 1}, {1, 1, 0}},
      {{0, 0, -0.01}, {1, 1, 1}, {1, 1, 0}},      {{0.006, 0.008, 0}, {5, 5, 5}, {0.8, -0.6, 5}},
      {{300, 400, 0}, {5, 5, 5}, {0.8, -0.6, 5}}, {{6000, 8000, 0}, {5, 5, 5}, {0.8, -0.6, 5}},
      {{1, 2, 2}, {3, 3, 3}, tilted_foot},        {{-3000, -6000, -6000}, {3, 3, 3}, tilted_foot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.normal.ToWkt());
    const Plane plane = Plane::FromOriginAndNormal({0, 0, 0}, c.normal);
    ExpectPoint(plane.ProjectOnto(c.p), c.foot, 1e-12);
    ExpectPoint(plane.Evaluate(plane.ProjectInto(c.p)), c.foot, 1e-12);
    // The line through the point and its foot meets the plane at the foot.
    const Point3D beyond = c.foot + (c.foot - c.p);
    ExpectPointHit(plane.Intersection(LineThrough(c.p, beyond)), c.foot, 1e-12);
    ExpectPointHit(plane.Intersection(LineSegment3D::Make(c.p, beyond)), c.foot, 1e-12);
    ExpectPointHit(plane.Intersection(Ray3D::Make(c.p, c.foot - c.p)), c.foot, 1e-12);
    // And the plane's line with XY lies on both planes.
    const auto cut = plane.Intersection(Plane::FromOriginAndNormal({0, 0, 0}, {0, 0, 1}));
    if (cut) {
      const Line3D line = std::get<Line3D>(*cut);
      EXPECT_NEAR(plane.SignedDistanceTo(line.First()) / c.normal.Length(), 0.0, 1e-12);
      EXPECT_NEAR(line.First().z(), 0.0, 1e-12);
    }
  }
}

// At precision 6 this segment crosses the plane at 0.482 of its length: the
// old snap moved the point 9.4e7 times its (tiny) height off, out of the
// segment, and the crossing was lost.
TEST(Plane, SegmentCrossingWithALongNormal) {
  PrecisionGuard guard(6);
  const Plane plane =
      Plane::FromOriginAndNormal({2824.713, -6222.052, -5222.573}, {-9685, -2419, 584});
  const LineSegment3D segment =
      LineSegment3D::Make({2280.732, -5443.239, -10891.061}, {2294.092, -5431.082, -10882.475});
  // The exact crossing, from rationals.
  ExpectPointHit(plane.Intersection(segment), {2287.170295015, -5437.380440681, -10886.923335255},
                 1e-8);
  EXPECT_TRUE(plane.Intersects(segment));
}

// A normal made unit keeps the formula for a unit normal, bit for bit.
TEST(Plane, UnitNormalsProjectAsBefore) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(-1000, 1000);
  const auto point = [&] { return Point3D(coord(rng), coord(rng), coord(rng)); };
  for (int i = 0; i < 2000; ++i) {
    const Plane plane = i % 2
                            ? Plane::From3Points(point(), point(), point())
                            : Plane::FromOriginAndNormal(point(), (point() - point()).Normalize());
    const Point3D p = point();
    const Point3D plain = p - plane.normal() * plane.SignedDistanceTo(p);
    const Point3D got = plane.ProjectOnto(p);
    ASSERT_TRUE(got.x() == plain.x() && got.y() == plain.y() && got.z() == plain.z())
        << i << ": " << got << " where the unit formula gives " << plain;
  }
}

TEST(Plane, ParallelAndCoplanarLinearObjects) {
  PrecisionGuard guard(3);
  const Plane xy = Plane::XY();
  // Segments test their vector, lines and rays their unit direction.
  EXPECT_FALSE(xy.IsParallel(LineSegment3D({0, 0, 0}, {100, 0, 0.01})));
  EXPECT_TRUE(xy.IsParallel(LineThrough({0, 0, 0}, {100, 0, 0.01})));
  EXPECT_TRUE(xy.IsParallel(LineSegment3D({0, 0, 0}, {100, 0, 0.0005})));
  EXPECT_TRUE(xy.IsParallel(Ray3D::Make({0, 0, 5}, {100, 0, 0.01})));
  EXPECT_FALSE(xy.IsParallel(Ray3D::Make({0, 0, 5}, {1, 0, 1})));
  // Coplanar: parallel, and the first point or origin on the plane.
  EXPECT_TRUE(xy.IsCoplanar(LineThrough({0, 0, 0.0005}, {1, 1, 0})));
  EXPECT_FALSE(xy.IsCoplanar(LineThrough({0, 0, 1}, {1, 1, 1})));
  EXPECT_FALSE(xy.IsCoplanar(LineThrough({0, 0, 0}, {0, 0, 1})));
  EXPECT_TRUE(xy.IsCoplanar(Ray3D::Make({3, 3, 0}, {0, 1, 0})));
  EXPECT_FALSE(xy.IsCoplanar(Ray3D::Make({3, 3, 0.5}, {0, 1, 0})));
  EXPECT_TRUE(xy.IsCoplanar(LineSegment3D({0, 0, 0}, {100, 0, 0.0005})));
  EXPECT_FALSE(xy.IsCoplanar(LineSegment3D({0, 0, 0}, {100, 0, 0.01})));
  EXPECT_FALSE(xy.IsCoplanar(LineSegment3D({0, 0, 2}, {1, 0, 2})));
}

TEST(Plane, MeetsLinesRaysAndSegments) {
  PrecisionGuard guard(3);
  const Plane xy = Plane::XY();
  // Parallel or lying in the plane: no point is reported.
  EXPECT_FALSE(xy.Intersection(LineThrough({0, 0, 1}, {1, 0, 1})).has_value());
  EXPECT_FALSE(xy.Intersects(LineThrough({0, 0, 0}, {1, 1, 0})));
  ExpectPointHit(xy.Intersection(LineThrough({0, 0, 1}, {0, 0, 3})), {0, 0, 0});
  EXPECT_TRUE(xy.Intersects(LineThrough({0, 0, 1}, {0, 0, 3})));
  // The point is snapped onto the plane.
  const auto slanted = xy.Intersection(LineThrough({0, 0, 1}, {1, 2, -1}));
  ASSERT_TRUE(slanted.has_value());
  const Point3D hit = std::get<Point3D>(*slanted);
  ExpectPoint(hit, {0.5, 1, 0});
  EXPECT_EQ(hit.z(), 0.0);

  EXPECT_FALSE(xy.Intersects(Ray3D::Make({0, 0, 1}, {0, 0, 1})));
  ExpectPointHit(xy.Intersection(Ray3D::Make({0, 0, 1}, {0, 0, -1})), {0, 0, 0});
  for (const Vector3D& direction : {Vector3D(0, 0, 1), Vector3D(1, 1, -1), Vector3D(0, 3, 1)}) {
    ExpectPointHit(xy.Intersection(Ray3D::Make({0, 0, 0}, direction)), {0, 0, 0});
  }
  EXPECT_FALSE(xy.Intersects(Ray3D::Make({0, 0, 0}, {1, 0, 0})));

  EXPECT_FALSE(xy.Intersects(LineSegment3D({0, 0, 1}, {0, 0, 0.5})));
  ExpectPointHit(xy.Intersection(LineSegment3D({0, 0, 1}, {0, 0, -1})), {0, 0, 0});
  ExpectPointHit(xy.Intersection(LineSegment3D({0, 0, 1}, {0, 0, 0.0005})), {0, 0, 0});
  EXPECT_FALSE(xy.Intersects(LineSegment3D({0, 0, 0}, {1, 0, 0})));
  // A segment that collapsed when the precision was lowered cannot become a line.
  const LineSegment3D shortened({0, 0, -0.0004}, {0, 0, 0.0004});
  EXPECT_EQ(error_of([&] { xy.Intersects(shortened); }),
            "point POINT (0 0 -0) and POINT (0 0 0) are too close with 3 decimals precision");
}

// Far from the origin, origin + direction carries the direction only to the
// spacing of doubles there: the ray follows its unit direction. The ray from
// (B, B, B) along (7, 3, 2) passes P = (B + 7D, B + 3D, B + 2D); the planes
// through P are upright, tilted, and given by a normal of length 3.
TEST(Plane, RaysFarFromTheOriginKeepTheirDirection) {
  const double d = 1e6;
  const Vector3D along(7, 3, 2);
  for (const auto& c : testing::kFarRayCases) {
    SCOPED_TRACE(c.name);
    PrecisionGuard guard(c.precision);
    const double b = c.base;
    const Point3D o(b, b, b);
    const Point3D p = o + along * d;
    const Point3D past = p + along * d;
    const double far = p.x();
    const double tol = testing::far_ray_tolerance(far);
    const Plane planes[] = {
        Plane::FromOriginAndNormal({p.x(), b, b}, {1, 0, 0}),
        Plane::From3Points(p + Vector3D(-d, -d, 2 * d), p + Vector3D(2 * d, -d, -d),
                           p + Vector3D(-d, 2 * d, -d)),
        Plane::FromOriginAndNormal(p + Vector3D(d, -d, 0), {0, 0, 3}),
    };
    for (const Plane& plane : planes) {
      ExpectPointHit(plane.Intersection(Ray3D::Make(o, along)), p, tol);
      ExpectPointHit(plane.Intersection(Ray3D::Make(past, -along)), p, tol);
      EXPECT_TRUE(plane.Intersects(Ray3D::Make(o, along)));
      EXPECT_FALSE(plane.Intersects(Ray3D::Make(o, -along)));
      EXPECT_FALSE(plane.Intersects(Ray3D::Make(past, along)));
    }
  }
}

// Where the direction's rounding moves the point by less than 1/1024 of the
// tolerance, the crossing is that of the ray's line, bit for bit.
TEST(Plane, OrdinaryRaysKeepTheirLinesCrossing) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> coord(-100, 100);
  const auto point = [&] { return Point3D(coord(rng), coord(rng), coord(rng)); };
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    const Plane plane = Plane::From3Points(point(), point(), point());
    const Ray3D ray = Ray3D::Make(point(), point() - Point3D(0, 0, 0));
    if (testing::ExpectSameAsLineAhead(ray, plane.Intersection(ray.ToLine()),
                                       plane.Intersection(ray))) {
      ++compared;
    }
    ASSERT_FALSE(HasFailure()) << i;
  }
  EXPECT_GT(compared, 1000);
}

TEST(Plane, RayCrossingsAtPrecisionZero) {
  PrecisionGuard zero(0);
  EXPECT_EQ(error_of([] {
              Plane::XY().Intersects(Ray3D({0, 0, 5}, Vector3D(0, 0, -1)));
            }),
            "the direction is almost zero with 0 decimals precision");
}

TEST(Plane, CutOfTwoPlanes) {
  PrecisionGuard guard(3);
  const auto xy_yz = Plane::XY().Intersection(Plane::YZ());
  ASSERT_TRUE(xy_yz.has_value());
  const Line3D line = std::get<Line3D>(*xy_yz);
  ExpectPoint(line.First(), {0, 0, 0});
  ExpectPoint(line.Last(), {0, 1, 0});
  ExpectVector(line.Direction(), {0, 1, 0});
  const auto yz_xy = Plane::YZ().Intersection(Plane::XY());
  ASSERT_TRUE(yz_xy.has_value());
  ExpectVector(std::get<Line3D>(*yz_xy).Direction(), {0, -1, 0});

  // Parallel, coincident and opposite planes give nothing.
  const Plane up = Plane::FromOriginAndNormal({0, 0, 1}, {0, 0, 1});
  for (const Plane& other : {Plane::XY(), up, Plane::FromOriginAndNormal({4, 4, 0}, {0, 0, -3})}) {
    EXPECT_FALSE(Plane::XY().Intersects(other));
  }
  // The line's first point is the point of the cut nearest the world origin.
  const Plane a = Plane::FromOriginAndNormal({0, 0, 2}, {0, 0, 1});
  const Plane b = Plane::FromOriginAndNormal({3, 0, 0}, {1, 1, 0});
  const auto cut = a.Intersection(b);
  ASSERT_TRUE(cut.has_value());
  const Line3D ab = std::get<Line3D>(*cut);
  ExpectPoint(ab.First(), {1.5, 1.5, 2});
  ExpectVector(ab.Last() - ab.First(), {-1, 1, 0});
  EXPECT_TRUE(a.Contains(ab.Last()) && b.Contains(ab.Last()));
}

// A normal barely longer than the tolerance: the line it shares with a
// triangle's plane has first and last points only |n1 x n2| apart (0.0014,
// within the tolerance on both of the triangle's plane axes), and the cut
// threw "too close". At precision 0 the same with a normal of length 1.5.
// Where |n1 x n2| is within the tolerance (1.5 tolerances at 30 degrees) the
// planes count as parallel: no line, no cut.
TEST(Plane, ANormalBarelyLongerThanTheToleranceCutsATriangle) {
  struct Case {
    int precision;
    Vector3D normal;
    bool cuts;
  };
  const double s30 = std::sin(std::numbers::pi / 6), c30 = std::cos(std::numbers::pi / 6);
  const double s60 = std::sin(std::numbers::pi / 3), c45 = std::cos(std::numbers::pi / 4);
  const Case cases[] = {
      {3, {0.0009, 0.0009, 0.001}, true},
      {0, Vector3D(s60 * c45, s60 * c45, 0.5) * 1.5, true},
      {3, Vector3D(s30, 0, c30) * 0.0015, false},
      {0, Vector3D(s30, 0, c30) * 1.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.normal.ToWkt());
    PrecisionGuard guard(c.precision);
    const Triangle3D t = Triangle3D::Make({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    const Plane plane = Plane::FromOriginAndNormal({2, 2, 0}, c.normal);
    EXPECT_EQ(t.ToPlane().Intersects(plane), c.cuts);
    EXPECT_EQ(plane.Intersects(t.ToPlane()), c.cuts);
    const auto cut = t.Intersection(plane);
    const PlaneIntersection from_plane = plane.Intersection(t);
    EXPECT_EQ(t.Intersects(plane), c.cuts);
    EXPECT_EQ(plane.Intersects(t), c.cuts);
    if (!c.cuts) {
      EXPECT_FALSE(cut.has_value());
      EXPECT_FALSE(from_plane.has_value());
      continue;
    }
    ASSERT_TRUE(cut && std::holds_alternative<LineSegment3D>(*cut));
    ASSERT_TRUE(from_plane && std::holds_alternative<LineSegment3D>(*from_plane));
    for (const LineSegment3D& s :
         {std::get<LineSegment3D>(*cut), std::get<LineSegment3D>(*from_plane)}) {
      EXPECT_TRUE(s.AlmostEquals(LineSegment3D::Make({4, 0, 0}, {0, 4, 0}), 1e-12)) << s;
    }
  }
}

TEST(Plane, EqualityAcceptsAReversedNormal) {
  PrecisionGuard guard(3);
  const Plane up = Plane::FromOriginAndNormal({5, -2, 1}, {0, 0, 1});
  const Plane down = Plane::FromOriginAndNormal({0, 0, 1}, {0, 0, -1});
  EXPECT_EQ(up, down);
  EXPECT_EQ(down, up);
  EXPECT_FALSE(up == Plane::FromOriginAndNormal({0, 0, -1}, {0, 0, -1}));
  EXPECT_FALSE(up == Plane::FromOriginAndNormal({0, 0, 1.5}, {0, 0, 1}));
  EXPECT_FALSE(up == Plane::FromOriginAndNormal({0, 0, 1}, {0, 1, 0}));
  EXPECT_TRUE(up == Plane::FromOriginAndNormal({0, 0, 1.0009}, {0, 0.0009, 1}));
  EXPECT_TRUE(up.AlmostEquals(Plane::FromOriginAndNormal({0, 0, 1.05}, {0, 0, -1}), 0.1));
  EXPECT_FALSE(up.AlmostEquals(Plane::FromOriginAndNormal({0, 0, 1.05}, {0, 0, -1}), 0.01));
  // The axes take no part: the same plane from three points is equal.
  EXPECT_EQ(Plane::XY(), Plane::From3Points({3, 1, 0}, {0, 0, 0}, {1, 4, 0}));
}

}  // namespace
}  // namespace kelvra
