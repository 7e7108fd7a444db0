// Convex hulls of dense input: three points count as collinear only where
// their cross product is within the tolerance and the middle one lies within
// it of the line of the other two, and no point ends farther than the
// tolerance outside the hull however the chain's drops follow each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "digitised_rings_test_support.h"
#include "kelvra/calc_utils2d.h"
#include "kelvra/calc_utils3d.h"
#include "kelvra/point2d.h"
#include "kelvra/point3d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/polygon3d.h"
#include "test_support.h"

namespace kelvra {
namespace {

using Points = std::vector<Point2D>;
using Points3 = std::vector<Point3D>;
using testing::DistanceToRing;
using testing::PrecisionGuard;

const double kPi = std::acos(-1.0);

// The square of side 0.01 whose bottom edge zigzags: vertices 2.5
// tolerances apart from the bottom left corner, every other one 1.5
// tolerances outside the edge (4,000 teeth run the whole edge), turned by
// `angle` about that corner; counter-clockwise. Its last three vertices and
// its first are the square's corners.
Points ZigzagSquare(int teeth, double angle, double eps) {
  Points ring{{0, 0}};
  for (int i = 1; i < teeth; ++i) ring.emplace_back(i * 2.5 * eps, i % 2 ? -1.5 * eps : 0.0);
  ring.insert(ring.end(), {{0.01, 0}, {0.01, 0.01}, {0, 0.01}});
  const double c = std::cos(angle), s = std::sin(angle);
  for (Point2D& p : ring) p = Point2D(c * p.x() - s * p.y(), s * p.x() + c * p.y());
  return ring;
}

// A circle of n vertices, `step` apart, about `centre`; counter-clockwise.
Points Circle(int n, double step, const Point2D& centre, double phase) {
  const double radius = n * step / (2 * kPi);
  Points ring;
  for (int i = 0; i < n; ++i) {
    const double a = phase + 2 * kPi * i / n;
    ring.emplace_back(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
  }
  return ring;
}

// How far p lies outside the convex counter-clockwise ring (0 inside).
double OutsideBy(const Point2D& p, const Points& hull) {
  const std::size_t h = hull.size();
  bool inside = h >= 3;
  for (std::size_t i = 0; inside && i < h; ++i) {
    const Vector2D edge = hull[(i + 1) % h] - hull[i];
    const Vector2D to = p - hull[i];
    inside = edge.x() * to.y() - edge.y() * to.x() >= 0.0;
  }
  return inside ? 0.0 : DistanceToRing(p, hull);
}

bool SamePoint(const Point2D& a, const Point2D& b) { return a.x() == b.x() && a.y() == b.y(); }

// Every hull vertex is a point given, and no point given lies farther than
// the tolerance outside the hull (a billionth of it for the rounding of the
// check).
void ExpectHolds(const Points& points, const Points& hull) {
  const double eps = DOUBLE_EPSILON;
  for (const Point2D& v : hull) {
    ASSERT_TRUE(std::any_of(points.begin(), points.end(), [&](auto& p) { return SamePoint(p, v); }))
        << "a hull vertex that is no point given: " << v;
  }
  double worst = 0.0;
  for (const Point2D& p : points) worst = std::max(worst, OutsideBy(p, hull));
  EXPECT_LE(worst, eps * (1 + 1e-9)) << worst / eps << " tolerances outside";
}

// A tilted plane: an orthonormal frame and an origin, with the ring's
// counter-clockwise order seen from +z, the dominant axis of its normal.
struct Frame {
  Point3D origin{12.5, -20.25, 30};
  Vector3D a{3.0 / 7, 6.0 / 7, 2.0 / 7};
  Vector3D b{-6.0 / 7, 2.0 / 7, 3.0 / 7};

  Points3 Lift(const Points& points) const {
    Points3 out;
    for (const Point2D& p : points) out.push_back(origin + a * p.x() + b * p.y());
    return out;
  }
  Points Flatten(const Points3& points) const {
    Points out;
    for (const Point3D& p : points) out.emplace_back((p - origin).Dot(a), (p - origin).Dot(b));
    return out;
  }
};

// As ExpectHolds, in the frame's plane.
void ExpectHolds3(const Frame& frame, const Points3& points, const Points3& hull) {
  for (const Point3D& v : hull) {
    ASSERT_TRUE(
        std::any_of(points.begin(), points.end(),
                    [&](auto& p) { return p.x() == v.x() && p.y() == v.y() && p.z() == v.z(); }))
        << "a hull vertex that is no point given: " << v;
  }
  const Points flat = frame.Flatten(points);
  const Points flat_hull = frame.Flatten(hull);
  const double eps = DOUBLE_EPSILON;
  double worst = 0.0;
  for (const Point2D& p : flat) worst = std::max(worst, OutsideBy(p, flat_hull));
  // The frame's rounding moves points by about 1e-14.
  EXPECT_LE(worst, eps * (1 + 1e-6)) << worst / eps << " tolerances outside";
}

// The chain dropped the corner after each tooth, whose cross product with
// its neighbours is about 2e-8 against a tolerance of 1e-6, and the next
// one, and so on: turned, the hull was a triangle of half the area, with a
// corner 7,071 tolerances outside; unturned the teeth lay 1.5 tolerances
// outside.
TEST(ConvexHullBound, ZigzagSquareKeepsItsCorners) {
  PrecisionGuard precision(6);
  const struct {
    int teeth;
    double angle;
  } cases[] = {{4000, 0.3}, {4000, 0.785}, {4000, 0.0}, {400, 0.3}, {400, 0.785}, {400, 0.0}};
  const Frame frame;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.teeth << " teeth turned by " << c.angle);
    const Points ring = ZigzagSquare(c.teeth, c.angle, 1e-6);
    const Points hull = convex_hull(ring);
    ExpectHolds(ring, hull);
    for (std::size_t k : {std::size_t{0}, ring.size() - 3, ring.size() - 2, ring.size() - 1}) {
      EXPECT_TRUE(
          std::any_of(hull.begin(), hull.end(), [&](auto& p) { return SamePoint(p, ring[k]); }))
          << "corner " << ring[k] << " lost";
    }
    Polygon2D polygon = Polygon2D::Make(ring);
    const Polygon2D polygon_hull = polygon.ConvexHull();
    Polygon2D copy = polygon_hull;
    ExpectHolds(polygon.ToPoints(), copy.ToPoints());
    // The square and at most the strip of its teeth.
    EXPECT_NEAR(polygon_hull.Area(), 1e-4, 0.01 * 1.5e-6);

    const Points3 lifted = frame.Lift(ring);
    ExpectHolds3(frame, lifted, convex_hull(lifted));
    Polygon3D polygon3 = Polygon3D::Make(lifted);
    Polygon3D hull3 = polygon3.ConvexHull();
    ExpectHolds3(frame, polygon3.ToPoints(), hull3.ToPoints());
  }
}

// Cross products within the tolerance of corners whose legs are shorter
// than 1, but which lie farther than the tolerance from the line of their
// neighbours: the hull keeps them. A point within the tolerance of that
// line, as a distance, still goes.
TEST(ConvexHullBound, ShortLegsKeepTheirCorners) {
  const struct {
    const char* name;
    int precision;
    Points points;
    Points expected;
  } cases[] = {
      {"square of side 0.03 (cross products 0.0009)",
       3,
       {{0, 0}, {0.03, 0}, {0.03, 0.03}, {0, 0.03}, {0.015, 0.015}},
       {{0, 0}, {0.03, 0}, {0.03, 0.03}, {0, 0.03}}},
      {"its side digitised, every point within the tolerance of it",
       3,
       {{0, 0}, {0.01, -0.0004}, {0.02, 0.0003}, {0.03, 0}, {0.03, 0.03}, {0, 0.03}},
       {{0, 0}, {0.03, 0}, {0.03, 0.03}, {0, 0.03}}},
      {"triangle with legs of 0.002 at precision 6",
       6,
       {{0, 0}, {0.002, 0}, {0.001, 0.0004}, {0.001, 0.0001}},
       {{0, 0}, {0.002, 0}, {0.001, 0.0004}}},
      {"a bulge of 2 tolerances on an edge of 0.1",
       3,
       {{0, 0}, {0.05, -0.002}, {0.1, 0}, {0.1, 1}, {0, 1}},
       {{0, 0}, {0.05, -0.002}, {0.1, 0}, {0.1, 1}, {0, 1}}},
      {"a bulge of half a tolerance on that edge goes",
       3,
       {{0, 0}, {0.05, -0.0005}, {0.1, 0}, {0.1, 1}, {0, 1}},
       {{0, 0}, {0.1, 0}, {0.1, 1}, {0, 1}}},
  };
  for (const auto& c : cases) {
    PrecisionGuard precision(c.precision);
    const Points hull = convex_hull(c.points);
    EXPECT_TRUE(
        std::equal(hull.begin(), hull.end(), c.expected.begin(), c.expected.end(), SamePoint))
        << c.name << ": " << hull.size() << " points";
    ExpectHolds(c.points, hull);
  }
}

// A circle's vertices rounded to `decimals`, repeats dropped.
Points Rounded(const Points& ring, int decimals) {
  const double scale = std::pow(10.0, decimals);
  Points out;
  for (const Point2D& p : ring) {
    const Point2D q(std::round(p.x() * scale) / scale, std::round(p.y() * scale) / scale);
    if (out.empty() || !SamePoint(out.back(), q)) out.push_back(q);
  }
  return out;
}

// A vertex every 2 to 20 tolerances on circles of every size the counts
// give, about the origin and about map coordinates, each shuffled, and
// circles of radius 1 to 20 written at the precision; the chain alone left
// points up to about 11 tolerances outside.
TEST(ConvexHullBound, DenseCirclesHoldEveryPoint) {
  std::mt19937_64 random(39);
  std::uniform_real_distribution<double> unit(0, 1);
  const Frame frame;
  for (const int precision : {2, 3, 6}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    for (int k = 0; k < 12; ++k) {
      const int n = 200 + static_cast<int>(3000 * unit(random));
      const Point2D centre = k % 2 && precision < 6 ? Point2D(1e6, -1e6) : Point2D(0, 0);
      Points ring = Circle(n, (2 + 18 * unit(random)) * eps, centre, unit(random));
      SCOPED_TRACE(::testing::Message() << "precision " << precision << ", " << n << " vertices");
      ExpectHolds(ring, convex_hull(ring));
      Points shuffled = ring;
      std::shuffle(shuffled.begin(), shuffled.end(), random);
      ExpectHolds(shuffled, convex_hull(shuffled));
      if (centre.x() == 0) {
        const Points3 lifted = frame.Lift(ring);
        ExpectHolds3(frame, lifted, convex_hull(lifted));
      }
      if (precision < 6) {
        const double radius = 1 + 19 * unit(random);
        const int m = static_cast<int>(2 * kPi * radius / ((2 + 18 * unit(random)) * eps));
        const Points text =
            Rounded(Circle(m, 2 * kPi * radius / m, centre, unit(random)), precision);
        ExpectHolds(text, convex_hull(text));
      }
    }
  }
}

// The plane of the first three points left by remove_collinear has a cross
// product within the tolerance on each axis: the set's normal comes from
// all its points instead. Sets on one line, or off one plane, keep their
// errors.
TEST(ConvexHullBound, SmallSetsFindTheirNormal) {
  {
    PrecisionGuard precision(3);
    const double s = 0.02828;  // normal (s^2, s^2, s^2): each part within the tolerance
    EXPECT_EQ(convex_hull_indices(Points3{{0, 0, 0}, {s, -s, 0}, {0, s, -s}}).size(), 3u);
  }
  PrecisionGuard precision(6);
  const Frame frame;
  for (const int n : {8, 40, 400}) {
    const Points ring = Circle(n, 5e-6, {0, 0}, 0.25);
    const Points3 lifted = frame.Lift(ring);
    SCOPED_TRACE(n);
    ExpectHolds3(frame, lifted, convex_hull(lifted));
  }
  const double s = 3e-5;
  EXPECT_EQ(testing::error_of([&] {
              convex_hull_indices(Points3{{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, s}, {0, 0, s}});
            }),
            "points are not co-planar");
  EXPECT_EQ(testing::error_of([&] {
              convex_hull_indices(Points3{{0, 0, 0}, {s, s, s}, {2 * s, 2 * s, 2 * s}});
            }),
            "less than 3 non collinear points");
}

}  // namespace
}  // namespace kelvra
