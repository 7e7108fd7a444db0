#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kelvra/point2d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/triangle2d.h"
#include "map_centroid_test_support.h"
#include "map_rings_test_support.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::captured_stderr;
using testing::error_of;
using testing::log_lines;
using testing::PrecisionGuard;
using Points = std::vector<Point2D>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Exact comparison (NaN matching NaN): the cleaning functions return input
// points unchanged.
void ExpectSame(const Points& actual, const Points& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_TRUE(Same(actual[i].x(), expected[i].x())) << "point " << i;
    EXPECT_TRUE(Same(actual[i].y(), expected[i].y())) << "point " << i;
  }
}

const Points kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(PointOrientation, ToleranceAppliesToTheCrossProduct) {
  struct Case {
    Point2D a, b, c;
    bool left, right, collinear;
  };
  const Case cases[] = {
      {{0, 0}, {1, 0}, {0, 1}, true, false, false},
      {{0, 0}, {1, 0}, {0, -1}, false, true, false},
      // Product 0.0005 lies within the tolerance.
      {{0, 0}, {1, 0}, {0.5, 0.0005}, false, false, true},
      // Product 10: far points are not collinear although the offset is tiny.
      {{0, 0}, {1000, 0}, {2000, 0.01}, true, false, false},
      {{0, 0}, {0.01, 0}, {0.02, 0.05}, false, false, true},
      // Equal points always make a collinear triple.
      {{1, 1}, {1, 1}, {5, 7}, false, false, true},
      // NaN: compare ranks it +1.
      {{0, 0}, {1, 0}, {kNaN, 1}, true, false, false},
      // Products near 1e400: inf - inf would be NaN and rank as left.
      {{0, 0}, {1e200, 1e200}, {2e200, 2e200}, false, false, true},
      {{0, 0}, {1e200, 1e200}, {2e200, 2e200 + 1e190}, true, false, false},
      {{-1e308, 0}, {1e308, 0}, {0, -1e-300}, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c.ToWkt());
    EXPECT_EQ(is_left(c.a, c.b, c.c), c.left);
    EXPECT_EQ(is_right(c.a, c.b, c.c), c.right);
    EXPECT_EQ(are_collinear(c.a, c.b, c.c), c.collinear);
  }
}

TEST(RemoveDuplicates, OnlyRunsRepeatingTheirFirstPointGo) {
  struct Case {
    Points in, out;
  };
  const Case cases[] = {
      {{}, {}},
      {{{1, 1}}, {{1, 1}}},
      {{{0, 0}, {0, 0}, {1, 1}, {0, 0}}, {{0, 0}, {1, 1}, {0, 0}}},
      // Compared with the last kept point, not the neighbour: 0.0008 goes,
      // 0.0016 is 0.0016 away from 0 and stays.
      {{{0, 0}, {0.0008, 0}, {0.0016, 0}}, {{0, 0}, {0.0016, 0}}},
      {{{0, 0}, {0.0005, 0}, {0.001, 0}, {0.0016, 0}, {0, 0}}, {{0, 0}, {0.0016, 0}, {0, 0}}},
      {{{2, 2}, {2, 2}, {2, 2}}, {{2, 2}}},
      // NaN equals nothing, itself included.
      {{{kNaN, 0}, {kNaN, 0}}, {{kNaN, 0}, {kNaN, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.size());
    ExpectSame(remove_consecutive_duplicates(c.in), c.out);
    ExpectSame(remove_duplicates(c.in), c.out);
  }
}

TEST(RemoveDuplicates, HonoursThePrecision) {
  const Points in = {{0, 0}, {0.0000005, 0}, {0.0005, 0}};
  PrecisionGuard six(6);
  ExpectSame(remove_duplicates(in), {{0, 0}, {0.0005, 0}});
  PrecisionGuard one(1);
  ExpectSame(remove_duplicates(in), {{0, 0}});
}

TEST(RemoveCollinear, FollowsTheWindowedScan) {
  struct Case {
    Points in, out;
  };
  const Case cases[] = {
      {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {3, 0}}},
      // The candidate between anchor and middle goes.
      {{{0, 0}, {2, 0}, {1, 0}}, {{0, 0}, {2, 0}}},
      // A candidate behind the anchor goes.
      {{{0, 0}, {1, 0}, {-1, 0}}, {{0, 0}, {1, 0}}},
      {{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      // Three equal points keep the first and the last.
      {{{1, 1}, {1, 1}, {1, 1}}, {{1, 1}, {1, 1}}},
      // Two points, even equal ones, come back unchanged.
      {{{3, 3}, {3, 3}}, {{3, 3}, {3, 3}}},
      {{}, {}},
      // Open list: the wrap from the last point to the first is never tested.
      {{{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
      {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {{0, 0}, {2, 2}, {2, 0}, {0, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.size());
    ExpectSame(remove_collinear(c.in), c.out);
  }
}

TEST(RemoveCollinear, NaNPointsStayAndTheScanEnds) {
  // (1, 0) goes; no triple holding the NaN point is collinear.
  ExpectSame(remove_collinear({{0, 0}, {1, 0}, {2, 0}, {kNaN, kNaN}, {3, 0}}),
             {{0, 0}, {2, 0}, {kNaN, kNaN}, {3, 0}});
}

TEST(RemoveCollinear, LongCollinearRunIsBoundedByTheBudget) {
  Points in;
  for (int i = 0; i < 10000; ++i) in.emplace_back(i, 0);
  // Each of the n - 2 tests removes the middle point: only the ends stay.
  ExpectSame(remove_collinear(in), {{0, 0}, {9999, 0}});
}

TEST(LinearCombination, WeightsAreUsedAsGiven) {
  const Point2D p = linear_combination({{1, 0}, {0, 1}}, {2, 3});
  EXPECT_EQ(p.x(), 2);
  EXPECT_EQ(p.y(), 3);
  EXPECT_EQ(error_of([] {
              linear_combination({{1, 0}, {0, 1}}, {2});
            }),
            "weights and points' vectors have different sizes");
  EXPECT_EQ(error_of([] { linear_combination({}, {}); }), "average of zero points");
  EXPECT_EQ(error_of([] { linear_combination({}, {1}); }), "average of zero points");
}

TEST(Average, ScalesEachPointBeforeSumming) {
  const Point2D p = average({{0, 0}, {1, 1}});
  EXPECT_EQ(p.x(), 0.5);
  EXPECT_EQ(p.y(), 0.5);
  const Point2D single = average({{3, -4}});
  EXPECT_EQ(single.x(), 3);
  EXPECT_EQ(single.y(), -4);
  // 0.1 + 0.2 + 0.3 each scaled by 1/3 first.
  const Point2D third = average({{0.1, 0}, {0.2, 0}, {0.3, 0}});
  EXPECT_EQ(third.x(), 0.1 * (1.0 / 3) + 0.2 * (1.0 / 3) + 0.3 * (1.0 / 3));
  EXPECT_EQ(error_of([] { average({}); }), "average of zero points");
}

TEST(SignedArea, UnitSquareBothWays) {
  EXPECT_EQ(signed_area(kUnitSquare), 1.0);
  EXPECT_TRUE(are_ccw(kUnitSquare));
  EXPECT_FALSE(are_cw(kUnitSquare));
  const Points reversed(kUnitSquare.rbegin(), kUnitSquare.rend());
  EXPECT_EQ(signed_area(reversed), -1.0);
  EXPECT_TRUE(are_cw(reversed));
  EXPECT_FALSE(are_ccw(reversed));
  // Collinear points are dropped before the sum.
  EXPECT_EQ(signed_area({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}), 4.0);
}

// A triangle of area 3.0037e-6 near (4.6e6, 4.2e6), given at precision 6.
// About the origin the sum's terms were some 1e13 and it gave 0.0: not
// counter-clockwise, refused by Polygon2D::Make, no centroid. About its first
// vertex the terms are the size of the triangle, some 7e7, and round by
// about 1e-9.
TEST(SignedArea, TinyTriangleAtMapCoordinates) {
  PrecisionGuard guard(6);
  const Points t = {
      {4567925.317, 4190493.701}, {4575297.317, 4199772.700999999}, {4573454.317, 4197452.951}};
  const double exact = 12901.0 / 4294967296.0;
  EXPECT_NEAR(signed_area(t), exact, 1e-8);
  EXPECT_TRUE(are_ccw(t));
  EXPECT_NEAR(Triangle2D::Make(t[0], t[1], t[2]).SignedArea(), exact, 1e-8);
  EXPECT_EQ(Polygon2D::Make(t).Area(), signed_area(t));
  EXPECT_EQ(error_of([&] { centroid(t); }), "no exception");
  EXPECT_FALSE(are_ccw({t[0], t[2], t[1]}));
  EXPECT_TRUE(are_cw({t[0], t[2], t[1]}));
}

// A ring at map coordinates and the same ring moved exactly to the origin
// are one shape: summed about a vertex, the area is the same double, and so
// are the orientation and every decision of the factory, near the tolerance
// too (a third of the rings are slivers of about that area). Summed about
// the origin, the slivers' areas rounded by several tolerances at precision
// 9, and some were taken or refused unlike the same shape at the origin.
TEST(SignedArea, MapCoordinatesMeasureAsTheShapeAtTheOrigin) {
  for (const int precision : {3, 6, 9}) {
    PrecisionGuard guard(precision);
    int decided_near_the_tolerance = 0;
    for (const Points& ring : testing::MapRings(40 + precision, 300)) {
      const Points moved = testing::AtOrigin(ring);
      SCOPED_TRACE(::testing::Message() << "precision " << precision << ", first vertex " << ring[0]
                                        << ", " << ring.size() << " vertices");
      const auto made = [](const Points& r) {
        std::string outcome = error_of([&] { Polygon2D::Make(r); });
        if (outcome == "no exception") outcome = std::to_string(Polygon2D::Make(r).Area());
        return outcome;
      };
      const std::string outcome = made(ring);
      ASSERT_EQ(outcome, made(moved));
      const std::string area = error_of([&] { signed_area(ring); });
      if (area != "no exception") {
        EXPECT_EQ(area, error_of([&] { signed_area(moved); }));
        continue;
      }
      EXPECT_EQ(signed_area(ring), signed_area(moved));
      EXPECT_EQ(are_ccw(ring), are_ccw(moved));
      EXPECT_EQ(are_cw(ring), are_cw(moved));
      const std::string centred = error_of([&] { centroid(ring); });
      EXPECT_EQ(centred, error_of([&] { centroid(moved); }));
      if (centred == "no exception") {
        const Point2D c = centroid(moved);
        EXPECT_EQ(centroid(ring).x(), ring[0].x() + c.x());
        EXPECT_EQ(centroid(ring).y(), ring[0].y() + c.y());
      }
      if (std::fabs(signed_area(ring)) < 2 * DOUBLE_EPSILON) ++decided_near_the_tolerance;
    }
    EXPECT_GT(decided_near_the_tolerance, 40);
  }
}

TEST(SignedArea, TooFewUniquePointsNameThePrecision) {
  const std::string three =
      "cannot compute area of a set of points with less than 3 unique points; points are too "
      "close with 3 decimals precision";
  const Points line = {{0, 0}, {1, 0}, {2, 0}};
  EXPECT_EQ(error_of([&] { signed_area(line); }), three);
  EXPECT_EQ(error_of([&] { are_ccw(line); }), three);
  EXPECT_EQ(error_of([&] { are_cw(line); }), three);
  EXPECT_EQ(error_of([&] { centroid(line); }), three);
  EXPECT_EQ(error_of([] { signed_area({}); }), three);
  PrecisionGuard guard(-2);
  EXPECT_EQ(error_of([] {
              signed_area({{0, 0}, {5, 0}, {5, 5}});
            }),
            "cannot compute area of a set of points with less than 3 unique points; points are "
            "too close with -2 decimals precision");
}

TEST(SignedArea, NonFiniteCoordinatesAreRefused) {
  // A NaN area would pass are_ccw (compare ranks NaN +1).
  const std::string message = "cannot compute area of a set of points with non-finite coordinates";
  for (const Points& points :
       {Points{{0, 0}, {1, 0}, {kNaN, 1}}, Points{{0, 0}, {kInf, 0}, {1, 1}, {0, 1}}}) {
    EXPECT_EQ(error_of([&] { signed_area(points); }), message);
    EXPECT_EQ(error_of([&] { are_ccw(points); }), message);
    EXPECT_EQ(error_of([&] { centroid(points); }), message);
  }
}

TEST(Centroid, AreaCentroidOfTheGivenPoints) {
  struct Case {
    Points points;
    Point2D expected;
  };
  const Case cases[] = {
      {kUnitSquare, {0.5, 0.5}},
      {Points(kUnitSquare.rbegin(), kUnitSquare.rend()), {0.5, 0.5}},
      // The collinear (1, 0) takes part in the sums and adds nothing.
      {{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, {1, 1}},
      {{{0, 0}, {3, 0}, {0, 3}}, {1, 1}},
  };
  for (const auto& c : cases) {
    const Point2D p = centroid(c.points);
    EXPECT_DOUBLE_EQ(p.x(), c.expected.x());
    EXPECT_DOUBLE_EQ(p.y(), c.expected.y());
  }
}

TEST(Centroid, RightAtMapCoordinates) {
  for (const testing::MapOffset& o : testing::kMapOffsets) {
    SCOPED_TRACE(o.dy);
    const Point2D c = centroid(testing::MovedRing(testing::kMapQuad, o));
    testing::ExpectMapCentroid(c.x(), c.y(), o.quad, o);
  }
}

// The shoelace products overflow near 1e154 and the centroid's moments,
// cubic in the coordinates, near 1e103, long before the centroid does. An
// area beyond the range of double is infinite with its sign.
TEST(Centroid, HugeCoordinatesStayFiniteAndRight) {
  constexpr double kMax = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    Points points;
    double area;
    Point2D expected;
  };
  const Case cases[] = {
      // Only the moments overflow.
      {"square 1e103", {{0, 0}, {1e103, 0}, {1e103, 1e103}, {0, 1e103}}, 1e206, {5e102, 5e102}},
      // The area (4e308) is beyond the range; the centroid is not.
      {"square 1e154",
       {{-1e154, -1e154}, {1e154, -1e154}, {1e154, 1e154}, {-1e154, 1e154}},
       kInf,
       {0, 0}},
      {"clockwise 1e200", {{0, 0}, {0, 1e200}, {1e200, 1e200}, {1e200, 0}}, -kInf, {5e199, 5e199}},
      // Sums of two coordinates overflow as well.
      {"square at the top",
       {{0, 0}, {kMax, 0}, {kMax, kMax}, {0, kMax}},
       kInf,
       {kMax / 2, kMax / 2}},
      // One scale for both axes would flush the y moments to zero.
      {"thin", {{0, 0}, {1e300, 0}, {1e300, 1}, {0, 1}}, 1e300, {5e299, 0.5}},
      // A collinear point takes part in the scaled moments and adds nothing.
      {"collinear middle",
       {{0, 0}, {1e200, 0}, {2e200, 0}, {2e200, 1e100}, {0, 1e100}},
       2e300,
       {1e200, 5e99}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(signed_area(c.points), c.area);
    EXPECT_EQ(are_ccw(c.points), c.area > 0);
    EXPECT_EQ(are_cw(c.points), c.area < 0);
    const Point2D p = centroid(c.points);
    EXPECT_DOUBLE_EQ(p.x(), c.expected.x());
    EXPECT_DOUBLE_EQ(p.y(), c.expected.y());
  }
  EXPECT_EQ(remove_collinear({{0, 0}, {1e200, 1e200}, {2e200, 2e200}, {0, 1e200}}).size(), 3u);
  // Zero area is refused by the exact value, not by a NaN sum.
  EXPECT_EQ(error_of([] {
              centroid({{0, 0}, {2e200, 2e200}, {2e200, 0}, {0, 2e200}});
            }),
            "centroid of a set of points with zero area");
}

TEST(Centroid, ZeroAreaIsRefused) {
  EXPECT_EQ(error_of([] {
              centroid({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
            }),
            "centroid of a set of points with zero area");
  // Cross product 0.0018 keeps all three points, but the area 0.0009 is
  // within the tolerance at precision 3 (not at 6).
  const Points thin = {{0, 0}, {1, 0}, {1, 0.0018}};
  EXPECT_EQ(error_of([&] { centroid(thin); }), "centroid of a set of points with zero area");
  PrecisionGuard six(6);
  EXPECT_EQ(error_of([&] { centroid(thin); }), "no exception");
}

// Near x = 1e12 the shoelace sum about the origin rounded this sliver's area
// of 0.0009 up to 0.0015, past the tolerance, while the centroid's moments
// about its first point refused it. Summed about a vertex, the area and the
// orientation agree with the moments.
TEST(Centroid, AreaWithinTheToleranceAboutTheFirstPointIsRefused) {
  const Points sliver = {
      {1000000937953.9017, 0}, {1000000937953.9021, 8}, {1000000937953.9017, 4.897026888824791}};
  EXPECT_NEAR(signed_area(sliver), 0.00089667240395962, 1e-15);
  EXPECT_FALSE(are_ccw(sliver));
  EXPECT_EQ(error_of([&] { centroid(sliver); }), "centroid of a set of points with zero area");
}

TEST(SortCcw, FewerThanThreePointsLogAndReturnThem) {
  Points out;
  const std::string log = captured_stderr([&] { out = sort_ccw({{2, 1}, {0, 0}}); });
  EXPECT_EQ(log_lines(log, 'W'), 1);
  EXPECT_NE(log.find("cannot sort ccw a list of less than 3 points. returning inputs"),
            std::string::npos);
  ExpectSame(out, {{2, 1}, {0, 0}});
}

TEST(SortCcw, SortsAroundTheCentroid) {
  const Points shuffled = {{1, 1}, {0, 0}, {0, 1}, {1, 0}};
  // Clockwise and crossed inputs come back counter-clockwise.
  const Points sorted = sort_ccw({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  EXPECT_GT(signed_area(sorted), 0);
  EXPECT_EQ(sorted.size(), 4u);
  EXPECT_EQ(error_of([&] { sort_ccw(shuffled); }), "centroid of a set of points with zero area");
  EXPECT_EQ(error_of([] {
              sort_ccw({{0, 0}, {1, 0}, {2, 0}});
            }).rfind("cannot compute area", 0),
            0u);
}

}  // namespace
}  // namespace kelvra
