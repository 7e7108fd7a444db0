// Convex hull of coplanar 3D points through the world plane of the normal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvra/calc_utils2d.h"
#include "kelvra/calc_utils3d.h"
#include "kelvra/point3d.h"
#include "test_support.h"
#include "world_plane_coords.h"

namespace kelvra {
namespace {

using Indices = std::vector<std::size_t>;
using Points = std::vector<Point3D>;
using Normal = std::optional<Vector3D>;
using testing::error_of;

// Feeds non-finite coordinates and normals to the error cases and to the short lists that skip
// every check.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The exception's exact type, since std::invalid_argument is a std::logic_error.
template <class F>
std::string kind_of(F&& body) {
  try {
    body();
  } catch (const std::invalid_argument&) {
    // Must precede the logic_error handler, which would otherwise also catch std::invalid_argument
    // and report it by the base name.
    return "invalid_argument";
  } catch (const std::logic_error&) {
    return "logic_error";
  } catch (...) {
    return "other";
  }
  // Reached only when the body returns without throwing.
  return "none";
}

// Listed clockwise seen from +z, so its derived normal points along -z; the expected hull 0, 3, 2,
// 1 runs counterclockwise in (x, y) from the first point.
const Points kSquareXY = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
// The unnormalised normal (-70.72, 0, 70.70) has x dominant, the unit normal
// ties x and z within the tolerance.
const Points kTiltedRing = {{0, 0, 0},
                            {0, 10, 0},
                            {-7.070067731573303, 10, -7.07206775073358},
                            {-7.070067731573303, 0, -7.07206775073358}};

// One expected hull: an empty normal asks the function to derive it from the points, and the
// indices must match in order, not only as a set.
struct HullCase {
  const char* name;
  Points points;
  Normal normal;
  Indices expected;
};

TEST(ConvexHullIndices3D, KnownHulls) {
  // Expected indices run counterclockwise in the projected coordinates of the dominant axis, and
  // flipping the normal does not reverse them: the square gives 0, 3, 2, 1 under +z and -z alike.
  // Plane y = 0 projects to (z, x), where point 3 becomes (1, 0) and follows point 0. Seen along
  // x, the last square projects to (y, z) as 0 (0, 0), 2 (1, 0), 3 (1, 7), 1 (0, 5). In the
  // near-vertical square, point 5 lies 0.0000026 outside x = 100 and becomes a vertex between 1
  // and 2, while point 4 lies inside.
  const HullCase cases[] = {
      {"derived normal (0, 0, -1)", kSquareXY, std::nullopt, {0, 3, 2, 1}},
      {"normal +z", kSquareXY, Vector3D(0, 0, 1), {0, 3, 2, 1}},
      {"normal -z: same order, seen from +z", kSquareXY, Vector3D(0, 0, -1), {0, 3, 2, 1}},
      {"plane x = 0 uses (y, z)",
       {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}},
       std::nullopt,
       {0, 1, 2, 3}},
      {"plane x = 0, normal -x",
       {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}},
       Vector3D(-2, 0, 0),
       {0, 1, 2, 3}},
      {"plane y = 0 uses (z, x)",
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
       std::nullopt,
       {0, 3, 2, 1}},
      {"plane y = 0, normal +y",
       {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
       Vector3D(0, 5, 0),
       {0, 3, 2, 1}},
      {"collinear point takes part although dropped for the normal",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
       std::nullopt,
       {0, 2, 3, 4}},
      {"inner point and point on an edge left out",
       {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, {2, 2, 0}, {0, 2, 0}},
       std::nullopt,
       {0, 1, 4, 5}},
      {"given normal: no coplanarity check, z ignored",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5}},
       Vector3D(0, 0, 1),
       {0, 1, 2, 3}},
      {"small shape passes the scale-dependent coplanarity test",
       {{0, 0, 0}, {0.1, 0, 0}, {0.1, 0.1, 0}, {0, 0.1, 0.1}},
       std::nullopt,
       {0, 1, 2, 3}},
      {"collinear with a given normal: the two ends",
       {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
       Vector3D(0, 0, 1),
       {0, 3}},
      {"zero normal is accepted and projects onto (x, y)",
       {{0, 0, 0}, {1, 0, 5}, {1, 1, 0}, {0, 1, 7}},
       Vector3D(0, 0, 0),
       {0, 1, 2, 3}},
      {"the same points seen along x",
       {{0, 0, 0}, {1, 0, 5}, {1, 1, 0}, {0, 1, 7}},
       Vector3D(1, 0, 0),
       {0, 2, 3, 1}},
      {"square with a near-vertical side keeps its corners",
       {{0, 0, 5},
        {100, 0, 5},
        {100, 100, 5},
        {0, 100, 5},
        {99.9994, 39.4, 5},
        {100.0000026, 36.4, 5}},
       std::nullopt,
       {0, 1, 5, 2, 3}},
      {"x and z of the unit normal tie: z, as the orientation tests take it",
       kTiltedRing,
       std::nullopt,
       {3, 0, 1, 2}},
      {"the same ring with a given normal along x", kTiltedRing, Vector3D(1, 0, 0), {3, 2, 1, 0}},
      {"tilted square: (0, -1, 1) ties, z wins",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}},
       std::nullopt,
       {0, 1, 2, 3}},
  };
  // Each case's name goes into the failure message, so a mismatching order can be traced to its
  // case.
  for (const HullCase& c : cases) {
    EXPECT_EQ(convex_hull_indices(c.points, c.normal), c.expected) << c.name;
  }
}

// At precision 0 and below the tolerance ties every component of a unit
// normal, derived or given, and the dominant axis gave Z for every plane: a
// vertical ring flattened to a line and its hull to two points. The axis
// that keeps the ring's area is taken instead.
TEST(ConvexHullIndices3D, VerticalPlanesAtPrecisionZeroAndBelow) {
  for (const int precision : {0, -1}) {
    testing::PrecisionGuard guard(precision);
    const double s = precision == 0 ? 10 : 1000;  // edges well beyond the tolerance
    // The fifth point sits at the centre of each square, so the hull must leave it out.
    const Points in_x{{3, 0, 0}, {3, s, 0}, {3, s, s}, {3, 0, s}, {3, s / 2, s / 2}};
    const Points in_y{{0, 5, 0}, {s, 5, 0}, {s, 5, s}, {0, 5, s}, {s / 2, 5, s / 2}};
    // in_x projects to (y, z) and in_y to (z, x), which give the orders 0, 1, 2, 3 and 0, 3, 2, 1,
    // as in the known hulls.
    const HullCase cases[] = {
        {"plane x = 3, derived", in_x, std::nullopt, {0, 1, 2, 3}},
        {"plane x = 3, unit normal", in_x, Vector3D(1, 0, 0), {0, 1, 2, 3}},
        {"plane x = 3, normal shorter than the tolerance",
         in_x,
         Vector3D(-0.5, 0, 0),
         {0, 1, 2, 3}},
        {"plane y = 5, derived", in_y, std::nullopt, {0, 3, 2, 1}},
        {"plane y = 5, unit normal", in_y, Vector3D(0, 1, 0), {0, 3, 2, 1}},
        {"zero normal still projects onto (x, y)",
         {{0, 0, 0}, {s, 0, 5}, {s, s, 0}, {0, s, 7}},
         Vector3D(0, 0, 0),
         {0, 1, 2, 3}},
    };
    for (const HullCase& c : cases) {
      EXPECT_EQ(convex_hull_indices(c.points, c.normal), c.expected)
          << c.name << " at precision " << precision;
    }
  }
}

// Without a normal, the coplanarity test multiplies normals of the second
// degree in the coordinates: tilted planes overflowed from about 1e77, any
// plane from 1.3e154. The points, scaled by a power of two, answer as at
// moderate sizes.
TEST(ConvexHullIndices3D, HugeCoordinatesWithoutANormal) {
  // 1e80 passes the overflow size for tilted planes, 1e155 the one for any plane, and 1e300 sits
  // close to the largest double.
  for (const double s : {1e80, 1e155, 1e300}) {
    // Points 4 = (s/4, -s/4) and 3 = (s/2, 0) lie below the diagonal from 0 to 1, so the hull runs
    // 0, 4, 3, 1 and the middle point 2 is not on it.
    const HullCase cases[] = {
        {"square in z = 5",
         {{0, 0, 5}, {s, 0, 5}, {s, s, 5}, {0, s, 5}},
         std::nullopt,
         {0, 1, 2, 3}},
        {"tilted square", {{0, 0, 0}, {s, 0, 0}, {s, s, s}, {0, s, s}}, std::nullopt, {0, 1, 2, 3}},
        // remove_collinear drops the middle point, whose area overflowed too.
        {"first three collinear",
         {{0, 0, 0}, {s, s, 0}, {s / 2, s / 2, 0}, {s / 2, 0, 0}, {s / 4, -s / 4, 0}},
         std::nullopt,
         {0, 4, 3, 1}},
    };
    for (const HullCase& c : cases) {
      EXPECT_EQ(convex_hull_indices(c.points, c.normal), c.expected) << c.name << " at " << s;
    }
    // The lifted corner must still be detected at these sizes, not lost to overflow.
    EXPECT_EQ(error_of([&] {
                convex_hull_indices({{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, s}});
              }),
              "points are not co-planar")
        << s;
    // Three points on one line still count as collinear when scaled.
    EXPECT_EQ(error_of([&] {
                convex_hull_indices({{0, 0, 0}, {s, s, s}, {2 * s, 2 * s, 2 * s}});
              }),
              "less than 3 non collinear points")
        << s;
  }
}

// Each dominant axis: points of a tilted plane whose projection is a known 2D
// point set must give the 2D hull of that set, derived normal or given.
TEST(ConvexHullIndices3D, EveryWorldPlaneMatchesThe2DHull) {
  // A fixed seed keeps the 300 integer points, in [-20, 20], the same on every run.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> coord(-20, 20);
  std::vector<Point2D> flat;
  for (int i = 0; i < 300; ++i) flat.emplace_back(coord(rng), coord(rng));
  Indices expected;
  // The 2D hull of the flat set gives the expected indices in order.
  for (const std::size_t i : convex_hull_indices(flat)) expected.push_back(i);

  for (const Axis axis : {Axis::X, Axis::Y, Axis::Z}) {
    Points points;
    for (const Point2D& p : flat) {
      const double u = p.x(), v = p.y(), h = 0.5 * u - 0.25 * v + 3;  // dyadic: exact
      // Each lift makes the chosen axis the height. For X the point is (h, u, v) on the plane x =
      // 0.5y - 0.25z + 3, whose normal (1, -0.5, 0.25) has x dominant, so projecting gives back
      // (u, v); Y and Z follow the same pattern.
      points.push_back(axis == Axis::X   ? Point3D(h, u, v)
                       : axis == Axis::Y ? Point3D(v, h, u)
                                         : Point3D(u, v, h));
    }
    for (const Normal& normal : {Normal{}, Normal{Vector3D(0, 0, 0)}}) {
      if (normal && axis != Axis::Z) continue;  // a zero normal always means z
      const Indices hull = convex_hull_indices(points, normal);
      // Asserted so that a size mismatch stops before expected is indexed past its end.
      ASSERT_EQ(hull.size(), expected.size()) << static_cast<int>(axis);
      for (std::size_t k = 0; k < hull.size(); ++k) {
        // Comparing exact coordinates checks both the index order and that world_plane_coords maps
        // each axis back to the plane's (u, v).
        const auto [u, v] = world_plane_coords(points[hull[k]], axis);
        EXPECT_EQ(u, flat[expected[k]].x());
        EXPECT_EQ(v, flat[expected[k]].y());
      }
    }
  }
}

TEST(ConvexHullIndices3D, Errors) {
  // Two points fail the count check with or without a normal, and a NaN in z is rejected even
  // where a given normal would drop z; non-finite messages name the index of the bad point.
  const struct {
    const char* name;
    Points points;
    Normal normal;
    // The exact exception class, as named by kind_of.
    std::string kind;
    std::string message;
  } cases[] = {
      {"two points",
       {{0, 0, 0}, {1, 0, 0}},
       std::nullopt,
       "invalid_argument",
       "less than 3 points"},
      {"two points and a normal",
       {{0, 0, 0}, {1, 0, 0}},
       Vector3D(0, 0, 1),
       "invalid_argument",
       "less than 3 points"},
      {"collinear",
       {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
       std::nullopt,
       "invalid_argument",
       "less than 3 non collinear points"},
      {"lifted corner",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5}},
       std::nullopt,
       "invalid_argument",
       "points are not co-planar"},
      {"lifted corner, unit scale",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}},
       std::nullopt,
       "invalid_argument",
       "points are not co-planar"},
      {"NaN, derived normal",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, kNaN}, {0, 1, 0}},
       std::nullopt,
       "invalid_argument",
       "non-finite coordinate in point 2"},
      {"NaN in the dropped coordinate, given normal",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, kNaN}},
       Vector3D(0, 0, 1),
       "invalid_argument",
       "non-finite coordinate in point 2"},
      {"infinity",
       {{0, 0, 0}, {1, -HUGE_VAL, 0}, {1, 1, 0}},
       std::nullopt,
       "invalid_argument",
       "non-finite coordinate in point 1"},
      {"NaN normal", kSquareXY, Vector3D(kNaN, 0, 1), "invalid_argument", "non-finite normal"},
  };
  for (const auto& c : cases) {
    const auto call = [&] { convex_hull_indices(c.points, c.normal); };
    EXPECT_EQ(kind_of(call), c.kind) << c.name;
    EXPECT_EQ(error_of(call), c.message) << c.name;
  }
  // An Axis value outside X, Y and Z is a logic_error, not invalid_argument.
  EXPECT_EQ(kind_of([] { world_plane_coords({1, 2, 3}, static_cast<Axis>(3)); }), "logic_error");
  EXPECT_EQ(error_of([] {
              world_plane_coords({1, 2, 3}, static_cast<Axis>(3));
            }),
            "unexpected dominant axis");
}

TEST(ConvexHull3D, PointsInHullOrderAndErrorsPassThrough) {
  // Points on an edge are dropped: (1, 0, 0) lies on edge 0 to 1, and (1, 1, 0) lies on the
  // diagonal from (0, 0, 0) to (2, 2, 0).
  const Points hull = convex_hull({{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, {2, 2, 0}});
  const Points expected = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
  ASSERT_EQ(hull.size(), expected.size());
  // Compared by position in the list, so the hull order is part of the check.
  for (std::size_t i = 0; i < hull.size(); ++i) EXPECT_TRUE(hull[i] == expected[i]) << i;

  EXPECT_EQ(error_of([] {
              convex_hull({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}});
            }),
            "points are not co-planar");
  // A given normal skips the coplanarity check, so the same four points give a four-point hull.
  EXPECT_EQ(convex_hull({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}}, Vector3D(0, 0, 1)).size(),
            4u);
}

// Three points or fewer are returned as given: no count, coplanarity or
// finiteness check, and the normal is not looked at.
TEST(ConvexHull3D, ShortListsComeBackUnchanged) {
  // Every list has three points or fewer, including collinear and NaN inputs that a longer list
  // would reject.
  const Points lists[] = {
      {},
      {{1, 2, 3}},
      {{0, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},
      {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}},  // clockwise seen from +z
      {{kNaN, 0, 0}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Points& points : lists) {
    // A NaN normal is passed too, to show it is never examined.
    for (const Normal& normal : {Normal{}, Normal{Vector3D(kNaN, 0, 0)}}) {
      const Points hull = convex_hull(points, normal);
      ASSERT_EQ(hull.size(), points.size());
      for (std::size_t i = 0; i < hull.size(); ++i) {
        // NaN never equals itself, so a NaN input coordinate is checked with isnan instead.
        EXPECT_TRUE(std::isnan(points[i].x()) ? std::isnan(hull[i].x())
                                              : hull[i].x() == points[i].x());
        EXPECT_EQ(hull[i].y(), points[i].y());
        EXPECT_EQ(hull[i].z(), points[i].z());
      }
    }
  }
}

}  // namespace
}  // namespace kelvra
