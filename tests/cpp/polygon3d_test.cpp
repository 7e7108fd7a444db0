#include "kelvra/polygon3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvra/bbox3d.h"
#include "linear3d_test_support.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::captured_stderr;
using testing::error_of;
using testing::ExpectPoint;
using testing::PrecisionGuard;

using Ring = std::vector<Point3D>;

const Ring kUnitSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const Ring kSquare4{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
const Ring kHole{{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};  // clockwise seen from +z
// Its second vertex is a reflex corner: the plane of the first three
// vertices faces -z, although the ring runs counter-clockwise seen from +z.
const Ring kL{{2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}, {2, 0, 0}};

void ExpectVector(const Vector3D& v, const Vector3D& expected, double tol = 1e-9) {
  EXPECT_NEAR(v.x(), expected.x(), tol);
  EXPECT_NEAR(v.y(), expected.y(), tol);
  EXPECT_NEAR(v.z(), expected.z(), tol);
}

// Polygon3D::FromWkt(text) throws "failed to parse WKT" after one ERROR line
// from the unit that holds `message`.
void ExpectRejected(const std::string& text, const std::string& message) {
  SCOPED_TRACE(text);
  std::string error;
  const std::string log =
      captured_stderr([&] { error = error_of([&] { Polygon3D::FromWkt(text); }); });
  EXPECT_EQ(error, "failed to parse WKT");
  EXPECT_EQ(testing::log_lines(log, 'E'), 1);
  EXPECT_NE(log.find("] " + message), std::string::npos) << log;
  EXPECT_NE(log.find("polygon3d.cpp"), std::string::npos);
}

// Rotates about the axis (1, 2, 3) and shifts, so that no world axis is
// special.
Point3D Moved(const Point3D& p) {
  const Vector3D k = Vector3D(1, 2, 3).Normalize();
  const double angle = 0.7;
  const Vector3D v = p.ToVector();
  const Vector3D r =
      v * std::cos(angle) + k.Cross(v) * std::sin(angle) + k * (k.Dot(v) * (1 - std::cos(angle)));
  return Point3D(r) + Vector3D(5, -2, 3);
}

Ring Moved(const Ring& ring) {
  Ring out;
  for (const Point3D& p : ring) out.push_back(Moved(p));
  return out;
}

TEST(Polygon3D, MakeKeepsTheRingAndItsPlane) {
  PrecisionGuard guard(3);
  const Polygon3D p = Polygon3D::Make(kUnitSquare);
  ASSERT_EQ(p.Size(), 4u);
  ExpectPoint(p[2], {1, 1, 0});
  const Plane plane = p.GetPlane();
  ExpectPoint(plane.origin(), {0, 0, 0});
  ExpectVector(plane.normal(), {0, 0, 1});
  ExpectVector(plane.axis_u(), {1, 0, 0});
  ExpectVector(plane.axis_v(), {0, 1, 0});
  EXPECT_DOUBLE_EQ(p.Perimeter(), 4);
  EXPECT_DOUBLE_EQ(p.Area(), 1);
  ExpectPoint(p.Centroid(), {0.5, 0.5, 0});
  EXPECT_EQ(p.ToWkt(), "POLYGON ((0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 0))");
  const Polygon3D cleaned =
      Polygon3D::Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  EXPECT_EQ(cleaned.Size(), 4u);
  EXPECT_DOUBLE_EQ(cleaned.Perimeter(), 8);
  Polygon3D copy = cleaned;
  EXPECT_EQ(copy.ToPoints().size(), 4u);
  EXPECT_EQ(p.ToSegments().size(), 4u);
  ExpectPoint(p.ToSegments()[3].Last(), {0, 0, 0});
}

TEST(Polygon3D, PerimeterSumsRoundedEdges) {
  PrecisionGuard guard(3);
  const Ring triangle{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  EXPECT_DOUBLE_EQ(Polygon3D::Make(triangle).Perimeter(), 3.414);
  DECIMAL_PRECISION = 6;
  EXPECT_DOUBLE_EQ(Polygon3D::Make(triangle).Perimeter(), 3.414214);
}

TEST(Polygon3D, MakeRefusesBadOuterRings) {
  PrecisionGuard guard(3);
  const Ring clockwise{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  const Ring lifted{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  const Ring straight{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  for (const bool with_holes : {false, true}) {
    SCOPED_TRACE(with_holes);
    const auto make = [&](const Ring& ring) {
      return error_of([&] { with_holes ? Polygon3D::Make(ring, {}) : Polygon3D::Make(ring); });
    };
    EXPECT_EQ(make(clockwise), "cannot create polygon with points in anti clock-wise order");
    EXPECT_EQ(make(lifted), "cannot create polygon with non-coplanar points");
    EXPECT_EQ(make(straight),
              "cannot create polygon with less than 3 unique points; points are too close with 3 "
              "decimals precision");
  }
  DECIMAL_PRECISION = 6;
  EXPECT_EQ(error_of([&] { Polygon3D::Make(straight); }),
            "cannot create polygon with less than 3 unique points; points are too close with 6 "
            "decimals precision");
}

TEST(Polygon3D, Holes) {
  PrecisionGuard guard(3);
  const Polygon3D p = Polygon3D::Make(kSquare4, {kHole});
  EXPECT_DOUBLE_EQ(p.Area(), 12);
  ExpectPoint(p.Centroid(), {2, 2, 0});
  EXPECT_DOUBLE_EQ(p.Perimeter(), 16);
  const std::string text =
      "POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0), (1 1 0, 1 3 0, 3 3 0, 3 1 0, 1 1 0))";
  EXPECT_EQ(p.ToWkt(), text);
  EXPECT_EQ(Polygon3D::FromWkt(text), p);
  const Polygon3D small =
      Polygon3D::Make(kSquare4, {{{0.5, 0.5, 0}, {0.5, 1.5, 0}, {1.5, 1.5, 0}, {1.5, 0.5, 0}}});
  EXPECT_DOUBLE_EQ(small.Area(), 15);
  ExpectPoint(small.Centroid(), {31.0 / 15, 31.0 / 15, 0});
  // Holes are cleaned of repeats and collinear points; one outside is accepted.
  const Polygon3D cleaned =
      Polygon3D::Make(kSquare4, {{{1, 1, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}},
                                 {{5, 5, 0}, {5, 6, 0}, {6, 6, 0}, {6, 5, 0}}});
  EXPECT_EQ(cleaned.ToWkt(),
            "POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0), (1 1 0, 1 3 0, 3 3 0, 3 1 0, 1 1 0), "
            "(5 5 0, 5 6 0, 6 6 0, 6 5 0, 5 5 0))");
}

TEST(Polygon3D, MakeRefusesBadHoles) {
  PrecisionGuard guard(3);
  struct Case {
    Ring hole;
    std::string message;
  } cases[] = {
      {{{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}},
       "cannot create polygon holes in anti-clock-wise order"},
      {{{1, 1, 1}, {1, 3, 1}, {3, 3, 1}, {3, 1, 1}},
       "cannot create polygon holes that are not on the same plane as the outer loop"},
      {{{1, 1, 0}, {2, 2, 0}, {3, 3, 0}},
       "cannot create hole with less than 3 unique points; points are too close with 3 decimals "
       "precision"},
      {{{1, 1, 0}, {1, 3, 0}, {3, 3, 1}, {3, 1, 0}},
       "cannot create polygon holes non-coplanar points"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { Polygon3D::Make(kSquare4, {kHole, c.hole}); }), c.message);
  }
}

TEST(Polygon3D, ContainsAndBoundary) {
  PrecisionGuard guard(3);
  const Polygon3D p = Polygon3D::Make(kSquare4, {kHole});
  struct Case {
    Point3D point;
    bool contains;
    bool on_boundary;
  } cases[] = {
      {{0.5, 0.5, 0}, true, false},
      {{0, 2, 0}, true, true},
      {{1, 2, 0}, true, true},
      {{2, 2, 0}, false, false},
      {{0.5, 0.5, 0.5}, false, false},
      {{5, 5, 0}, false, false},
      {{0, 2, 0.01}, false, false},
      // The edge test's tolerance applies to the cross product with the edge
      // of length 4: 0.0002 off it is on it, 0.0005 off it is outside.
      {{4.0002, 2, 0}, true, true},
      {{4.0005, 2, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.ToWkt());
    EXPECT_EQ(p.Contains(c.point), c.contains);
    EXPECT_EQ(p.IsOnBoundary(c.point), c.on_boundary);
  }
  // The same in a plane facing no world axis.
  const Polygon3D moved = Polygon3D::Make(Moved(kSquare4), {Moved(kHole)});
  EXPECT_NEAR(moved.Area(), 12, 1e-9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.ToWkt());
    EXPECT_EQ(moved.Contains(Moved(c.point)), c.contains);
    EXPECT_EQ(moved.IsOnBoundary(Moved(c.point)), c.on_boundary);
  }
}

// With the plane of the first three vertices the L's normal faced -z: its area
// came out -3 and Contains threw, the projected ring being clockwise. The
// normal is turned to the side from which the ring runs counter-clockwise;
// the origin and the first axis stay.
TEST(Polygon3D, NormalFacesTheCounterClockwiseSide) {
  PrecisionGuard guard(3);
  const Polygon3D l = Polygon3D::Make(kL);
  const Plane plane = l.GetPlane();
  ExpectPoint(plane.origin(), {2, 1, 0});
  ExpectVector(plane.normal(), {0, 0, 1});
  ExpectVector(plane.axis_u(), {-1, 0, 0});
  ExpectVector(plane.axis_v(), {0, -1, 0});
  ExpectVector(plane.axis_u().Cross(plane.axis_v()), {0, 0, 1});
  EXPECT_DOUBLE_EQ(l.Area(), 3);
  EXPECT_TRUE(l.Contains({0.5, 0.5, 0}));
  EXPECT_TRUE(l.Contains({1.5, 1, 0}));
  EXPECT_FALSE(l.Contains({1.5, 1.5, 0}));
  EXPECT_TRUE(l.IsOnBoundary({1, 1.5, 0}));
  ExpectPoint(l.Centroid(), {5.0 / 6, 5.0 / 6, 0});
  // With a hole, and moved off the world axes.
  const Ring hole{{0.25, 0.25, 0}, {0.25, 0.75, 0}, {0.75, 0.75, 0}, {0.75, 0.25, 0}};
  const Polygon3D moved = Polygon3D::Make(Moved(kL), {Moved(hole)});
  EXPECT_NEAR(moved.Area(), 2.75, 1e-9);
  ExpectPoint(moved.GetPlane().origin(), Moved(Point3D(2, 1, 0)));
  EXPECT_TRUE(moved.Contains(Moved(Point3D(1.5, 0.5, 0))));
  EXPECT_FALSE(moved.Contains(Moved(Point3D(0.5, 0.5, 0))));
  EXPECT_FALSE(moved.Contains(Moved(Point3D(1.5, 1.5, 0))));
  // A ring whose second vertex is convex keeps the plane of its first three.
  ExpectVector(Polygon3D::Make(kSquare4).GetPlane().axis_v(), {0, 1, 0});
}

// Rings in planes of every orientation, star-shaped about a centre (so their
// second vertex is often a reflex corner), made counter-clockwise as seen from
// their dominant axis. Whatever way the plane of the first three vertices
// faces, the area is the in-plane area less the hole's, points inside are
// contained and points off the plane or far away are not, and the middle of
// every outer edge is on the boundary.
TEST(Polygon3D, RingsInPlanesOfEveryOrientation) {
  PrecisionGuard guard(3);
  std::mt19937_64 random(31);
  std::normal_distribution<double> gauss(0, 1);
  std::uniform_real_distribution<double> unit(0, 1);
  const double pi = std::acos(-1.0);
  const auto random_vector = [&] { return Vector3D(gauss(random), gauss(random), gauss(random)); };
  for (int trial = 0; trial < 400; ++trial) {
    const Vector3D n = random_vector().Normalize();
    Vector3D a = random_vector();
    a = (a - n * a.Dot(n)).Normalize();
    const Vector3D b = n.Cross(a);
    const Point3D centre = Point3D(random_vector() * 5.0);
    const auto at = [&](double u, double v) { return centre + a * u + b * v; };
    // Radii from 1 to 3, no gap between neighbouring angles as wide as half a
    // turn; with 5 vertices or more every edge keeps 0.68 from the centre.
    const bool holed = trial % 2 == 1;
    const int m = holed ? 5 + trial % 6 : 3 + trial % 8;
    Ring outer;
    for (int i = 0; i < m; ++i) {
      const double angle = (i + 0.3 * unit(random)) * 2 * pi / m;
      const double radius = 1 + 2 * unit(random);
      outer.push_back(at(radius * std::cos(angle), radius * std::sin(angle)));
    }
    Ring hole{at(-0.25, -0.25), at(0.25, -0.25), at(0.25, 0.25), at(-0.25, 0.25)};
    if (!are_ccw(outer)) std::reverse(outer.begin(), outer.end());
    if (!are_cw(hole)) std::reverse(hole.begin(), hole.end());
    const Polygon3D polygon = holed ? Polygon3D::Make(outer, {hole}) : Polygon3D::Make(outer);
    SCOPED_TRACE(polygon.ToWkt());

    std::vector<Point2D> flat;
    for (std::size_t i = 0; i < polygon.Size(); ++i) {
      const Vector3D w = polygon[static_cast<int>(i)] - centre;
      flat.push_back({w.Dot(a), w.Dot(b)});
    }
    EXPECT_NEAR(polygon.Area(), std::fabs(signed_area(flat)) - (holed ? 0.25 : 0.0), 1e-9);
    EXPECT_EQ(polygon.Contains(centre), !holed);
    EXPECT_TRUE(polygon.Contains(at(0.4, 0)));
    EXPECT_FALSE(polygon.Contains(at(0.4, 0) + n * 0.01));
    EXPECT_FALSE(polygon.Contains(at(10, 0)));
    for (std::size_t i = 0; i < polygon.Size(); ++i) {
      const Point3D& p = polygon[static_cast<int>(i)];
      const Point3D middle = p + (polygon[static_cast<int>((i + 1) % polygon.Size())] - p) * 0.5;
      EXPECT_TRUE(polygon.IsOnBoundary(middle)) << middle;
      EXPECT_TRUE(polygon.Contains(middle)) << middle;
    }
  }
}

// A hole as large as the outer ring leaves no area: the centroid used to
// divide by that zero.
TEST(Polygon3D, CentroidOfZeroAreaThrows) {
  PrecisionGuard guard(3);
  const Ring reversed{{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}};
  const Polygon3D p = Polygon3D::Make(kSquare4, {reversed});
  EXPECT_NEAR(p.Area(), 0, 1e-12);
  EXPECT_THROW(p.Centroid(), std::runtime_error);
  EXPECT_EQ(error_of([&] { p.Centroid(); }), "centroid of a polygon with zero area");
}

TEST(Polygon3D, RepeatedClosingVertexStays) {
  PrecisionGuard guard(3);
  const Polygon3D p = Polygon3D::Make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
  EXPECT_EQ(p.Size(), 4u);
  EXPECT_DOUBLE_EQ(p.Perimeter(), 3.414);
  EXPECT_EQ(p.ToWkt(), "POLYGON ((0 0 0, 1 0 0, 1 1 0, 0 0 0, 0 0 0))");
  EXPECT_EQ(error_of([&] { p.IsSimple(); }),
            "point POINT (0 0) and POINT (0 0) are too close with 3 decimals precision");
}

TEST(Polygon3D, IsSimple) {
  PrecisionGuard guard(3);
  EXPECT_TRUE(Polygon3D::Make(kSquare4).IsSimple());
  EXPECT_TRUE(Polygon3D::Make(kSquare4, {kHole}).IsSimple());
  EXPECT_TRUE(Polygon3D::Make(kL).IsSimple());
  const Ring crossing{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 2, 0}, {5, 2, 0}};
  const Polygon3D p = Polygon3D::Make(crossing);
  EXPECT_DOUBLE_EQ(p.Area(), 11);
  EXPECT_FALSE(p.IsSimple());
  // Projected onto the world plane x = 0 and y = 0.
  const Ring in_yz{{0, 0, 0}, {0, 4, 0}, {0, 4, 4}, {0, 0, 4}, {0, 0, 2}, {0, 5, 2}};
  EXPECT_FALSE(Polygon3D::Make(in_yz).IsSimple());
  const Ring in_zx{{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
  EXPECT_TRUE(Polygon3D::Make(in_zx).IsSimple());
  // A crossing hole alone does not count.
  EXPECT_TRUE(Polygon3D::Make(kSquare4, {{{3, 3, 0}, {3, 5, 0}, {5, 5, 0}, {5, 3, 0}}}).IsSimple());
}

TEST(Polygon3D, ConvexHullDropsHoles) {
  PrecisionGuard guard(3);
  Polygon3D p = Polygon3D::Make({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 1, 0}, {0, 4, 0}}, {});
  const Polygon3D hull = p.ConvexHull();
  EXPECT_EQ(hull, Polygon3D::Make(kSquare4));
  EXPECT_DOUBLE_EQ(hull.Perimeter(), 16);
  Polygon3D holed = Polygon3D::Make(kSquare4, {kHole});
  EXPECT_EQ(holed.ConvexHull().ToWkt(), "POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0))");
}

// A polygon that Make accepted has a hull that Make accepts: the hull runs in
// the world plane of the polygon's own normal, where its orientation was
// checked, and the polygon's coplanarity is not tested again.
TEST(Polygon3D, ConvexHullOfEveryMadePolygon) {
  PrecisionGuard guard(3);
  const struct {
    const char* name;
    Ring ring;
    const char* hull;
  } cases[] = {
      {"x and z of the normal tie within the tolerance",
       {{0, 0, 0},
        {0, 10, 0},
        {-7.070067731573303, 10, -7.07206775073358},
        {-7.070067731573303, 0, -7.07206775073358}},
       "POLYGON ((-7.07 0 -7.072, 0 0 0, 0 10 0, -7.07 10 -7.072, -7.07 0 -7.072))"},
      {"large ring whose local normals differ beyond the tolerance",
       {{0, 0, 0}, {100, 0, 0}, {100, 100, 5e-8}, {0, 100, 0}},
       "POLYGON ((0 0 0, 100 0 0, 100 100 0, 0 100 0, 0 0 0))"},
  };
  for (const auto& c : cases) {
    Polygon3D polygon = Polygon3D::Make(c.ring);
    EXPECT_EQ(error_of([&] { EXPECT_EQ(polygon.ConvexHull().ToWkt(), c.hull) << c.name; }),
              "no exception")
        << c.name;
  }
}

TEST(Polygon3D, IndexEqualityAndBox) {
  PrecisionGuard guard(3);
  const Polygon3D p = Polygon3D::Make(kUnitSquare);
  for (int i : {-1, 4}) EXPECT_EQ(error_of([&] { p[i]; }), "Index out of range");
  EXPECT_THROW(p[4], std::out_of_range);
  const Polygon3D rotated = Polygon3D::Make({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  EXPECT_FALSE(p == rotated);
  const Polygon3D nudged = Polygon3D::Make({{0.0004, 0, 0}, {1, 0.0004, 0}, {1, 1, 0}, {0, 1, 0}});
  EXPECT_TRUE(p == nudged);
  EXPECT_FALSE(p == Polygon3D::Make(kUnitSquare, {{{0.2, 0.2, 0}, {0.2, 0.4, 0}, {0.4, 0.2, 0}}}));
  DECIMAL_PRECISION = 6;
  EXPECT_FALSE(p == nudged);
  DECIMAL_PRECISION = 3;
  const BBox3D box(Polygon3D::Make({{0, 0, 0}, {1, 0, 0}, {1.0005, 1, 0}, {0, 1, 0}}));
  ExpectPoint(box.min(), {0, 0, 0});
  ExpectPoint(box.max(), {1, 1, 0});
}

TEST(Polygon3D, NotProvided) {
  PrecisionGuard guard(3);
  const Polygon3D p = Polygon3D::Make(kUnitSquare);
  const Line3D line = Line3D::Make(Point3D(0, 0, 0), Point3D(1, 1, 1));
  const Ray3D ray = Ray3D::Make({0, 0, 0}, {1, 1, 1});
  const LineSegment3D segment = LineSegment3D::Make({0, 0, 0}, {1, 1, 1});
  for (const auto& call : std::vector<std::function<void()>>{
           [&] {
             p.DistanceTo({0, 0, 0});
           },
           [&] { p.Intersects(line); }, [&] { p.Intersects(ray); }, [&] { p.Intersects(segment); },
           [&] { p.Intersection(line); }, [&] { p.Intersection(ray); },
           [&] { p.Intersection(segment); }}) {
    EXPECT_EQ(error_of(call), "not implemented");
  }
}

TEST(Polygon3D, UncheckedRings) {
  PrecisionGuard guard(3);
  const Polygon3D empty({}, Plane::XY(), 0);
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(empty.ToWkt(), "POLYGON EMPTY");
  EXPECT_EQ(error_of([&] {
              empty.Contains({0, 0, 0});
            }),
            "cannot make bounding box of empty polygon");
  EXPECT_EQ(error_of([&] { BBox3D{empty}; }), "cannot make bounding box of empty polygon");
  // A hole without vertices used to be written from outside its vector; it is
  // left out.
  const Polygon3D holed(kSquare4, Plane::XY(), 16, {{}, kHole, {}});
  EXPECT_EQ(holed.ToWkt(),
            "POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0), (1 1 0, 1 3 0, 3 3 0, 3 1 0, 1 1 0))");
  EXPECT_EQ(Polygon3D(kSquare4, Plane::XY(), 16, {{}}).ToWkt(),
            "POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0))");
}

TEST(Polygon3D, ReadsItsWkt) {
  PrecisionGuard guard(3);
  EXPECT_EQ(Polygon3D::FromWkt("polygon ((0 0 0, 1 0 0, 1 1 0, 0 1 0))"),
            Polygon3D::Make(kUnitSquare));
  std::ostringstream os;
  os << Polygon3D::Make(kUnitSquare);
  EXPECT_EQ(os.str(), "POLYGON ((0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 0 0))");
  ExpectRejected("POLYGON ((0 0, 1 0, 1 1))", "numbers");
  ExpectRejected("POLYGON (0 0 0, 1 0 0, 1 1 0)", "no rings");
  ExpectRejected("POLYGON ((0 0 0, 1 0 0, 1 1 0)", "brakets (ring close)");
  ExpectRejected("POLYGON EMPTY", "brakets");
  ExpectRejected("LINESTRING ((0 0 0, 1 0 0, 1 1 0))", "geometry name");
  ExpectRejected("POLYGON ((0 0 0, 1 0 0, 1 1 0", "brakets (outer close)");
  ExpectRejected("POLYGON ((0 0 0, 0 1 0, 1 1 0))",
                 "cannot create polygon with points in anti clock-wise order");
}

class Polygon3DFiles : public testing::TempDir {};

TEST_F(Polygon3DFiles, RoundTripAndBadPaths) {
  PrecisionGuard guard(3);
  const Polygon3D p = Polygon3D::Make(kSquare4, {kHole});
  p.ToFile(path("p.wkt"));
  EXPECT_EQ(Polygon3D::FromFile(path("p.wkt")), p);
  testing::ExpectBadPath(p, path("none/p.wkt"));
}

}  // namespace
}  // namespace kelvra
