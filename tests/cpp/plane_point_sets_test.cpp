// The world planes and the area, centroid and orientation of 3D point lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/plane.h"
#include "kelvra/utils.h"
#include "linear3d_test_support.h"
#include "map_centroid3d_test_support.h"
#include "map_rings_test_support.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::error_of;
using testing::ExpectPoint;
using testing::PrecisionGuard;

using Points = std::vector<Point3D>;

const Points kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// Its normal (0, -1, 1) ties between Z and Y, and Z wins.
const Points kTiltedSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}};

Points Reversed(Points points) { return {points.rbegin(), points.rend()}; }

// Field for field, bit for bit: the world planes are fixed values.
void ExpectSamePlane(const Plane& a, const Plane& b) {
  const std::pair<Vector3D, Vector3D> fields[] = {{a.normal(), b.normal()},
                                                  {a.axis_u(), b.axis_u()},
                                                  {a.axis_v(), b.axis_v()},
                                                  {a.origin().ToVector(), b.origin().ToVector()}};
  for (const auto& [u, v] : fields) {
    EXPECT_EQ(u.x(), v.x());
    EXPECT_EQ(u.y(), v.y());
    EXPECT_EQ(u.z(), v.z());
  }
}

TEST(AreCoplanar, TriplesAndLiftedCorners) {
  PrecisionGuard guard(3);
  const Points collinear = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 5}, {-1, -1, -1}};
  for (const Points& few :
       {Points{}, Points{{1, 2, 3}}, Points{{0, 0, 0}, {1, 0, 0}, {0, 0, 9}}, collinear}) {
    EXPECT_TRUE(are_coplanar(few));
  }
  // Heights above the plane fitted to all the points: the corner half a
  // tolerance up passes on the unit square and on the square of side 10.
  EXPECT_TRUE(are_coplanar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.0005}}));
  EXPECT_TRUE(are_coplanar({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0.0005}}));
  EXPECT_TRUE(are_coplanar(kTiltedSquare));
  EXPECT_FALSE(are_coplanar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}));
  EXPECT_FALSE(are_coplanar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(are_coplanar({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, nan}}));
  EXPECT_FALSE(are_coplanar({{nan, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
}

// Twelve points on a circle of radius r in a tilted plane, the first three a
// twentieth of a turn apart, and `lift` (in tolerances) added to the height
// of point `lifted`. The plane of the first three tilts with a height of
// theirs, and the far points leave it many times as far; the fitted plane
// stays.
TEST(AreCoplanar, HeightsCountAtEverySize) {
  const Vector3D n = Vector3D(1, 2, 3).Normalize();
  const Vector3D a = n.Perp().Normalize();
  const Vector3D b = n.Cross(a);
  const Point3D centre(5, -2, 3);
  const double pi = std::acos(-1.0);
  for (const int precision : {3, 6, 9}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    for (const double r : {1.0, 10.0, 1000.0}) {
      const auto circle = [&](std::size_t lifted, double lift) {
        Points points;
        for (int i = 0; i < 12; ++i) {
          const double angle = i < 3 ? i * 0.1 * pi : (0.2 + 0.18 * (i - 2)) * pi;
          points.push_back(centre + a * (r * std::cos(angle)) + b * (r * std::sin(angle)));
        }
        points[lifted] = points[lifted] + n * (lift * eps);
        return points;
      };
      SCOPED_TRACE(::testing::Message() << "precision " << precision << ", radius " << r);
      for (const std::size_t lifted : {1, 7}) {
        EXPECT_TRUE(are_coplanar(circle(lifted, 0.5)));
        EXPECT_TRUE(are_coplanar(circle(lifted, -0.5)));
        EXPECT_FALSE(are_coplanar(circle(lifted, 10.5)));
      }
    }
  }
}

// Where the last bit of a coordinate exceeds the tolerance (3.7e-9 at 3e7,
// 9.5e-7 at 6.8e9), exactly coplanar points are coplanar: their plane is not
// fitted through their rounded average, in a world plane or a tilted one. A
// corner lifted by 40 tolerances (some ulps there) is still refused.
TEST(AreCoplanar, ExactlyCoplanarPointsFarFromTheOrigin) {
  const struct {
    int precision;
    double at;
  } cases[] = {{9, 30000001}, {9, 123456789.125}, {7, 6800000000.5}};
  for (const auto& c : cases) {
    PrecisionGuard guard(c.precision);
    SCOPED_TRACE(::testing::Message() << "precision " << c.precision << " at " << c.at);
    const double z = c.at;
    const Points flat = {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0.5, 2, z}, {0, 1, z}, {-1, 0.5, z}};
    EXPECT_TRUE(are_coplanar(flat));
    // x + y - z = -z0, exactly, for integer x and y.
    Points tilted;
    for (const Point3D& p : flat)
      tilted.emplace_back(p.x() * 4, p.y() * 4, z + 4 * (p.x() + p.y()));
    EXPECT_TRUE(are_coplanar(tilted));
    Points square = {{0, 0, z}, {1000, 0, z}, {1000, 1000, z}, {0, 1000, z}};
    EXPECT_TRUE(are_coplanar(square));
    square[3] = Point3D(0, 1000, z + 40 * DOUBLE_EPSILON);
    EXPECT_FALSE(are_coplanar(square));
  }
}

TEST(ClosestWorldPlane, DominantAxisWithTiesToZThenX) {
  PrecisionGuard guard(3);
  struct Case {
    Points points;
    Plane expected;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, Plane::XY()},
      {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, Plane::XY()},   // normal along (1, 1, 1)
      {{{0, 0, 0}, {0, 1, 0}, {1, 0, -1}}, Plane::XY()},  // |x| = |z|
      {{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, Plane::YZ()},
      {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, Plane::ZX()},             // normal (0, -1, 0)
      {{{0, 0, 0}, {0, 0, 1}, {1, 1, 0}}, Plane::YZ()},             // |x| = |y|
      {{{5, 5, 5}, {5, 6, 5}, {5, 5, 9}, {5, 7, 7}}, Plane::YZ()},  // anywhere in space
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}, Plane::XY()},  // reduced first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points[2].ToWkt());
    ExpectSamePlane(closest_world_plane_to(c.points), c.expected);
  }
  for (const Points& few :
       {Points{{0, 0, 0}, {1, 0, 0}}, Points{{0, 0, 0}, {1, 1, 0}, {3, 3, 0}}}) {
    EXPECT_EQ(error_of([&] { closest_world_plane_to(few); }),
              "closest_world_plane_to requires at least 3 non-collinear points");
  }
}

// At precision 0 and below the tolerance ties every component of a unit
// normal, and the dominant axis gave Z, the plane XY, for every ring: a
// vertical ring had no area and no orientation. There the tolerant choice
// stands only while its component is at least half the largest; above, near
// ties still go the tolerant way.
TEST(ClosestWorldPlane, KeepsTheRingsAreaAtEveryPrecision) {
  const struct {
    const char* name;
    int precision;
    Points points;
    Plane expected;
    double area;  // of the ring's shadow on that plane
  } cases[] = {
      {"plane x = 3", 0, {{3, 0, 0}, {3, 10, 0}, {3, 10, 10}, {3, 0, 10}}, Plane::YZ(), 100},
      {"plane y = 5", 0, {{0, 5, 0}, {0, 5, 10}, {10, 5, 10}, {10, 5, 0}}, Plane::ZX(), 100},
      {"plane z = 1", 0, {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}}, Plane::XY(), 100},
      {"plane x = 3, tolerance 10",
       -1,
       {{3, 0, 0}, {3, 1000, 0}, {3, 1000, 1000}, {3, 0, 1000}},
       Plane::YZ(),
       1e6},
      // Normal (0.8, 0, 0.6): z keeps three quarters of the largest.
      {"z within half of x", 0, {{0, 0, 0}, {0, 10, 0}, {-6, 10, 8}, {-6, 0, 8}}, Plane::XY(), 60},
      // Normal (12, 0, 5) / 13: z keeps less than half.
      {"z below half of x",
       0,
       {{0, 0, 0}, {0, 13, 0}, {-5, 13, 12}, {-5, 0, 12}},
       Plane::YZ(),
       156},
      // Unit normal about (0.7100, 0, 0.7042): x and z tie within 0.01, not 0.001.
      {"near tie at precision 2",
       2,
       {{0, 0, 0}, {0, 10, 0}, {-7.042, 10, 7.1}, {-7.042, 0, 7.1}},
       Plane::XY(),
       70.42},
      {"near tie at precision 3",
       3,
       {{0, 0, 0}, {0, 10, 0}, {-7.042, 10, 7.1}, {-7.042, 0, 7.1}},
       Plane::YZ(),
       71},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrecisionGuard guard(c.precision);
    ExpectSamePlane(closest_world_plane_to(c.points), c.expected);
    EXPECT_NEAR(signed_area(c.points), c.area, 1e-12 * c.area);
    EXPECT_TRUE(are_ccw(c.points));
    EXPECT_FALSE(are_ccw(Reversed(c.points)));
    EXPECT_TRUE(are_cw(Reversed(c.points)));
  }
}

TEST(SignedArea, OrientationAndPlane) {
  PrecisionGuard guard(3);
  EXPECT_DOUBLE_EQ(signed_area(kSquare), 1.0);
  EXPECT_DOUBLE_EQ(signed_area(Reversed(kSquare)), -1.0);
  const Plane down = Plane::FromOriginAndNormal({0, 0, 0}, {0, 0, -1});
  EXPECT_DOUBLE_EQ(signed_area(kSquare, down), -1.0);
  EXPECT_TRUE(are_cw(kSquare, down));
  EXPECT_FALSE(are_ccw(kSquare, down));
  EXPECT_TRUE(are_ccw(kSquare));
  // Only the normal's direction counts: not its length, not the plane's origin.
  EXPECT_DOUBLE_EQ(signed_area(kSquare, Plane::FromOriginAndNormal({9, 9, 9}, {0, 0, 7})), 1.0);
  // Without a plane, the shadow on the world plane; with the points' own
  // plane, the true area.
  EXPECT_DOUBLE_EQ(signed_area(kTiltedSquare), 1.0);
  const Plane own = Plane::From3Points(kTiltedSquare[0], kTiltedSquare[1], kTiltedSquare[2]);
  EXPECT_DOUBLE_EQ(signed_area(kTiltedSquare, own), std::sqrt(2.0));
  // A plane not parallel to the points scales their shadow by |n| / n_k.
  EXPECT_DOUBLE_EQ(signed_area(kSquare, Plane::FromOriginAndNormal({0, 0, 0}, {1, 0, 1})),
                   std::sqrt(2.0));
  // Vertical squares, seen from the positive end of the dropped axis.
  EXPECT_DOUBLE_EQ(signed_area({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}), 1.0);
  EXPECT_DOUBLE_EQ(signed_area({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}), 1.0);
}

// The 3D points of a 2D ring: in the world plane across `dropped` at a map
// height, or (kTilted) in the tilted plane z = h + 0.3 x + 0.4 y about the
// ring's first vertex, rounded at the precision. Either way a ring's
// coordinates lie within a factor of 2 of one another on each axis.
constexpr int kTilted = 3;

Points Lifted(const std::vector<Point2D>& ring, int dropped, double height) {
  Points out;
  for (const Point2D& p : ring) {
    const double a = p.x(), b = p.y();
    if (dropped == kTilted) {
      const double z = height + 0.3 * (a - ring[0].x()) + 0.4 * (b - ring[0].y());
      out.push_back({a, b, round(z, DECIMAL_PRECISION)});
    } else {
      out.push_back(testing::InWorldPlane(static_cast<Axis>(dropped), a, b, height));
    }
  }
  return out;
}

Points AtOrigin(const Points& ring) {
  Points out;
  for (const Point3D& p : ring) out.push_back(Point3D(p - ring[0]));
  return out;
}

// A ring at map coordinates and the same ring moved exactly to the origin
// are one shape: with and without a plane, its area is the same double and
// so are its orientation and its centroid's offset from the first vertex.
// About the origin, the area of tiny rings there came out 0 or doubled.
TEST(SignedArea, MapCoordinatesMeasureAsTheShapeAtTheOrigin) {
  const Plane tilted = Plane::FromOriginAndNormal({0, 0, 0}, {-0.3, -0.4, 1});
  for (const int precision : {3, 6, 9}) {
    PrecisionGuard guard(precision);
    int measured = 0;
    for (const auto& flat : testing::MapRings(60 + precision, 120)) {
      for (const int dropped : {0, 1, 2, kTilted}) {
        const double height = round(1e5 + 0.5 * flat[0].y(), precision);
        const Points ring = Lifted(flat, dropped, height);
        const Points moved = AtOrigin(ring);
        const std::optional<Plane> own =
            dropped == kTilted ? tilted : testing::WorldPlanes()[(dropped + 1) % 3].plane;
        for (const std::optional<Plane>& plane : {std::optional<Plane>(), own}) {
          SCOPED_TRACE(::testing::Message() << "precision " << precision << ", " << ring[0]
                                            << ", plane " << dropped << (plane ? " given" : ""));
          const std::string error = error_of([&] { signed_area(ring, plane); });
          ASSERT_EQ(error, error_of([&] { signed_area(moved, plane); }));
          if (error != "no exception") continue;
          ++measured;
          EXPECT_EQ(signed_area(ring, plane), signed_area(moved, plane));
          EXPECT_EQ(are_ccw(ring, plane), are_ccw(moved, plane));
          EXPECT_EQ(are_cw(ring, plane), are_cw(moved, plane));
          const std::string centred = error_of([&] { centroid(ring, plane); });
          ASSERT_EQ(centred, error_of([&] { centroid(moved, plane); }));
          // (Three points left give their average, each point scaled first.)
          if (centred == "no exception" && remove_collinear(ring).size() > 3) {
            const Vector3D offset = centroid(moved, plane).ToVector();
            const Point3D c = centroid(ring, plane);
            EXPECT_EQ(c.x(), ring[0].x() + offset.x());
            EXPECT_EQ(c.y(), ring[0].y() + offset.y());
            EXPECT_EQ(c.z(), ring[0].z() + offset.z());
          }
        }
      }
    }
    EXPECT_GT(measured, 800);
  }
}

TEST(SignedArea, NeitherOrientationWithinTheTolerance) {
  PrecisionGuard guard(3);
  // Twice the area 0.0015 is beyond the collinearity tolerance, the area
  // 0.00075 itself is within the orientation tolerance.
  const Points sliver = {{0, 0, 0}, {1, 0, 0}, {0, 0.0015, 0}};
  EXPECT_NEAR(signed_area(sliver), 0.00075, 1e-12);
  EXPECT_FALSE(are_ccw(sliver));
  EXPECT_FALSE(are_cw(sliver));
}

TEST(SignedArea, TooFewPointsNameThePrecision) {
  for (const int precision : {3, 6}) {
    PrecisionGuard guard(precision);
    const std::string expected =
        "cannot compute area of a set of points with less than 3 unique points; points are too "
        "close with " +
        std::to_string(precision) + " decimals precision";
    const Points two = {{0, 0, 0}, {1, 0, 0}};
    const Points repeated = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    for (const Points& few : {two, repeated, Points{}}) {
      EXPECT_EQ(error_of([&] { signed_area(few); }), expected);
      EXPECT_EQ(error_of([&] { are_ccw(few, Plane::XY()); }), expected);
      EXPECT_EQ(error_of([&] { are_cw(few); }), expected);
    }
  }
}

TEST(SignedArea, NonFiniteCoordinatesThrowButANanNormalGivesNan) {
  PrecisionGuard guard(3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // A NaN area compared with 0 counts as positive: these rings would pass as
  // counter-clockwise.
  for (const Points& bad : {Points{{0, 0, 0}, {1, 0, 0}, {nan, 1, 0}},
                            Points{{0, 0, 0}, {1, 0, 0}, {1, inf, 0}, {0, 1, 0}}}) {
    for (const auto& plane : {std::optional<Plane>(), std::optional(Plane::XY())}) {
      const std::string expected =
          "cannot compute area of a set of points with non-finite coordinates";
      EXPECT_EQ(error_of([&] { signed_area(bad, plane); }), expected);
      EXPECT_EQ(error_of([&] { are_ccw(bad, plane); }), expected);
    }
  }
  // The plane of three collinear points has a NaN normal: its area is NaN,
  // and are_ccw takes NaN for positive.
  const Plane nan_plane = Plane::From3Points({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
  EXPECT_TRUE(std::isnan(signed_area(kSquare, nan_plane)));
  EXPECT_TRUE(are_ccw(kSquare, nan_plane));
  EXPECT_FALSE(are_cw(kSquare, nan_plane));
}

// A normal barely longer than the tolerance: its dominant axis by the
// tolerant rule is Z, whose component is 0. Dividing by it gave an infinite
// or NaN area and a centroid that failed with "zero area (XY projection)".
TEST(SignedArea, ShortNormalMeasuresAlongItsLargestComponent) {
  PrecisionGuard guard(3);
  const Points wall = {{0, 0, 0}, {1, -1, 0}, {1, -1, 1}, {0, 0, 1}};
  const Plane short_normal = Plane::FromOriginAndNormal({0, 0, 0}, {0.0009, 0.0009, 0});
  const Plane unit_normal = Plane::FromOriginAndNormal({0, 0, 0}, {1, 1, 0});
  EXPECT_NEAR(signed_area(wall, unit_normal), -std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(signed_area(wall, short_normal), -std::sqrt(2.0), 1e-12);
  EXPECT_TRUE(are_cw(wall, short_normal));
  ExpectPoint(centroid(wall, short_normal), {0.5, -0.5, 0.5});
  ExpectPoint(centroid(wall, unit_normal), {0.5, -0.5, 0.5});
}

TEST(Centroid, VertexAverageForThreePoints) {
  PrecisionGuard guard(3);
  ExpectPoint(centroid({{0, 0, 0}, {3, 0, 0}, {0, 3, 3}}), {1, 1, 1});
  // The midpoint of the first edge is dropped before the count is taken.
  ExpectPoint(centroid({{0, 0, 0}, {1.5, 0, 0}, {3, 0, 0}, {0, 3, 3}}), {1, 1, 1});
  // Even with a plane that would see no area.
  ExpectPoint(centroid({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, Plane::XY()), {1.0 / 3, 0, 1.0 / 3});
  ExpectPoint(centroid({{2, 2, 2}}), {2, 2, 2});
  EXPECT_EQ(error_of([] { centroid(Points{}); }), "average of zero points");
}

TEST(Centroid, AreaCentroidInThePlaneOfTheFirstPoint) {
  PrecisionGuard guard(3);
  ExpectPoint(centroid(kSquare), {0.5, 0.5, 0});
  ExpectPoint(centroid(Reversed(kSquare)), {0.5, 0.5, 0});
  ExpectPoint(centroid(kTiltedSquare), {0.5, 0.5, 0.5});
  // The dropped coordinate comes from the first point, not the plane's origin.
  ExpectPoint(centroid({{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}}, Plane::XY()), {1, 1, 5});
  // An L shape: not the vertex average.
  const Points ell = {{0, 0, 2}, {2, 0, 2}, {2, 1, 2}, {1, 1, 2}, {1, 2, 2}, {0, 2, 2}};
  ExpectPoint(centroid(ell), {5.0 / 6, 5.0 / 6, 2});
  // Each world projection through its own kept coordinates.
  ExpectPoint(centroid({{3, 0, 0}, {3, 2, 0}, {3, 2, 2}, {3, 0, 2}}), {3, 1, 1});
  ExpectPoint(centroid({{0, -4, 0}, {0, -4, 2}, {2, -4, 2}, {2, -4, 0}}), {1, -4, 1});
  const Points in_y0 = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  ExpectPoint(centroid(in_y0), {0.5, 0, 0.5});
}

TEST(Centroid, ZeroProjectedAreaNamesTheProjection) {
  PrecisionGuard guard(3);
  struct Case {
    Points points;
    Plane plane;
    const char* projection;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, Plane::XY(), "XY"},
      {kSquare, Plane::YZ(), "YZ"},
      {kSquare, Plane::ZX(), "ZX"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { centroid(c.points, c.plane); }),
              std::string("centroid of a set of points with zero area (") + c.projection +
                  " projection)");
  }
}

Points Scaled(const Points& points, double s) {
  Points scaled;
  for (const Point3D& p : points) scaled.emplace_back(p.x() * s, p.y() * s, p.z() * s);
  return scaled;
}

// The kept coordinates come from moments about the first point, the dropped
// one from the plane through it: exact in a world plane, with or without the
// plane given.
TEST(Centroid, RightAtMapCoordinatesInEveryWorldPlane) {
  for (const testing::MapOffset& o : testing::kMapOffsets) {
    const double height = 0.5 * o.dy + 0.75;
    for (const testing::WorldPlane& w : testing::WorldPlanes()) {
      for (const std::optional<Plane>& plane : {std::optional<Plane>(), std::optional(w.plane)}) {
        SCOPED_TRACE(std::string(w.name) + (plane ? " given" : "") + " at " + std::to_string(o.dy));
        const auto [kept, dropped] = testing::WorldPlaneParts(
            w.dropped,
            centroid(testing::MovedRing(testing::kMapQuad, o, w.dropped, height), plane));
        testing::ExpectMapCentroid(kept.first, kept.second, o.quad, o);
        EXPECT_EQ(dropped, height);
      }
    }
  }
}

// The shoelace products overflow near 1e154 and the centroid's moments near
// 1e103, long before the centroid does; an area beyond the range of double is
// infinite with its sign.
TEST(Centroid, HugeCoordinatesStayFiniteAndRight) {
  PrecisionGuard guard(3);
  const double kInf = std::numeric_limits<double>::infinity();
  const Points ell = {{0, 0, 2}, {2, 0, 2}, {2, 1, 2}, {1, 1, 2}, {1, 2, 2}, {0, 2, 2}};
  struct Case {
    const char* name;
    Points points;
    std::optional<Plane> plane;
    double area;  // in units of scale^2, or infinite
    Point3D centre;
    double scale;
  };
  const Case cases[] = {
      // Only the moments overflow; the shadow on the XY plane.
      {"tilted 1e103", kTiltedSquare, std::nullopt, 1, {0.5, 0.5, 0.5}, 1e103},
      // In its own plane: the true area.
      {"tilted 1e103 in its plane",
       kTiltedSquare,
       Plane::From3Points({0, 0, 0}, {1, 0, 0}, {1, 1, 1}),
       std::sqrt(2.0),
       {0.5, 0.5, 0.5},
       1e103},
      {"ell 1e200", ell, std::nullopt, kInf, {5.0 / 6, 5.0 / 6, 2}, 1e200},
      {"ell reversed, XY", Reversed(ell), Plane::XY(), -kInf, {5.0 / 6, 5.0 / 6, 2}, 1e200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Points points = Scaled(c.points, c.scale);
    const double area = signed_area(points, c.plane);
    if (std::isinf(c.area)) {
      EXPECT_EQ(area, c.area);
    } else {
      EXPECT_NEAR(area / (c.scale * c.scale), c.area, 1e-12);
    }
    EXPECT_EQ(are_ccw(points, c.plane), c.area > 0);
    EXPECT_EQ(are_cw(points, c.plane), c.area < 0);
    const Point3D p = centroid(points, c.plane);
    ExpectPoint({p.x() / c.scale, p.y() / c.scale, p.z() / c.scale}, c.centre, 1e-12);
  }
  // In the plane x + y + z = 4.5e308: its offset from the origin along the
  // unit normal, 2.6e308, is beyond the range of double.
  const Vector3D u(1e307, -1e307, 0);
  const Vector3D v(1e307, 1e307, -2e307);
  const Point3D c(1.5e308, 1.5e308, 1.5e308);
  // The moments about the first point keep every digit that those about the
  // origin lost to the ring's offset (some 30 units in the last place).
  const Point3D high = centroid({c, c + u, c + u + v, c + v});
  ExpectPoint({high.x() / 1e308, high.y() / 1e308, high.z() / 1e308}, {1.6, 1.5, 1.4}, 1e-15);
  // A crossed ring of zero area is refused by its exact area, not passed by
  // a NaN sum.
  EXPECT_EQ(error_of([] {
              centroid({{0, 0, 0}, {2e200, 2e200, 0}, {2e200, 0, 0}, {0, 2e200, 0}});
            }),
            "centroid of a set of points with zero area (XY projection)");
  // A huge normal is measured by its direction only.
  const Plane steep = Plane::FromOriginAndNormal({0, 0, 0}, {0, 0, 1e300});
  EXPECT_DOUBLE_EQ(signed_area(kSquare, steep), 1);
}

}  // namespace
}  // namespace kelvra
