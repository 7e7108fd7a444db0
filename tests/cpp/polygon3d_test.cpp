#include "kelvra/polygon3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "digitised_rings_test_support.h"
#include "kelvra/bbox3d.h"
#include "kelvra/line_segment2d.h"
#include "linear3d_test_support.h"
#include "map_centroid3d_test_support.h"
#include "map_rings_test_support.h"
#include "shape_wkt.h"
#include "test_support.h"
#include "tilted_polygons_test_support.h"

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
Point3D Moved(const Point3D& p, double angle = 0.7) {
  const Vector3D k = Vector3D(1, 2, 3).Normalize();
  const Vector3D v = p.ToVector();
  const Vector3D r =
      v * std::cos(angle) + k.Cross(v) * std::sin(angle) + k * (k.Dot(v) * (1 - std::cos(angle)));
  return Point3D(r) + Vector3D(5, -2, 3);
}

Ring Moved(const Ring& ring, double angle = 0.7) {
  Ring out;
  for (const Point3D& p : ring) out.push_back(Moved(p, angle));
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

// Heights above the plane fitted to the ring decide, at every size and
// precision: a corner or a hole half a tolerance off it passes, one ten and
// a half tolerances off is refused.
TEST(Polygon3D, MakeMeasuresHeightsAboveThePlaneAtEverySize) {
  for (const int precision : {3, 9}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    for (const double side : {1.0, 10.0, 1000.0}) {
      SCOPED_TRACE(::testing::Message() << "precision " << precision << ", side " << side);
      const auto square = [&](double lift) {
        return Moved(Ring{{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, lift}});
      };
      const auto hole = [&](double lift) {
        const double a = side / 4, b = 3 * side / 4;
        return Moved(Ring{{a, a, lift}, {a, b, lift}, {b, b, lift}, {b, a, lift}});
      };
      EXPECT_EQ(error_of([&] { Polygon3D::Make(square(0.5 * eps)); }), "no exception");
      EXPECT_EQ(error_of([&] { Polygon3D::Make(square(10.5 * eps)); }),
                "cannot create polygon with non-coplanar points");
      EXPECT_EQ(error_of([&] { Polygon3D::Make(square(0), {hole(0.5 * eps)}); }), "no exception");
      EXPECT_EQ(error_of([&] { Polygon3D::Make(square(0), {hole(10.5 * eps)}); }),
                "cannot create polygon holes that are not on the same plane as the outer loop");
    }
  }
}

// Holes may lie outside the outer ring. Beyond a narrow ring the rounding of
// its vertices tilts the ring's own plane far off at the hole; the hole is
// then measured with the ring against the plane fitted to both.
TEST(Polygon3D, HolesBeyondANarrowRingReadBack) {
  PrecisionGuard guard(3);
  const Ring outer{{0, 0, 0}, {2, 0, 0}, {2, 0.1, 0}, {0, 0.1, 0}};
  const Ring hole{{0.5, 5, 0}, {0.5, 6, 0}, {1.5, 6, 0}, {1.5, 5, 0}};
  for (int turn = 0; turn < 40; ++turn) {
    const double angle = 0.1 + 0.15 * turn;
    const Polygon3D p = Polygon3D::Make(Moved(outer, angle), {Moved(hole, angle)});
    SCOPED_TRACE(p.ToWkt());
    EXPECT_EQ(Polygon3D::FromWkt(p.ToWkt()), p);
  }
  const Ring lifted{{0.5, 5, 0.05}, {0.5, 6, 0.05}, {1.5, 6, 0.05}, {1.5, 5, 0.05}};
  EXPECT_EQ(error_of([&] { Polygon3D::Make(Moved(outer), {Moved(lifted)}); }),
            "cannot create polygon holes that are not on the same plane as the outer loop");
}

// The plane x = 0.99 y has its normal near the tie of x and y, and the rings
// run counter-clockwise (the hole clockwise) seen from +x, their dominant
// axis. The first three vertices of each lie 0.02 apart, the second 0.0004
// off the plane: their normal tips to y, from whose positive end the rings
// turn the other way. Make orients them by the whole ring's normal.
TEST(Polygon3D, RingsTurnAsSeenFromTheWholeRingsAxis) {
  PrecisionGuard guard(3);
  const Ring outer{{0, 0, 0},       {0.02008, 0.01972, 0.01}, {0, 0, 0.02},
                   {-9.9, -10, 10}, {-9.9, -10, -10},         {9.9, 10, -10}};
  const Ring hole{{-4.95, -5, -5},    {-4.929916, -4.980281, -4.99},
                  {-4.95, -5, -4.98}, {-4.95, -5, -2},
                  {-2.97, -3, -2},    {-2.97, -3, -5}};
  EXPECT_FALSE(are_ccw(outer));
  EXPECT_FALSE(are_cw(hole));
  EXPECT_GT(Polygon3D::Make(outer, {hole}).Area(), 250);
  EXPECT_EQ(error_of([&] { Polygon3D::Make(Ring(outer.rbegin(), outer.rend())); }),
            "cannot create polygon with points in anti clock-wise order");
  EXPECT_EQ(error_of([&] { Polygon3D::Make(outer, {Ring(hole.rbegin(), hole.rend())}); }),
            "cannot create polygon holes in anti-clock-wise order");
}

// Text rounds every coordinate by up to half a tolerance, and at precision 9
// the doubles of coordinates near 1,000 carry errors of their own: neither
// may make a written polygon unreadable, however large or tilted.
TEST(Polygon3D, WrittenPolygonsReadBack) {
  for (const int precision : {3, 6, 9}) {
    PrecisionGuard guard(precision);
    for (const auto& polygons :
         {testing::TiltedPolygons(precision, 150), testing::NearTiePolygons(10 + precision, 150)}) {
      for (const Polygon3D& p : polygons) {
        const std::string text = p.ToWkt();
        SCOPED_TRACE(text);
        const Polygon3D back = Polygon3D::FromWkt(text);
        EXPECT_EQ(back, p);
        EXPECT_EQ(back.ToWkt(), text);
      }
    }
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

// A query's answer, or its error, as text (doubles to the last bit).
template <class Query>
std::string outcome(Query&& query) {
  try {
    std::ostringstream os;
    os.precision(17);
    os << std::boolalpha << query();
    return os.str();
  } catch (const std::exception& e) {
    return std::string("error: ") + e.what();
  }
}

// Area, and Contains and IsOnBoundary of points on, in and around the
// polygon (some a fraction of a tolerance off a vertex), one answer a line.
std::vector<std::string> answers(const Polygon3D& p) {
  std::vector<std::string> out{outcome([&] { return p.Area(); })};
  const Plane plane = p.GetPlane();
  for (std::size_t i = 0; i < p.Size(); ++i) {
    const Point3D& v = p[static_cast<int>(i)];
    const Point3D& w = p[static_cast<int>((i + 1) % p.Size())];
    for (const Point3D& q : {v, v + (w - v) * 0.5, v + (w - v) * 0.5 + plane.normal() * 0.01,
                             v + (v - w) * 0.0004, v + (w - v) * 0.3 + plane.axis_v() * 0.3}) {
      out.push_back(outcome([&] { return p.Contains(q); }));
      out.push_back(outcome([&] { return p.IsOnBoundary(q); }));
    }
  }
  return out;
}

// The rings of the polygon's text: the vertices of a polygon read back.
std::vector<Ring> RingsOf(const Polygon3D& p) {
  return shape_twins::read_rings<Point3D>(p.ToWkt());
}

// `back` is `written` read back from its text. Every vertex of every ring of
// `back` and the middle of every edge are on its boundary, and contained;
// points 20 tolerances off the written plane at the vertices are neither.
// Points of the written plane away from the edges (more than 20 tolerances
// and a thousandth of the size) are answered as `written` answers them, and
// 20 tolerances off the plane they are outside.
void ExpectOwnPointsAnswered(const Polygon3D& written, const Polygon3D& back,
                             std::mt19937_64& random) {
  const double eps = DOUBLE_EPSILON;
  const Plane plane = written.GetPlane();
  const Vector3D off = plane.normal() * (20 * eps);
  std::vector<LineSegment2D> edges;
  double low_u = 1e300, low_v = 1e300, high_u = -1e300, high_v = -1e300;
  for (const Ring& ring : RingsOf(written)) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const Point3D& v = ring[i];
      const Point3D& w = ring[(i + 1) % ring.size()];
      const Point3D middle = v + (w - v) * 0.5;
      EXPECT_TRUE(back.Contains(v) && back.IsOnBoundary(v)) << v;
      EXPECT_TRUE(back.Contains(middle) && back.IsOnBoundary(middle)) << middle;
      for (const Point3D& far : {v + off, v - off}) {
        EXPECT_FALSE(back.Contains(far) || back.IsOnBoundary(far)) << far;
      }
      const Point2D a = plane.ProjectInto(v);
      if (!a.AlmostEquals(plane.ProjectInto(w), eps)) {
        edges.push_back(LineSegment2D::Make(a, plane.ProjectInto(w)));
      }
      low_u = std::min(low_u, a.x());
      low_v = std::min(low_v, a.y());
      high_u = std::max(high_u, a.x());
      high_v = std::max(high_v, a.y());
    }
  }
  const double size = std::max(high_u - low_u, high_v - low_v);
  const double margin = std::max(20 * eps, 1e-3 * size);
  std::uniform_real_distribution<double> unit(-0.1, 1.1);
  for (int trial = 0; trial < 20; ++trial) {
    const Point2D uv(low_u + unit(random) * (high_u - low_u),
                     low_v + unit(random) * (high_v - low_v));
    if (std::any_of(edges.begin(), edges.end(),
                    [&](const LineSegment2D& e) { return e.DistanceTo(uv) < margin; })) {
      continue;
    }
    const Point3D q = plane.Evaluate(uv);
    EXPECT_EQ(back.Contains(q), written.Contains(q)) << q;
    EXPECT_FALSE(back.IsOnBoundary(q)) << q;
    for (const Point3D& far : {q + off, q - off}) EXPECT_FALSE(back.Contains(far)) << far;
  }
}

// What Make accepted answers soundly; each row gives a query's outcome, as
// text, and what it was before in its comment.
TEST(Polygon3D, WhatMakeAcceptedAnswersSoundly) {
  const auto text = [](bool a, bool b) {
    return std::string(a ? "true" : "false") + (b ? " true" : " false");
  };
  const struct {
    const char* name;
    int precision;
    std::function<std::string()> outcome;
    const char* expected;
  } cases[] = {
      // false false: the plane of the first three vertices, 0.05 apart, tilts
      // with their rounding and misses the last vertex by three tolerances.
      {"a vertex of a polygon read back", 3,
       [&] {
         const Polygon3D p =
             Polygon3D::FromWkt("POLYGON ((0 0 0, 0.05 0 0, 0.05 0.05 0.006, 0 1 0.123, 0 0 0))");
         const Point3D v(0, 1, 0.123);
         return text(p.Contains(v), p.IsOnBoundary(v));
       },
       "true true"},
      {"20 tolerances off that vertex", 3,
       [&] {
         const Polygon3D p =
             Polygon3D::FromWkt("POLYGON ((0 0 0, 0.05 0 0, 0.05 0.05 0.006, 0 1 0.123, 0 0 0))");
         const Point3D v = Point3D(0, 1, 0.123) + Vector3D(0, -0.123, 1).Normalize() * 0.02;
         return text(p.Contains(v), p.IsOnBoundary(v));
       },
       "false false"},
      // VECTOR (nan nan nan), area nan, and nothing contained: remove_collinear
      // kept (0 0 0), (0 0 1), (0 0 1.8) first. The cleaning keeps every
      // vertex: (0.0011 0 1.5) makes a cross product within the tolerance with
      // its neighbours, but lies 1.1 tolerances off their line. The area is
      // that of the ring as given.
      {"three collinear first vertices", 3,
       [&] {
         const Polygon3D p = Polygon3D::Make(
             {{0, 0, 0}, {0, 0, 1}, {0.0011, 0, 1.5}, {0, 0, 1.8}, {1, 0, 1.8}, {1, 0, 0}});
         std::ostringstream os;
         os << p.GetPlane().normal() << ", area " << p.Area() << ", "
            << text(p.Contains({0.5, 0, 0.5}), p.IsOnBoundary({0.5, 0, 1.8}));
         return os.str();
       },
       "VECTOR (0 1 0), area 1.79956, true true"},
      // failed to parse WKT: the rounded normal tips from z to x, whose end
      // sees the square run clockwise.
      {"a square whose normal's components tie", 3,
       [] {
         const std::string wkt =
             "POLYGON ((-0.816 -0.299 -1.116, -0.816 1.116 0.298, 0.816 0.299 1.116, "
             "0.816 -1.116 -0.298, -0.816 -0.299 -1.116))";
         return Polygon3D::FromWkt(wkt).ToWkt() == wkt ? "reads back" : "another polygon";
       },
       "reads back"},
      // false: the fit about the points' average carried its rounding, 3.7
      // tolerances at 3e7.
      {"six points at z = 30000001", 9,
       [] {
         const double z = 30000001;
         return std::string(
             are_coplanar({{0, 0, z}, {1, 0, z}, {1, 1, z}, {0.5, 2, z}, {0, 1, z}, {-1, 0.5, z}})
                 ? "coplanar"
                 : "not coplanar");
       },
       "coplanar"},
      // cannot create polygon with non-coplanar points.
      {"a world plane at z = 6.8e9", 7,
       [] {
         const std::string wkt =
             "POLYGON ((0 0 6800000000.5, 3 0 6800000000.5, 10 10 6800000000.5, 0 10 6800000000.5, "
             "-1 5 6800000000.5, 0 0 6800000000.5))";
         return Polygon3D::FromWkt(wkt).ToWkt() == wkt ? "reads back" : "another polygon";
       },
       "reads back"},
      // zero length axis u: the hull started with the two points 0.0005
      // apart. Make now drops the last, a repeat of the first.
      {"the hull of a ring Make accepted", 3,
       [] {
         Polygon3D p = Polygon3D::Make(
             {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {-0.0004, 0.0003, 0}});
         const Polygon3D hull = p.ConvexHull();
         std::ostringstream os;
         os << hull.Size() << " vertices, normal z " << hull.GetPlane().normal().z() << ", area "
            << hull.Area();
         return os.str();
       },
       "4 vertices, normal z 1, area 100"},
      // cannot create polygon with less than 3 unique points: the flattened
      // rings were cleaned again in the plane, where the last vertex, within
      // the tolerance of the second, made the third a tip. The ring runs out
      // and back along its own edges, so it holds nothing but its boundary.
      {"a ring that comes back within the tolerance of a vertex", 2,
       [&] {
         const Polygon3D p = Polygon3D::Make(
             {{-30, 0, 27}, {64, -0.003, -68}, {-82.5, 0, -10.5}, {63.9996, 0, -67.9998}});
         return text(p.Contains({-35, 0, 0}), p.IsOnBoundary({-35, 0, 0})) + ", " +
                text(p.Contains({-30, 0, 27}), p.IsOnBoundary({-30, 0, 27}));
       },
       "false false, true true"},
      {"two pins out and back from one point", 2,
       [&] {
         const Polygon3D p =
             Polygon3D::Make({{99.997, 0, 0.003}, {0, 0, 100}, {100, 0.005, 0}, {100, 0, -100}});
         return text(p.Contains({50, 0, 0}), p.Contains({50, 0, 50}));
       },
       "false true"},
  };
  for (const auto& c : cases) {
    PrecisionGuard guard(c.precision);
    EXPECT_EQ(error_of([&] { EXPECT_EQ(c.outcome(), c.expected) << c.name; }), "no exception")
        << c.name;
  }
}

// Read back from text, and made from the rounded coordinates, polygons in
// tilted planes and in planes near a tie of axes answer for their own points
// as the written polygon does, and have a hull. With the plane of the first
// three vertices, which tilts with their rounding, most refused some of their
// own vertices, and some took in points 20 tolerances off.
TEST(Polygon3D, PolygonsReadBackAnswerForTheirOwnPoints) {
  std::mt19937_64 random(17);
  for (const int precision : {3, 6, 9}) {
    PrecisionGuard guard(precision);
    for (const auto& polygons : {testing::TiltedPolygons(40 + precision, 60),
                                 testing::NearTiePolygons(50 + precision, 60)}) {
      for (const Polygon3D& written : polygons) {
        SCOPED_TRACE(::testing::Message() << "precision " << precision << ": " << written.ToWkt());
        const Polygon3D back = Polygon3D::FromWkt(written.ToWkt());
        ExpectOwnPointsAnswered(written, back, random);
        const std::vector<Ring> rings = RingsOf(written);
        const Polygon3D made = Polygon3D::Make(rings[0], {rings.begin() + 1, rings.end()});
        EXPECT_EQ(answers(made), answers(back));
        EXPECT_EQ(error_of([&] { Polygon3D(back).ConvexHull(); }), "no exception");
      }
    }
  }
}

struct Rings {
  Ring outer;
  std::vector<Ring> holes;
};

// Rings that Make keeps as they are, so that an unchecked polygon with the
// same fields is the same polygon without measures. The bump is a vertex that
// remove_collinear keeps at precision 3 and drops at precision 1 (where the
// area changes); the nudged corner lies beyond the box that precision 3 gives
// and within the one that precision 6 gives.
const Rings kMeasured[] = {
    {kSquare4, {kHole}},
    {kL, {}},
    {Moved(kSquare4), {Moved(kHole)}},
    {Moved(kL), {Moved({{0.25, 0.25, 0}, {0.25, 0.75, 0}, {0.75, 0.75, 0}, {0.75, 0.25, 0}})}},
    {{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 4.02, 0}, {0, 4, 0}}, {}},
    {{{0, 0, 0}, {1, 0, 0}, {1.0005, 1, 0}, {0, 1, 0}}, {}},
};

Polygon3D unmeasured(const Polygon3D& p, const Rings& rings) {
  return Polygon3D(rings.outer, p.GetPlane(), p.Perimeter(), rings.holes);
}

// What Make measured serves only its precision: at any other the queries
// answer, errors included, as a polygon that keeps no measures.
TEST(Polygon3D, QueriesAtAnotherPrecisionAnswerAsWithoutMeasures) {
  for (const int made_at : {3, 6}) {
    for (const Rings& rings : kMeasured) {
      PrecisionGuard guard(made_at);
      const Polygon3D p = Polygon3D::Make(rings.outer, rings.holes);
      SCOPED_TRACE(p.ToWkt());
      ASSERT_EQ(p.Size(), rings.outer.size());
      const Polygon3D twin = unmeasured(p, rings);
      for (const int precision : {made_at, 1, 3, 6, 9}) {
        SCOPED_TRACE(precision);
        DECIMAL_PRECISION = precision;
        EXPECT_EQ(answers(p), answers(twin));
        EXPECT_EQ(answers(Polygon3D(p)), answers(twin));
      }
    }
  }
  PrecisionGuard guard(3);
  const Polygon3D bump = Polygon3D::Make(kMeasured[4].outer);
  EXPECT_DOUBLE_EQ(bump.Area(), 16.04);
  DECIMAL_PRECISION = 1;
  EXPECT_DOUBLE_EQ(bump.Area(), 16);
  DECIMAL_PRECISION = 6;
  EXPECT_TRUE(Polygon3D::Make(kMeasured[5].outer).Contains({1.0004, 1, 0}));
  // The band in which Make accepted a last vertex three tolerances off the
  // plane of the first three serves Make's precision alone, copies included.
  // (Make's plane is the one fitted to the ring, which holds that vertex; a
  // polygon built with the plane of the first three does not.)
  DECIMAL_PRECISION = 3;
  const Ring tilted{{0, 0, 0}, {0.05, 0, 0}, {0.05, 0.05, 0.006}, {0, 1, 0.123}};
  const Polygon3D banded = Polygon3D::Make(tilted);
  const Polygon3D first_three(tilted, Plane::From3Points(tilted[0], tilted[1], tilted[2]),
                              banded.Perimeter());
  EXPECT_TRUE(Polygon3D(banded).Contains(tilted[3]) && banded.IsOnBoundary(tilted[3]));
  EXPECT_FALSE(first_three.Contains(tilted[3]) || first_three.IsOnBoundary(tilted[3]));
  const Polygon3D twin = unmeasured(banded, {tilted, {}});
  for (const int precision : {1, 6, 9}) {
    DECIMAL_PRECISION = precision;
    EXPECT_EQ(answers(banded), answers(twin)) << precision;
  }
}

// An edge of the flattened rings holds points within eps of it and of its
// vertices on each axis, beyond the box that measures eps as a distance: the
// polygon contains them, in a world plane and in a tilted one, with the
// measures of Make's precision and without them. Beside an edge shorter
// than 1 the tolerance is a distance, not eps over its length.
TEST(Polygon3D, ContainsWhatItsBoundaryHolds) {
  const Ring triangle{{0, 0, 0}, {0.5, 0, 0}, {0.25, 0.5, 0}};
  struct Case {
    Point3D p;
    bool on_boundary;
  } cases[] = {
      {{0.25, -0.0009, 0}, true},         // 0.0009 from the edge 0.5 long
      {{0.25, -0.0015, 0}, false},        // cross product 0.00075, 0.0015 off
      {{0.5009, -0.0009, 0.0004}, true},  // equal to a vertex within eps
      {{0.25, -0.0015, 0.002}, false},    // off the plane
      {{3, 3, 0}, false},
  };
  for (const bool tilted : {false, true}) {
    PrecisionGuard guard(3);
    const Polygon3D p = Polygon3D::Make(tilted ? Moved(triangle) : triangle);
    const Polygon3D twin = unmeasured(p, {tilted ? Moved(triangle) : triangle, {}});
    for (const Case& c : cases) {
      const Point3D q = tilted ? Moved(c.p) : c.p;
      SCOPED_TRACE(q.ToWkt());
      EXPECT_EQ(p.IsOnBoundary(q), c.on_boundary);
      EXPECT_EQ(p.Contains(q), c.on_boundary);
      EXPECT_EQ(twin.Contains(q), c.on_boundary);
    }
  }
}

// The nudged corner at (1.0005, 1, 0) is inside the box only from precision
// 6 on; the polygon is made at 3.
TEST(Polygon3D, MeasuresServeTheirPrecisionOnEveryThread) {
  PrecisionGuard guard(3);
  for (const Rings& rings : {kMeasured[3], kMeasured[5]}) {
    const Polygon3D p = Polygon3D::Make(rings.outer, rings.holes);
    const Polygon3D twin = unmeasured(p, rings);
    for (const int precision : {3, 6}) {
      std::vector<std::string> measured, expected;
      std::thread([&] {
        DECIMAL_PRECISION = precision;
        measured = answers(p);
        measured.push_back(outcome([&] { return p.Contains({1.0004, 1, 0}); }));
        expected = answers(twin);
        expected.push_back(outcome([&] { return twin.Contains({1.0004, 1, 0}); }));
      }).join();
      EXPECT_EQ(measured, expected) << precision;
    }
    EXPECT_EQ(answers(p), answers(twin));
  }
}

// The vertices move out with the measures; the moved-from polygon answers as
// one without vertices.
TEST(Polygon3D, MovedFromPolygonAnswersAsAnEmptyOne) {
  PrecisionGuard guard(3);
  Polygon3D p = Polygon3D::Make(kSquare4, {kHole});
  const Polygon3D copy = p;
  Polygon3D moved = std::move(p);
  Polygon3D assigned = Polygon3D::Make(kUnitSquare);
  assigned = std::move(moved);
  const Polygon3D empty({}, copy.GetPlane(), copy.Perimeter());
  for (const Polygon3D* from : {&p, &moved}) {
    EXPECT_EQ(from->Size(), 0u);
    EXPECT_EQ(answers(*from), answers(empty));
    EXPECT_EQ(outcome([&] {
                return from->Contains({1, 1, 0});
              }),
              "error: cannot make bounding box of empty polygon");
  }
  for (const Polygon3D* kept : {&copy, static_cast<const Polygon3D*>(&assigned)}) {
    EXPECT_DOUBLE_EQ(kept->Area(), 12);
    EXPECT_TRUE(kept->Contains({0.5, 0.5, 0}));
    EXPECT_FALSE(kept->Contains({2, 2, 0}));
    EXPECT_TRUE(kept->IsOnBoundary({1, 2, 0}));
  }
}

// The plane x = y faces +x and -y alike. The hole runs clockwise seen from
// +y, the world plane of its own first three vertices (tipped towards y by
// its first vertex, which lies a fraction of a tolerance off the plane), but
// counter-clockwise seen from +x, the side the polygon's plane faces: it runs
// the outer ring's way, would count as area and would make every point test
// throw. Make refuses it; listed the other way it is a hole.
TEST(Polygon3D, HoleRunningTheOuterRingsWayIsRefused) {
  PrecisionGuard guard(3);
  const Ring outer{{0, 0, 0}, {4, 4, 0}, {4, 4, 4}, {0, 0, 4}};
  const Ring hole{{1, 1.0004, 1}, {1.1, 1.1, 1}, {1.1, 1.1, 1.1}, {1, 1, 1.1}};
  EXPECT_TRUE(are_cw(hole));
  EXPECT_EQ(error_of([&] { Polygon3D::Make(outer, {hole}); }),
            "cannot create polygon holes in anti-clock-wise order");
  const Polygon3D p = Polygon3D::Make(outer, {Ring(hole.rbegin(), hole.rend())});
  EXPECT_NEAR(p.Area(), 4 * std::sqrt(32.0) - 0.1 * std::sqrt(0.02), 1e-4);
  EXPECT_TRUE(p.Contains({2, 2, 2}));
  EXPECT_FALSE(p.Contains({1.05, 1.05, 1.05}));
  EXPECT_TRUE(p.IsOnBoundary({1.05, 1.05, 1}));
}

// Each ring's centroid is found as an offset from the outer ring's first
// vertex, its dropped coordinate included, and the offsets are weighted.
TEST(Polygon3D, CentroidRightAtMapCoordinatesInEveryWorldPlane) {
  PrecisionGuard guard(3);
  for (const testing::MapOffset& o : testing::kMapOffsets) {
    const double height = 0.5 * o.dy + 0.75;
    for (const testing::WorldPlane& w : testing::WorldPlanes()) {
      SCOPED_TRACE(std::string(w.name) + " at " + std::to_string(o.dy));
      const Ring quad = testing::MovedRing(testing::kMapQuad, o, w.dropped, height);
      const Ring hole = testing::MovedRing(testing::kMapHole, o, w.dropped, height);
      const std::pair<Polygon3D, std::pair<double, double>> cases[] = {
          {Polygon3D::Make(quad), o.quad}, {Polygon3D::Make(quad, {hole}), o.holed}};
      for (const auto& [polygon, exact] : cases) {
        const auto [kept, dropped] = testing::WorldPlaneParts(w.dropped, polygon.Centroid());
        testing::ExpectMapCentroid(kept.first, kept.second, exact, o);
        EXPECT_EQ(dropped, height);
      }
    }
  }
}

// Tilted rings as a user writes them, measured in their own plane. The exact
// areas are half the lengths of the rings' vector areas, in rational
// arithmetic on the doubles.
TEST(Polygon3D, TiltedRingsMeasureInTheirOwnPlane) {
  PrecisionGuard guard(3);
  // The first three vertices lie nearly on a line, and the rounding tilts
  // their plane: the area was 651,345.09 started at vertex 0 and 652,512.14
  // at vertex 3, and the centroid (z -164.536) lay outside the polygon.
  const Ring a{
      {0, 0, 0}, {5, 0, 2.565}, {54, 1, 27.185}, {1000, 1000, -9.084}, {0, 1000, -522.184}};
  for (std::size_t start = 0; start < a.size(); ++start) {
    SCOPED_TRACE(start);
    Ring ring(a.begin() + static_cast<long>(start), a.end());
    ring.insert(ring.end(), a.begin(), a.begin() + static_cast<long>(start));
    const Polygon3D p = Polygon3D::Make(ring);
    EXPECT_NEAR(p.Area(), 652512.1361048099, 5e-10);
    const Point3D c = p.Centroid();
    EXPECT_TRUE(p.Contains(c)) << c;
    EXPECT_NEAR(c.z(), -167.8716, 1e-4);
  }
  // The ring (x, y, 0.3 x + 0.4699 y) read back from its own text: the area
  // was 4.53499 (16 tolerances low) and the centroid lay outside.
  const Polygon3D b =
      Polygon3D::FromWkt("POLYGON ((0 0 0, 1 0 0.3, 2 0.05 0.623, 2 2 1.54, 0 2 0.94, 0 0 0))");
  EXPECT_NEAR(b.Area(), 4.551129667456202, 4e-15);
  EXPECT_TRUE(b.Contains(b.Centroid())) << b.Centroid();
  // The hole's area in the polygon's plane passes Make; its shadow on the XY
  // plane does not, and the centroid threw "centroid of a set of points with
  // zero area (XY projection)".
  DECIMAL_PRECISION = 2;
  const Polygon3D c = Polygon3D::Make(
      {{0, 0, 0}, {2, 0, 1.2}, {2, 2, 1.2}, {0, 2, 0}},
      {{{0.5, 0.5, 0.3}, {0.5, 0.605, 0.3}, {0.59, 0.605, 0.35}, {0.59, 0.5, 0.35}}});
  EXPECT_EQ(error_of([&] { c.Centroid(); }), "no exception");
  EXPECT_TRUE(c.Contains(c.Centroid())) << c.Centroid();
  ExpectPoint(c.Centroid(), {1.0010563, 1.0010389, 0.6006384}, 1e-3);
  // Made, the last vertex three tolerances off the plane of the first three
  // widens the band, and the centroid lies in the band; unchecked with that
  // plane, the same rings put it in the stored plane, within which that
  // polygon takes points.
  DECIMAL_PRECISION = 3;
  const Ring tilted{{0, 0, 0}, {0.05, 0, 0}, {0.05, 0.05, 0.006}, {0, 1, 0.123}};
  const Polygon3D banded = Polygon3D::Make(tilted);
  const Polygon3D twin(tilted, Plane::From3Points(tilted[0], tilted[1], tilted[2]),
                       banded.Perimeter());
  EXPECT_TRUE(banded.Contains(banded.Centroid())) << banded.Centroid();
  EXPECT_NEAR(twin.GetPlane().DistanceTo(twin.Centroid()), 0, 1e-15);
  EXPECT_TRUE(twin.Contains(twin.Centroid()));
  EXPECT_EQ(banded.Area(), twin.Area());
}

// Read back from text, polygons in tilted planes and near a tie of axes
// measure the same area whichever vertex the outer ring starts at, and never
// refuse their centroid; a convex one contains it. With the plane of the
// first three vertices the area changed with the start vertex at first order
// in the tilt that rounding gives that plane, and about half of the convex
// polygons read back did not contain their centroid.
TEST(Polygon3D, ReadBackPolygonsMeasureInTheirOwnPlane) {
  for (const int precision : {3, 6, 9}) {
    PrecisionGuard guard(precision);
    int convex = 0;
    for (const auto& polygons : {testing::TiltedPolygons(70 + precision, 60),
                                 testing::NearTiePolygons(80 + precision, 60)}) {
      for (std::size_t k = 0; k < polygons.size(); ++k) {
        const Polygon3D back = Polygon3D::FromWkt(polygons[k].ToWkt());
        SCOPED_TRACE(::testing::Message() << "precision " << precision << ": " << back.ToWkt());
        const std::vector<Ring> rings = RingsOf(back);
        const std::vector<Ring> holes(rings.begin() + 1, rings.end());
        const Ring& outer = rings[0];
        double size = 0;
        for (const Point3D& p : outer) {
          size = std::max({size, (p - outer[0]).Length()});
        }
        const double area = back.Area();
        EXPECT_GT(area, 0);
        const Point3D centre = back.Centroid();
        for (const std::size_t start : {std::size_t{1}, outer.size() / 2, outer.size() - 1}) {
          Ring ring(outer.begin() + static_cast<long>(start), outer.end());
          ring.insert(ring.end(), outer.begin(), outer.begin() + static_cast<long>(start));
          const Polygon3D again = Polygon3D::Make(ring, holes);
          EXPECT_NEAR(again.Area(), area,
                      16 * std::numeric_limits<double>::epsilon() * size * size);
          EXPECT_LE((again.Centroid() - centre).Length(), DOUBLE_EPSILON);
        }
        // Every sixth is convex and has no hole.
        if (k % 6 == 0) {
          ++convex;
          EXPECT_TRUE(back.Contains(centre)) << centre;
        }
      }
    }
    EXPECT_EQ(convex, 20);
  }
}

// Rings in a world plane are measured as their 2D shadow is, bit for bit,
// with and without a hole; the dropped coordinate is the plane's.
TEST(Polygon3D, WorldPlaneRingsMeasureAsIn2D) {
  PrecisionGuard guard(3);
  int measured = 0;
  for (std::vector<Point2D> flat : testing::MapRings(91, 120)) {
    if (flat.size() < 4) continue;
    if (error_of([&] { signed_area(flat); }) != "no exception") continue;
    if (are_cw(flat)) flat = {flat.rbegin(), flat.rend()};
    // The ring reversed and shrunk to 0.3 about a point a tenth of the way
    // along its first edge.
    const Point2D about = flat[0] + (flat[1] - flat[0]) * 0.1;
    std::vector<Point2D> hole;
    for (auto p = flat.rbegin(); p != flat.rend(); ++p) {
      const Point2D q = about + (*p - about) * 0.3;
      hole.emplace_back(round(q.x(), 3), round(q.y(), 3));
    }
    const double height = round(0.5 * flat[0].x() + 0.25, 3);
    for (const testing::WorldPlane& w : testing::WorldPlanes()) {
      const auto lifted = [&](const std::vector<Point2D>& ring) {
        Ring out;
        for (const Point2D& p : ring)
          out.push_back(testing::InWorldPlane(w.dropped, p.x(), p.y(), height));
        return out;
      };
      for (const bool holed : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << w.name << (holed ? " with a hole" : "") << ", first vertex " << flat[0]);
        const std::vector<std::vector<Point2D>> holes2 =
            holed ? std::vector<std::vector<Point2D>>{hole} : std::vector<std::vector<Point2D>>{};
        const std::vector<Ring> holes3 =
            holed ? std::vector<Ring>{lifted(hole)} : std::vector<Ring>{};
        // Either both factories take the rings or both refuse them (in words
        // of their own).
        const bool made = error_of([&] { Polygon2D::Make(flat, holes2); }) == "no exception";
        ASSERT_EQ(made, error_of([&] { Polygon3D::Make(lifted(flat), holes3); }) == "no exception");
        if (!made) continue;
        const Polygon2D p2 = Polygon2D::Make(flat, holes2);
        const Polygon3D p3 = Polygon3D::Make(lifted(flat), holes3);
        // The 3D centroid measures a ring once cleaned of collinear points,
        // and three points by their average.
        const std::vector<Ring> rings = RingsOf(p3);
        if (!std::all_of(rings.begin(), rings.end(), [](const Ring& r) {
              return r.size() > 3 && remove_collinear(r).size() == r.size();
            })) {
          continue;
        }
        ++measured;
        EXPECT_EQ(p3.Area(), p2.Area());
        const std::string centred = error_of([&] { p2.Centroid(); });
        ASSERT_EQ(centred, error_of([&] { p3.Centroid(); }));
        if (centred != "no exception") continue;
        const auto [kept, dropped] = testing::WorldPlaneParts(w.dropped, p3.Centroid());
        EXPECT_EQ(kept.first, p2.Centroid().x());
        EXPECT_EQ(kept.second, p2.Centroid().y());
        EXPECT_EQ(dropped, height);
      }
    }
  }
  EXPECT_GT(measured, 300);
}

// Ring areas overflow near 1e154 and ring centroids times ring areas near
// 1e103, long before the polygon's centroid does. Built unchecked, in a plane
// that favours no world axis.
TEST(Polygon3D, HugeAreaAndCentroid) {
  PrecisionGuard guard(3);
  const Ring corner = {{0.5, 0.5, 0}, {0.5, 1.5, 0}, {1.5, 1.5, 0}, {1.5, 0.5, 0}};
  const Ring wide = {{0.1, 0.1, 0}, {0.1, 3.9, 0}, {3.9, 3.9, 0}, {3.9, 0.1, 0}};
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double scale;
    Ring hole;
    double area;  // in units of scale^2, or infinite
    Point3D centre;
  };
  const Case cases[] = {
      // Only the weighted sums of the ring centroids overflow.
      {"corner hole 1e103", 1e103, corner, 15, {31.0 / 15, 31.0 / 15, 0}},
      // The ring areas are beyond the range of double.
      {"corner hole 1e154", 1e154, corner, kInf, {31.0 / 15, 31.0 / 15, 0}},
      // Infinite rings with a finite total.
      {"wide hole 1e154", 1e154, wide, 1.56, {2, 2, 0}},
  };
  const auto scaled = [](const Ring& ring, double s) {
    Ring out;
    for (const Point3D& p : Moved(ring)) out.emplace_back(p.x() * s, p.y() * s, p.z() * s);
    return out;
  };
  const Ring square = Moved(kSquare4);
  const Plane plane = Plane::From3Points(square[0], square[1], square[2]);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double s = c.scale;
    const Polygon3D p(scaled(kSquare4, s), plane, 0, {scaled(c.hole, s)});
    if (std::isinf(c.area)) {
      EXPECT_EQ(p.Area(), kInf);
    } else {
      EXPECT_NEAR(p.Area() / (s * s), c.area, 1e-9);
    }
    const Point3D centre = p.Centroid();
    ExpectPoint({centre.x() / s, centre.y() / s, centre.z() / s}, Moved(c.centre), 1e-9);
  }
}

// A hole as large as the outer ring leaves no area: the centroid would
// divide by that zero.
TEST(Polygon3D, CentroidOfZeroAreaThrows) {
  PrecisionGuard guard(3);
  const Ring reversed{{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}};
  const Polygon3D p = Polygon3D::Make(kSquare4, {reversed});
  EXPECT_NEAR(p.Area(), 0, 1e-12);
  EXPECT_THROW(p.Centroid(), std::runtime_error);
  EXPECT_EQ(error_of([&] { p.Centroid(); }), "centroid of a polygon with zero area");
}

Ring OuterOf(const Polygon3D& p) {
  Ring ring;
  for (std::size_t i = 0; i < p.Size(); ++i) ring.push_back(p[static_cast<int>(i)]);
  return ring;
}

void ExpectRing(const Ring& got, const Ring& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectVector(got[i] - expected[i], {0, 0, 0});
  }
}

Ring Reversed(Ring ring) {
  std::reverse(ring.begin(), ring.end());
  return ring;
}

// As in 2D: a spike's tip goes, never the corner after it, so the polygon has
// the area and centroid of the ring as given (`outside` lies in the triangle
// that dropping the corner added or cut off). Flat and in a tilted plane, as
// an outer ring and, run the other way, as a hole, in both overloads.
TEST(Polygon3D, RingsKeepTheirShapePastASpike) {
  PrecisionGuard guard(3);
  struct Case {
    const char* what;
    Ring in;
    Ring kept;
    double area;
    Point3D inside;
    Point3D outside;
  };
  const Case cases[] = {
      {"a spike along an edge",
       {{0, 0, 0}, {4, 0, 0}, {6, 0, 0}, {5, 0, 0}, {5, 3, 0}, {0, 3, 0}},
       {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {0, 3, 0}},
       15,
       {2.5, 1.5, 0},
       {5.5, 1, 0}},
      {"an overrun past a corner and back",
       {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {5, 4, 0}, {5, 2, 0}, {0, 3, 0}},
       {{0, 0, 0}, {5, 0, 0}, {5, 2, 0}, {0, 3, 0}},
       12.5,
       {2.5, 1, 0},
       {4.5, 3.2, 0}},
      {"a pin",
       {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}},
       {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}},
       12,
       {3, 0.3, 0},
       {4.5, 1, 0}},
      {"a spike whose tip starts the ring",
       {{6, 0, 0}, {5, 0, 0}, {5, 3, 0}, {0, 3, 0}, {0, 0, 0}, {4, 0, 0}},
       {{5, 0, 0}, {5, 3, 0}, {0, 3, 0}, {0, 0, 0}, {4, 0, 0}},
       15,
       {2.5, 1.5, 0},
       {5.5, 0, 0}},
      {"a vertex of the way back near the spike's line",
       {{0, 0, 0}, {10.5, 0, 0}, {10.4, 0.0005, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
       100,
       {5, 5, 0},
       {10.2, 1, 0}},
      {"a companion of the tip, 1.5 tolerances from it",
       {{0, 0, 0}, {10, 0, 0}, {9.9985, 0.0002, 0}, {6, 0, 0}, {6, 3, 0}, {0, 3, 0}},
       {{0, 0, 0}, {6, 0, 0}, {6, 3, 0}, {0, 3, 0}},
       18,
       {3, 1.5, 0},
       {7, 0.5, 0}},
  };
  const Ring frame{{-10, -10, 0}, {20, -10, 0}, {20, 20, 0}, {-10, 20, 0}};
  for (const Case& c : cases) {
    for (const double angle : {0.0, 0.7}) {
      SCOPED_TRACE(std::string(c.what) + (angle == 0 ? ", flat" : ", tilted"));
      for (const bool with_holes : {false, true}) {
        const Ring in = Moved(c.in, angle);
        const Polygon3D p = with_holes ? Polygon3D::Make(in, {}) : Polygon3D::Make(in);
        ExpectRing(OuterOf(p), Moved(c.kept, angle));
        EXPECT_NEAR(p.Area(), c.area, 1e-9);
        std::vector<Point2D> flat;
        for (const Point3D& v : c.kept) flat.emplace_back(v.x(), v.y());
        const Point2D centre = Polygon2D::Make(flat).Centroid();
        ExpectVector(p.Centroid() - Moved({centre.x(), centre.y(), 0}, angle), {0, 0, 0});
        EXPECT_TRUE(p.Contains(Moved(c.inside, angle)));
        EXPECT_FALSE(p.Contains(Moved(c.outside, angle)));
        EXPECT_TRUE(p.IsSimple());
      }
      const Polygon3D holed = Polygon3D::Make(Moved(frame, angle), {Moved(Reversed(c.in), angle)});
      EXPECT_NEAR(holed.Area(), 900 - c.area, 1e-9);
      EXPECT_FALSE(holed.Contains(Moved(c.inside, angle)));
      EXPECT_TRUE(holed.Contains(Moved(c.outside, angle)));
    }
  }
  // The free function keeps its own rule: the point after the turn goes.
  const Ring back{{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {1, 1, 0}};
  ExpectRing(remove_collinear(back), {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
}

// As in 2D: near the tolerance the tip of a spike whose way back has a
// vertex close to its line goes too, flat and tilted. Left behind, the pass
// of remove_collinear in the vector area dropped the corner after it (area
// 10025, centroid (50.125 49.958 0)), and a clockwise ring was accepted whose
// point tests then raised.
TEST(Polygon3D, NoTipSurvivesNearTheTolerance) {
  PrecisionGuard guard(3);
  const Ring given{{0, 0, 0},   {100.5, 0, 0}, {100.4, 0.0005, 0},
                   {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
  for (const double angle : {0.0, 0.7}) {
    SCOPED_TRACE(angle == 0 ? "flat" : "tilted");
    for (const bool with_holes : {false, true}) {
      const Ring in = Moved(given, angle);
      const Polygon3D p = with_holes ? Polygon3D::Make(in, {}) : Polygon3D::Make(in);
      ExpectRing(OuterOf(p), Moved({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}}, angle));
      EXPECT_NEAR(p.Area(), 10000, 1e-8);
      ExpectVector(p.Centroid() - Moved({50, 50, 0}, angle), {0, 0, 0});
      for (const Point3D& v : OuterOf(p)) EXPECT_TRUE(p.Contains(v) && p.IsOnBoundary(v));
    }
  }
  const Ring clockwise{{0, 0, 0}, {1.5, 0, 0}, {1.4, 0.0015, 0},
                       {1, 0, 0}, {1, 2, 0},   {2.2, 1.8, 0}};
  for (const bool with_holes : {false, true}) {
    EXPECT_EQ(
        error_of([&] { with_holes ? Polygon3D::Make(clockwise, {}) : Polygon3D::Make(clockwise); }),
        "cannot create polygon with points in anti clock-wise order");
  }
  // In a world plane the ring keeps what Polygon2D keeps: its first vertex,
  // the tip of a spike across the join, 1.4 tolerances long, goes. With the
  // lengths rounded to the precision, which differ by one step or by none,
  // it stayed, and the ring crossed itself.
  const std::vector<Point2D> flat{{3.875, -0.125}, {3.8737383599088555, -0.12569241994395036},
                                  {2.875, 3.25},   {-0.75, 5.5},
                                  {-4.25, 1.5},    {-3.125, -1.25},
                                  {-0.5, -4.125},  {1.5, -2.125}};
  Ring at_5;
  for (const Point2D& q : flat) at_5.emplace_back(q.x(), q.y(), 5);
  const Polygon2D p2 = Polygon2D::Make(flat);
  const Polygon3D p3 = Polygon3D::Make(at_5);
  ASSERT_EQ(p3.Size(), p2.Size());
  EXPECT_EQ(p3.Size(), 7u);
  for (int i = 0; i < static_cast<int>(p2.Size()); ++i) {
    EXPECT_TRUE(p3[i] == Point3D(p2[i].x(), p2[i].y(), 5));
  }
  EXPECT_TRUE(p2.IsSimple());
  EXPECT_TRUE(p3.IsSimple());
}

// A ring given closed, or nearly so, or with a vertex repeated within the
// tolerance, is the ring without the repeat: in both overloads and in holes,
// flat and tilted. The repeat was an edge too short for a segment, and
// IsSimple, Contains and IsOnBoundary threw.
TEST(Polygon3D, RingsGivenClosedOrWithARepeat) {
  PrecisionGuard guard(3);
  const Ring repeats[] = {
      {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}},
      {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0.0004, -0.0003, 0}},
      {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {4.0004, 4.0003, 0}, {0, 4, 0}},
  };
  const Ring hole_repeats[] = {
      {{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}, {1, 1, 0}},
      {{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3.0005, 3.0005, 0}, {3, 1, 0}},
  };
  const auto expect_answers_as = [](const Polygon3D& p, const Polygon3D& clean, double angle) {
    EXPECT_TRUE(p == clean);
    EXPECT_EQ(p.Perimeter(), clean.Perimeter());
    EXPECT_EQ(p.Area(), clean.Area());
    for (const Point3D& q : {Point3D(2, 2, 0), Point3D(0.5, 0.5, 0), Point3D(4, 2, 0),
                             Point3D(1, 2, 0), Point3D(0, 0, 0), Point3D(5, 5, 0)}) {
      SCOPED_TRACE(q.ToWkt());
      EXPECT_EQ(p.Contains(Moved(q, angle)), clean.Contains(Moved(q, angle)));
      EXPECT_EQ(p.IsOnBoundary(Moved(q, angle)), clean.IsOnBoundary(Moved(q, angle)));
    }
    EXPECT_TRUE(p.IsSimple());
  };
  for (const double angle : {0.0, 0.7}) {
    const Polygon3D square = Polygon3D::Make(Moved(kSquare4, angle));
    const Polygon3D holed = Polygon3D::Make(Moved(kSquare4, angle), {Moved(kHole, angle)});
    EXPECT_TRUE(square.Contains(Moved({2, 2, 0}, angle)));
    for (const Ring& ring : repeats) {
      SCOPED_TRACE(Polygon3D(ring, Plane::XY(), 0).ToWkt());
      const Ring in = Moved(ring, angle);
      expect_answers_as(Polygon3D::Make(in), square, angle);
      expect_answers_as(Polygon3D::Make(in, {}), square, angle);
      expect_answers_as(Polygon3D::Make(in, {Moved(kHole, angle)}), holed, angle);
    }
    for (const Ring& hole : hole_repeats) {
      SCOPED_TRACE(Polygon3D(hole, Plane::XY(), 0).ToWkt());
      expect_answers_as(Polygon3D::Make(Moved(kSquare4, angle), {Moved(hole, angle)}), holed,
                        angle);
    }
  }
  // The triangle given closed: 3 vertices, and its text closes it once.
  const Polygon3D p = Polygon3D::Make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
  EXPECT_EQ(p.Size(), 3u);
  EXPECT_DOUBLE_EQ(p.Perimeter(), 3.414);
  EXPECT_EQ(p.ToWkt(), "POLYGON ((0 0 0, 1 0 0, 1 1 0, 0 0 0))");
  EXPECT_TRUE(p.IsSimple());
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
  // In the steep plane x + y + z = 0 the last edge is 0.0014 long on z
  // alone, the dropped axis: projected, its ends lie within the tolerance
  // (they threw "too close"), and count as one vertex.
  const Ring steep{{0, 0, 0}, {5, 0, -5}, {0, 5, -5}, {-0.0007, -0.0007, 0.0014}};
  EXPECT_TRUE(Polygon3D::Make(steep).IsSimple());
  EXPECT_TRUE(Polygon3D::Make(steep, {}).IsSimple());
  EXPECT_FALSE(Polygon3D::Make({{0, 0, 0},
                                {4, 0, -4},
                                {4, 4, -8},
                                {0, 4, -4},
                                {0, 2, -2},
                                {5, 2, -7},
                                {-0.0007, -0.0007, 0.0014}})
                   .IsSimple());
}

// At precision 0 and below the tolerance ties every component of the unit
// normal, and the dominant axis gave Z for every plane: Make accepted the
// vertical square, but IsSimple flattened it to a line and threw, and its hull
// was refused as "less than 3 unique points".
TEST(Polygon3D, VerticalRingsAtPrecisionZeroAndBelow) {
  for (const int precision : {0, -1}) {
    SCOPED_TRACE("precision " + std::to_string(precision));
    PrecisionGuard guard(precision);
    const double s = precision == 0 ? 10 : 1000;  // edges well beyond the tolerance
    const Ring square{{3, 0, 0}, {3, s, 0}, {3, s, s}, {3, 0, s}};
    Polygon3D p = Polygon3D::Make(square);
    EXPECT_DOUBLE_EQ(p.Area(), s * s);
    ExpectPoint(p.Centroid(), {3, s / 2, s / 2});
    EXPECT_TRUE(p.IsSimple());
    Polygon3D hull = p.ConvexHull();
    EXPECT_EQ(hull.ToPoints(), p.ToPoints());
    EXPECT_DOUBLE_EQ(hull.Area(), s * s);
    const Ring in_zx{{0, 5, 0}, {0, 5, s}, {s, 5, s}, {s, 5, 0}, {s / 2, 5, s / 4}};
    Polygon3D dented = Polygon3D::Make(in_zx);
    EXPECT_TRUE(dented.IsSimple());
    EXPECT_EQ(dented.ConvexHull().Size(), 4u);
    // The ring crosses itself seen along x; Make takes its signed area 1.1 s^2.
    const double t = s / 4;
    const Ring crossing{{3, 0, 0},     {3, 4 * t, 0}, {3, 4 * t, 4 * t},
                        {3, 0, 4 * t}, {3, 0, 2 * t}, {3, 5 * t, 2 * t}};
    EXPECT_FALSE(Polygon3D::Make(crossing).IsSimple());
  }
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

// The largest distance of the outer vertices from the plane (a unit normal).
double FarthestOff(const Polygon3D& p) {
  double farthest = 0;
  for (const Point3D& v : OuterOf(p)) farthest = std::max(farthest, p.GetPlane().DistanceTo(v));
  return farthest;
}

// Three vertices on a digitised edge lie a little more than the tolerance
// off their line, and the plane through them turned about it at random: it
// held those three and missed (8 10 -6) by 3.7, the area came out negative,
// the hull was a sliver and a clockwise hole was refused. Where the plane of
// the first three leaves a vertex beyond the tolerance, the polygon takes
// the plane of its ring; elsewhere it keeps the plane of the first three.
TEST(Polygon3D, ThePlaneHoldsTheRing) {
  PrecisionGuard guard(3);
  const double eps = DOUBLE_EPSILON;
  const Ring square{{0, 0, 0}, {2.00048, 0.002, -1.49936}, {4, 0, -3}, {8, 0, -6}, {8, 10, -6},
                    {0, 10, 0}};
  for (const Ring& ring : testing::EveryStart(square)) {
    SCOPED_TRACE(Polygon3D(ring, Plane::XY(), 0).ToWkt());
    const Polygon3D p = Polygon3D::Make(ring);
    EXPECT_LE(FarthestOff(p), 2.5 * eps);
    ExpectVector(p.GetPlane().normal(), {0.6, 0, 0.8}, 1e-3);
    EXPECT_NEAR(p.Area(), 99.99500002, 1e-8);  // the vertex 2 tolerances in
  }
  const Ring nudged{{0, 0, 0}, {2.002, 0.002, -1.498}, {4, 0, -3}, {8, 0, -6}, {8, 10, -6},
                    {0, 10, 0}};
  const Ring hole{{2.4, 3, -1.8}, {2.4, 6, -1.8}, {4.8, 6, -3.6}, {4.8, 3, -3.6}};
  const Polygon3D from_a_corner = Polygon3D::Make(testing::EveryStart(nudged)[3]);
  for (const Ring& ring : testing::EveryStart(nudged)) {
    SCOPED_TRACE(Polygon3D(ring, Plane::XY(), 0).ToWkt());
    Polygon3D p = Polygon3D::Make(ring);
    EXPECT_LE(FarthestOff(p), 2.5 * eps);
    EXPECT_NEAR(p.Area(), 99.995, 1e-6);
    EXPECT_TRUE(p.IsSimple());
    EXPECT_NEAR(p.ConvexHull().Area(), 100, 1e-6);
    ExpectPoint(p.Centroid(), from_a_corner.Centroid(), eps);
    for (const Point3D& q : {Point3D(4, 5, -3), Point3D(0, 5, 0), Point3D(9, 5, -6.75)}) {
      EXPECT_EQ(p.Contains(q), from_a_corner.Contains(q)) << q;
      EXPECT_EQ(p.IsOnBoundary(q), from_a_corner.IsOnBoundary(q)) << q;
    }
    EXPECT_NEAR(Polygon3D::Make(ring, {hole}).Area(), 90.995, 1e-6);
  }
  // Where the first three vertices' plane holds every vertex within the
  // tolerance it stays, bit for bit (with its normal reversed where the
  // second vertex is a reflex corner).
  for (const int precision : {3, 6}) {
    DECIMAL_PRECISION = precision;
    for (const Polygon3D& p : testing::TiltedPolygons(90 + precision, 30)) {
      const Ring ring = OuterOf(p);
      const Plane first = Plane::From3Points(ring[0], ring[1], ring[2]);
      const Plane& got = p.GetPlane();
      EXPECT_EQ(got.origin().ToWkt(), first.origin().ToWkt());
      const Vector3D n = got.normal();
      const Vector3D f = first.normal();
      EXPECT_TRUE((n.x() == f.x() && n.y() == f.y() && n.z() == f.z()) ||
                  (n.x() == -f.x() && n.y() == -f.y() && n.z() == -f.z()))
          << n << " " << f;
    }
  }
}

// Vertices within three tolerances of one line, rounded to 2 decimals, in a
// plane whose normal (-0.72 0.01 0.70) nearly ties x and z: the polygon has
// an area and a plane, and Make sees it run counter-clockwise from +z, but
// not its hull, which is wider and so ties no axes: Make refused the hull.
// The hull of a polygon Make accepted is made in its plane instead, of its
// own vertices and of positive area. So is that of the triangle run round
// twice, whose hull has the triangle's area, within the tolerance.
TEST(Polygon3D, ConvexHullOfWhatMakeAccepted) {
  PrecisionGuard guard(2);
  Polygon3D thin = Polygon3D::Make({{30.29, -6.36, -18.92},
                                    {72.31, -68.33, 25.19},
                                    {51.71, -34.86, 3.53},
                                    {30.56, -0.52, -18.71},
                                    {41.02, -17.55, -7.71},
                                    {49.25, -30.92, 0.94}});
  EXPECT_NEAR(thin.Area(), 104.6150175, 1e-6);
  EXPECT_TRUE(thin.IsSimple());
  EXPECT_EQ(error_of([&] { Polygon3D::Make(convex_hull(OuterOf(thin), Vector3D(0, 0, 1))); }),
            "cannot create polygon with points in anti clock-wise order");
  const Ring own = OuterOf(thin);
  const Polygon3D hull_of_thin = thin.ConvexHull();
  EXPECT_GT(hull_of_thin.Area(), 0);
  for (const Point3D& v : OuterOf(hull_of_thin)) {
    const auto same = [&](const Point3D& w) {
      return w.x() == v.x() && w.y() == v.y() && w.z() == v.z();
    };
    EXPECT_NE(std::find_if(own.begin(), own.end(), same), own.end()) << v;
  }
  DECIMAL_PRECISION = 3;
  for (const double angle : {0.0, 0.7}) {
    SCOPED_TRACE(angle);
    Polygon3D twice = Polygon3D::Make(
        Moved({{0, 0, 5}, {1, 0, 5}, {0, 0.0015, 5}, {0, 0, 5}, {1, 0, 5}, {0, 0.0015, 5}}, angle));
    EXPECT_NEAR(twice.Area(), 0.0015, 1e-12);
    const Polygon3D hull = twice.ConvexHull();
    EXPECT_EQ(hull.Size(), 3u);
    EXPECT_NEAR(hull.Area(), 0.00075, 1e-12);
  }
}

// As in 2D, digitised rings keep their corners, in the plane z = 5 (with the
// vertices Polygon2D keeps) and tilted; and from every start vertex no tip
// survives the join.
TEST(Polygon3D, DigitisedRingsAndJoinsAsIn2D) {
  for (const int precision : {3, 6}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    std::mt19937_64 random(80 + precision);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 8; ++trial) {
      SCOPED_TRACE(trial);
      const testing::Digitised d =
          testing::DigitisedShape(random, trial % 2 == 1, std::pow(10.0, 2 * unit(random)), 500,
                                  trial % 3 == 0 ? -1 : precision, eps);
      Ring flat;
      Ring tilted;
      for (const Point2D& q : d.ring) {
        flat.emplace_back(q.x(), q.y(), 5);
        tilted.push_back(Moved(Point3D(q.x(), q.y(), 0)));
      }
      const Polygon2D p2 = Polygon2D::Make(d.ring);
      const Polygon3D p3 = Polygon3D::Make(flat);
      ASSERT_EQ(p3.Size(), p2.Size());
      for (int i = 0; i < static_cast<int>(p2.Size()); ++i) {
        EXPECT_TRUE(p3[i].x() == p2[i].x() && p3[i].y() == p2[i].y());
      }
      const Polygon3D p = Polygon3D::Make(tilted);
      const Ring kept = OuterOf(p);
      for (const Point2D& corner : d.corners) {
        EXPECT_LE(testing::DistanceToRing(Moved(Point3D(corner.x(), corner.y(), 0)), kept),
                  3 * eps);
      }
      EXPECT_LE(FarthestOff(p), 2.5 * eps);
    }
  }
  PrecisionGuard guard(3);
  const Ring spiked{{0, 0, 0}, {10, 0, 0}, {9.9985, 0.0002, 0}, {6, 0, 0}, {6, 3, 0}, {0, 3, 0}};
  for (const double angle : {0.0, 0.7}) {
    for (const Ring& ring : testing::EveryStart(Moved(spiked, angle))) {
      SCOPED_TRACE(Polygon3D(ring, Plane::XY(), 0).ToWkt());
      const Polygon3D p = Polygon3D::Make(ring);
      EXPECT_EQ(p.Size(), 4u);
      EXPECT_NEAR(p.Area(), 18, 1e-9);
      EXPECT_TRUE(p.IsSimple());
      const Point3D on_spike = Moved(Point3D(8, 0, 0), angle);
      EXPECT_FALSE(p.Contains(on_spike) || p.IsOnBoundary(on_spike));
    }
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
  // A hole without vertices has no first vertex to close it with (writing one
  // would read outside its vector); it is left out.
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

TEST_F(Polygon3DFiles, WrittenPolygonsReadBack) {
  std::mt19937_64 random(23);
  for (const int precision : {3, 6, 9}) {
    PrecisionGuard guard(precision);
    for (const auto& polygons : {testing::TiltedPolygons(100 + precision, 20),
                                 testing::NearTiePolygons(110 + precision, 20)}) {
      for (const Polygon3D& p : polygons) {
        SCOPED_TRACE(p.ToWkt());
        p.ToFile(path("p.wkt"));
        const Polygon3D back = Polygon3D::FromFile(path("p.wkt"));
        EXPECT_EQ(back, p);
        ExpectOwnPointsAnswered(p, back, random);
      }
    }
  }
}

}  // namespace
}  // namespace kelvra
