// Convex hull of 2D points: the monotone chain, its indices and convex_hull.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvra/calc_utils2d.h"
#include "kelvra/point2d.h"
#include "test_support.h"

namespace kelvra {
namespace {

using Indices = std::vector<std::size_t>;
using Points = std::vector<Point2D>;
using testing::error_of;
using testing::PrecisionGuard;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Exact comparison: the hull returns the caller's points, not new ones.
bool same_points(const Points& a, const Points& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& p, const auto& q) { return p.x() == q.x() && p.y() == q.y(); });
}

double cross(const Point2D& a, const Point2D& b, const Point2D& c) {
  return (b.x() - a.x()) * (c.y() - a.y()) - (b.y() - a.y()) * (c.x() - a.x());
}

struct HullCase {
  const char* name;
  int precision;
  Points points;
  Indices expected;
};

TEST(ConvexHullIndices, KnownHulls) {
  const HullCase cases[] = {
      {"inner point left out", 3, {{1, 1}, {0, 0}, {2, 0}, {1, 0.5}, {1, -1}}, {1, 4, 2, 0}},
      {"point on an edge left out", 3, {{0, 0}, {2, 0}, {1, 0}, {2, 2}, {0, 2}}, {0, 1, 3, 4}},
      {"three points come out counter-clockwise", 3, {{0, 0}, {1, 1}, {2, 0}}, {0, 2, 1}},
      {"collinear points give the two ends", 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {0, 3}},
      {"collinear, shuffled", 3, {{2, 2}, {3, 3}, {0, 0}, {1, 1}}, {2, 1}},
      {"dent within the tolerance of the cross product",
       3,
       {{0, 0}, {2, 0}, {1, -0.0004}, {1, 1}},
       {0, 1, 3}},
      {"the same dent at a finer precision",
       6,
       {{0, 0}, {2, 0}, {1, -0.0004}, {1, 1}},
       {0, 2, 1, 3}},
      {"ties in x ordered by y", 3, {{0, 1}, {0, -1}, {1, 0}, {0, 0}, {-1, 0}}, {4, 1, 2, 0}},
      {"negative zero equals zero in the order",
       3,
       {{-0.0, 0}, {1, 0}, {0.0, -1}, {0, 1}},
       {2, 1, 3}},
      {"empty", 3, {}, {}},
      {"one point", 3, {{1, 2}}, {}},
      {"two points", 3, {{1, 2}, {3, 4}}, {}},
  };
  for (const HullCase& c : cases) {
    PrecisionGuard precision(c.precision);
    EXPECT_EQ(convex_hull_indices(c.points), c.expected) << c.name;
  }
}

// The tolerance drops a point only where it lies between the points kept on
// either side. Sorting by x scrambles a near-vertical side, and there the
// tolerant test alone would drop corners beyond their neighbours; an inner
// point within the tolerance of a short edge would drop the corner it does
// not cover.
TEST(ConvexHull, CornersOutsideTheToleranceStay) {
  const double s = 0x1p600;  // exact scale past the range of the cross products
  const struct {
    const char* name;
    int precision;
    Points points;
    Points expected;
  } cases[] = {
      {"square with a near-vertical side",
       3,
       {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {99.9994, 39.4}, {100.0000026, 36.4}},
       {{0, 0}, {100, 0}, {100.0000026, 36.4}, {100, 100}, {0, 100}}},
      {"the same square at precision 9",
       9,
       {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {99.9994, 39.4}, {100.0000026, 36.4}},
       {{0, 0}, {100, 0}, {100.0000026, 36.4}, {100, 100}, {0, 100}}},
      {"the same square past the range of double",
       3,
       {{0, 0},
        {100 * s, 0},
        {100 * s, 100 * s},
        {0, 100 * s},
        {99.9994 * s, 39.4 * s},
        {100.0000026 * s, 36.4 * s}},
       {{0, 0}, {100 * s, 0}, {100.0000026 * s, 36.4 * s}, {100 * s, 100 * s}, {0, 100 * s}}},
      {"unit square bulging on its right side",
       3,
       {{0, 0}, {1, 0}, {1.0005, 0.5}, {1, 1}, {0, 1}},
       {{0, 0}, {1, 0}, {1.0005, 0.5}, {1, 1}, {0, 1}}},
      {"the bulge at precision 9",
       9,
       {{0, 0}, {1, 0}, {1 + 5e-10, 0.5}, {1, 1}, {0, 1}},
       {{0, 0}, {1, 0}, {1 + 5e-10, 0.5}, {1, 1}, {0, 1}}},
      {"corner next to the last point in x",
       3,
       {{0, 0}, {1, 0}, {1.000001, 1e-5}, {1, 1}, {0, 1}},
       {{0, 0}, {1.000001, 1e-5}, {1, 1}, {0, 1}}},
      {"inner point within the tolerance of a short edge",
       3,
       {{0, 0}, {5, -1}, {10, 0}, {9.9, 0.0002}, {9, 0.00017}},
       {{0, 0}, {5, -1}, {10, 0}, {9.9, 0.0002}}},
      {"near-vertical run: its ends beyond the first and last in x stay",
       3,
       {{99.9999999, 100}, {100, 0}, {100.0000001, 50}, {100, 60}},
       {{99.9999999, 100}, {100, 0}, {100.0000001, 50}}},
      // Its cross product with the base is within the tolerance (2e-4), but
      // the tip lies 100 from the base's line.
      {"the tip of a needle 2e-6 wide stays",
       3,
       {{0, 100}, {1e-6, 0}, {2e-6, 100}, {1e-6, 50}},
       {{0, 100}, {1e-6, 0}, {2e-6, 100}}},
  };
  for (const auto& c : cases) {
    PrecisionGuard precision(c.precision);
    const Points hull = convex_hull(c.points);
    EXPECT_TRUE(same_points(hull, c.expected)) << c.name << ": " << hull.size() << " points";
  }
}

TEST(ConvexHullIndices, RepeatedPointsKeepOneIndex) {
  const Indices same = convex_hull_indices({{5, 5}, {5, 5}, {5, 5}, {5, 5}});
  ASSERT_EQ(same.size(), 2u);
  EXPECT_NE(same[0], same[1]);

  const Points corner = {{0, 0}, {0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}};
  const Indices hull = convex_hull_indices(corner);
  ASSERT_EQ(hull.size(), 4u);
  EXPECT_TRUE(hull[0] == 0 || hull[0] == 1);  // either copy of (0, 0) may survive
  EXPECT_EQ(Indices(hull.begin() + 1, hull.end()), (Indices{2, 3, 4}));
}

// Grid columns put many equal x into one bucket of the sort and split others
// across buckets; the hull must still see them in (x, y) order.
TEST(ConvexHullIndices, GridGivesItsFourCorners) {
  Points grid;
  for (int i = 9; i >= 0; --i) {
    for (int j = 0; j < 10; ++j) grid.emplace_back(j, i);
  }
  const Indices hull = convex_hull_indices(grid);
  Points corners;
  for (const std::size_t i : hull) corners.push_back(grid[i]);
  EXPECT_TRUE(same_points(corners, {{0, 0}, {9, 0}, {9, 9}, {0, 9}}));
}

// Checks what a hull of `points` must be, independently of how it is built:
// starts at the smallest (x, y), every corner a strict left turn, every point
// inside or on every edge, no point twice. Integer coordinates keep the cross
// products exact, so the tolerance does not blur the check.
void expect_hull_of(const Points& points, const Indices& hull) {
  ASSERT_GE(hull.size(), 2u);
  const auto smallest = std::min_element(points.begin(), points.end(), [](auto& a, auto& b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  });
  EXPECT_EQ(points[hull[0]].x(), smallest->x());
  EXPECT_EQ(points[hull[0]].y(), smallest->y());
  const std::size_t h = hull.size();
  for (std::size_t k = 0; k < h; ++k) {
    const Point2D& a = points[hull[k]];
    const Point2D& b = points[hull[(k + 1) % h]];
    if (h > 2) {
      EXPECT_GT(cross(a, b, points[hull[(k + 2) % h]]), 0.0) << "corner " << k;
    }
    for (const Point2D& p : points) ASSERT_GE(cross(a, b, p), 0.0) << "edge " << k;
    for (std::size_t m = k + 1; m < h; ++m) {
      EXPECT_FALSE(a.x() == points[hull[m]].x() && a.y() == points[hull[m]].y());
    }
  }
}

TEST(ConvexHullIndices, RandomPointsAgainstTheHullProperties) {
  std::mt19937 rng(7);
  struct Spread {
    int count;
    int range;  // coordinates in [-range, range]: small ranges repeat points
  };
  for (const Spread s : {Spread{50, 3}, Spread{400, 20}, Spread{5000, 1000}}) {
    std::uniform_int_distribution<int> coord(-s.range, s.range);
    Points points;
    for (int i = 0; i < s.count; ++i) points.emplace_back(coord(rng), coord(rng));
    SCOPED_TRACE(s.count);
    expect_hull_of(points, convex_hull_indices(points));
  }
}

// One far point leaves nearly all others in one bucket of the sort.
TEST(ConvexHullIndices, ClusterWithOneFarPoint) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coord(0, 50);
  Points points;
  for (int i = 0; i < 2000; ++i) points.emplace_back(coord(rng), coord(rng));
  points.emplace_back(1e9, 25);
  expect_hull_of(points, convex_hull_indices(points));
}

// Near the top of the double range the cross products overflow; they must
// still count by their sign, not turn into NaN that passes for a left turn.
TEST(ConvexHullIndices, HugeCoordinatesKeepTheirShape) {
  for (const double s : {1e150, 1e200, 1e307}) {
    const Points diamond = {{0, 0},  {s, 0},         {0, s},          {-s, 0},
                            {0, -s}, {s / 2, s / 2}, {-s / 2, -s / 2}};
    EXPECT_EQ(convex_hull_indices(diamond), (Indices{3, 4, 1, 2})) << s;
  }
}

// NaN breaks the strict weak ordering the sort needs; non-finite points get a
// clear error instead of undefined behaviour.
TEST(ConvexHullIndices, NonFiniteCoordinatesAreRefused) {
  const struct {
    Points points;
    std::string message;
  } cases[] = {
      {{{0, 0}, {1, 0}, {kNaN, 1}, {0, 1}}, "non-finite coordinate in point 2"},
      {{{0, kNaN}, {1, 0}, {1, 1}, {kNaN, kNaN}}, "non-finite coordinate in point 0"},
      {{{0, 0}, {1, 0}, {1, 1}, {0, kInf}}, "non-finite coordinate in point 3"},
      {{{-kInf, 0}, {1, 0}, {1, 1}}, "non-finite coordinate in point 0"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(convex_hull_indices(c.points), std::invalid_argument);
    EXPECT_EQ(error_of([&] { convex_hull_indices(c.points); }), c.message);
    EXPECT_EQ(error_of([&] { convex_hull(c.points); }),
              c.points.size() > 3 ? c.message : "no exception");
  }
  // Too few points to sort: nothing is looked at.
  EXPECT_TRUE(convex_hull_indices({{kNaN, kNaN}, {kInf, 0}}).empty());
}

TEST(ConvexHull, PointsInHullOrder) {
  EXPECT_TRUE(same_points(convex_hull({{1, 1}, {0, 0}, {2, 0}, {1, 0.5}, {1, -1}}),
                          {{0, 0}, {1, -1}, {2, 0}, {1, 1}}));
  EXPECT_TRUE(same_points(convex_hull({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), {{0, 0}, {3, 3}}));
  EXPECT_TRUE(same_points(convex_hull({{5, 5}, {5, 5}, {5, 5}, {5, 5}}), {{5, 5}, {5, 5}}));
}

// Three points or fewer are not a hull problem: returned as given, whatever
// their order, repeats, collinearity or coordinates.
TEST(ConvexHull, ShortListsComeBackUnchanged) {
  const Points lists[] = {
      {},
      {{1, 2}},
      {{1, 2}, {1, 2}},
      {{0, 0}, {1, 1}, {2, 0}},  // clockwise
      {{0, 0}, {2, 2}, {1, 1}},  // collinear, middle last
      {{kNaN, 0}, {0, kInf}, {1, 1}},
  };
  for (const Points& points : lists) {
    const Points hull = convex_hull(points);
    ASSERT_EQ(hull.size(), points.size());
    for (std::size_t i = 0; i < hull.size(); ++i) {
      EXPECT_TRUE(std::isnan(points[i].x()) ? std::isnan(hull[i].x())
                                            : hull[i].x() == points[i].x());
      EXPECT_EQ(hull[i].y(), points[i].y());
    }
  }
}

TEST(ConvexHullGeneric, SameChainThroughAccessors) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> coord(-10.0, 10.0);
  Points points;
  for (int i = 0; i < 500; ++i) points.emplace_back(coord(rng), coord(rng));
  std::vector<int> x_calls(points.size(), 0);
  const Indices hull = convex_hull_generic_impl_2D(
      points.size(),
      [&](std::size_t i) {
        ++x_calls.at(i);
        return points.at(i).x();
      },
      [&](std::size_t i) { return points.at(i).y(); },
      [&](std::size_t i, std::size_t j, std::size_t k) {
        return cross(points.at(i), points.at(j), points.at(k)) > 0.001;
      });
  EXPECT_EQ(hull, convex_hull_indices(points));
  EXPECT_TRUE(std::all_of(x_calls.begin(), x_calls.end(), [](int n) { return n == 1; }));
}

// The generic chain applies the same rule through the accessors'
// coordinates; under a turn test that never passes every corner here lies
// between two others and goes.
TEST(ConvexHullGeneric, CornersOutsideTheToleranceStay) {
  const Points square = {{0, 0},   {100, 0},        {100, 100},
                         {0, 100}, {99.9994, 39.4}, {100.0000026, 36.4}};
  const auto x = [&](std::size_t i) { return square[i].x(); };
  const auto y = [&](std::size_t i) { return square[i].y(); };
  const auto tolerant = [&](std::size_t i, std::size_t j, std::size_t k) {
    return cross(square[i], square[j], square[k]) > 0.001;
  };
  EXPECT_EQ(convex_hull_generic_impl_2D(6, x, y, tolerant), (Indices{0, 1, 5, 2, 3}));
  EXPECT_EQ(convex_hull_generic_impl_2D(6, x, y, [](auto, auto, auto) { return false; }),
            (Indices{0, 5}));
}

TEST(ConvexHullGeneric, TurnTestDecidesAndSmallInputsCallNothing) {
  const Points square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};
  const auto x = [&](std::size_t i) { return square[i].x(); };
  const auto y = [&](std::size_t i) { return square[i].y(); };
  // A turn test that never passes leaves only the first and last of the order.
  EXPECT_EQ(convex_hull_generic_impl_2D(5, x, y, [](auto, auto, auto) { return false; }),
            (Indices{0, 2}));
  bool called = false;
  const auto spy = [&](std::size_t) {
    called = true;
    return 0.0;
  };
  EXPECT_TRUE(convex_hull_generic_impl_2D(2, spy, spy, {}).empty());
  EXPECT_FALSE(called);
  // An empty turn test is the caller's fault and surfaces as the library's error.
  EXPECT_THROW(convex_hull_generic_impl_2D(5, x, y, {}), std::bad_function_call);
  EXPECT_EQ(error_of([&] {
              convex_hull_generic_impl_2D(
                  3, [](std::size_t i) { return i == 1 ? kNaN : 0.0; },
                  [](std::size_t) { return 0.0; }, [](auto, auto, auto) { return true; });
            }),
            "non-finite coordinate in point 1");
}

}  // namespace
}  // namespace kelvra
