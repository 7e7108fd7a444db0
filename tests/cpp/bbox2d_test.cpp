/*
 * Tests of the 2D bounding box: how Contains widens each stored bound by the tolerance, which
 * vertex a box built from a segment, polyline, triangle or polygon keeps as its bound when values
 * agree within that tolerance, equality at two precisions, and the errors for shapes without
 * points. The helpers come from shapes2d_test_support.h.
 */
#include "kelvra/bbox2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "kelvra/polygon2d.h"
#include "kelvra/polyline2d.h"
#include "kelvra/triangle2d.h"
#include "shapes2d_test_support.h"

namespace kelvra {
namespace {

using namespace testing;

TEST(BBox2D, ContainsWithinTheToleranceOfEachBound) {
  const BBox2D box({0, 0}, {2, 1});
  struct Case {
    Point2D p;
    bool inside;
  };
  // The cases imply a band of 0.001 at the default precision: 2.0004 lies 0.0004 past max x and
  // -0.0009 lies 0.0009 before min x, so both are inside, while 2.002 and -0.002 lie 0.002 out; a
  // NaN coordinate fails every comparison and so is outside.
  const Case cases[] = {
      {{2, 1}, true},       {{0, 0.5}, true},     {{2.0004, 1}, true},
      {{-0.0009, 0}, true}, {{2.002, 1}, false},  {{1, -0.002}, false},
      {{1, 1.002}, false},  {{kNaN, 0.5}, false}, {{1, kNaN}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p.ToWkt());
    EXPECT_EQ(box.Contains(c.p), c.inside);
  }
  // Corners are stored as given: an inverted box contains nothing.
  const BBox2D inverted({1, 1}, {0, 0});
  ExpectPoint(inverted.min(), 1, 1);
  ExpectPoint(inverted.max(), 0, 0);
  EXPECT_FALSE(inverted.Contains({0.5, 0.5}));
}

TEST(BBox2D, OfASegment) {
  struct Case {
    LineSegment2D segment;
    Point2D min, max;
  };
  const Case cases[] = {
      {S(2, 3, 0, 1), {0, 1}, {2, 3}},
      {S(0, 1, 2, 3), {0, 1}, {2, 3}},
      // x agrees within eps: both x bounds take the first point's.
      {S(0, 0, 0.0005, 2), {0, 0}, {0, 2}},
      {S(0.0005, 2, 0, 0), {0.0005, 0}, {0.0005, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.segment.ToWkt());
    const BBox2D box(c.segment);
    ExpectPoint(box.min(), c.min.x(), c.min.y());
    ExpectPoint(box.max(), c.max.x(), c.max.y());
  }
  const BBox2D flat(S(0, 0, 0.0005, 2));
  // Both x bounds are 0, so x = 0.0005 and 0.0009 lie within the band of 0.001 while 0.0015 does
  // not.
  EXPECT_TRUE(flat.Contains({0.0005, 1}));
  EXPECT_TRUE(flat.Contains({0.0009, 1}));
  EXPECT_FALSE(flat.Contains({0.0015, 1}));
  const BBox2D point(LineSegment2D({3, 4}, {3, 4}));
  ExpectPoint(point.min(), 3, 4);
  ExpectPoint(point.max(), 3, 4);
  // A zero-length segment gives a one-point box: 3.001 lies exactly one band from x = 3 and still
  // counts as inside, while 3.0011 does not.
  EXPECT_TRUE(point.Contains({3.001, 3.999}));
  EXPECT_FALSE(point.Contains({3.0011, 4}));
}

TEST(BBox2D, EqualityCopiesAndAccessors) {
  const BBox2D a({0, 0}, {1, 1});
  EXPECT_FALSE(a.AlmostEquals(BBox2D({0.05, 0}, {1, 1}), 0.01));
  EXPECT_TRUE(a.AlmostEquals(BBox2D({0.05, 0}, {1, 1}), 0.1));
  EXPECT_FALSE(a.AlmostEquals(BBox2D({0, 0}, {1, 1.05}), 0.01));
  const BBox2D near({0.0004, 0}, {1, 1.0004});
  // Each differing corner coordinate is off by 0.0004, inside the default tolerance, so == holds;
  // at precision 6 the same offset is too large.
  EXPECT_TRUE(a == near);
  {
    PrecisionGuard six(6);
    EXPECT_FALSE(a == near);
  }
  BBox2D copy = near;
  copy = a;
  EXPECT_TRUE(copy == a);
  // max() hands out a copy, so moving it leaves the box's corner at (1, 1).
  Point2D corner = a.max();
  corner += Vector2D(5, 5);
  ExpectPoint(a.max(), 1, 1);
}

TEST(BBox2D, OfAPolylineHoldsEveryVertex) {
  const BBox2D box(Polyline2D::Make({{0, 5}, {2, -1}, {1, 1}}));
  ExpectPoint(box.min(), 0, -1);
  ExpectPoint(box.max(), 2, 5);
  // Of two y values that agree within eps, the later one is the bound.
  const BBox2D later(Polyline2D::Make({{0, 0}, {1, 1}, {2, 0.9995}}));
  ExpectPoint(later.max(), 2, 0.9995);

  // Each y within eps of the one before: a bound that followed every such
  // value would creep down to 0.998 and leave out the vertex at y = 1.
  const std::vector<Point2D> creeping = {
      {0, 1}, {10, 0.9995}, {0, 0.999}, {10, 0.9985}, {0, 0.998}};
  const Polyline2D chain = Polyline2D::Make(creeping);
  // All five vertices survive Make, so the box really sees each of them.
  ASSERT_EQ(chain.Size(), 5);
  const BBox2D crept(chain);
  // The top bound stops at 0.9995 instead of creeping to 0.998, and y = 1 stays within the band of
  // it, as the loop below checks for every vertex.
  EXPECT_DOUBLE_EQ(crept.max().y(), 0.9995);
  EXPECT_DOUBLE_EQ(crept.min().y(), 0.998);
  // The mirror image from below.
  std::vector<Point2D> rising;
  for (const Point2D& p : creeping) rising.push_back({p.x(), -p.y()});
  const BBox2D risen(Polyline2D::Make(rising));
  EXPECT_DOUBLE_EQ(risen.min().y(), -0.9995);
  for (const Point2D& p : creeping) {
    SCOPED_TRACE(p.ToWkt());
    EXPECT_TRUE(crept.Contains(p));
    EXPECT_TRUE(risen.Contains({p.x(), -p.y()}));
    EXPECT_LE(std::abs(crept.max().y() - 1), 0.001);
  }
}

TEST(BBox2D, OfATriangleAndAPolygonKeepTheEarliestBound) {
  const BBox2D reversed(Triangle2D({0, 0}, {0, 4}, {4, 0}));
  ExpectPoint(reversed.min(), 0, 0);
  ExpectPoint(reversed.max(), 4, 4);
  // Collinear vertices make a valid box too.
  const BBox2D flat(Triangle2D({0, 0}, {1, 1}, {2, 2}));
  ExpectPoint(flat.max(), 2, 2);

  const BBox2D square(Polygon2D::Make(kSquare4, {kHole}));
  ExpectPoint(square.min(), 0, 0);
  ExpectPoint(square.max(), 4, 4);
  // 4.0005 agrees with 4 within the tolerance, yet the max x stays 4: the earlier bound stands.
  const BBox2D bulge(Polygon2D::Make({{0, 0}, {4, 0}, {4.0005, 2}, {4, 4}, {0, 4}}));
  ExpectPoint(bulge.max(), 4, 4);
}

TEST(BBox2D, OfAnEmptyShapeThrows) {
  EXPECT_EQ(error_of([] { BBox2D(Polygon2D({}, 0)); }),
            "cannot make bounding box of empty polygon");
  // Only a moved-from polyline has no points.
  Polyline2D source = Polyline2D::Make({{0, 0}, {1, 0}});
  const Polyline2D taken = std::move(source);
  EXPECT_EQ(taken.Size(), 2);
  // Braces make this a temporary; with parentheses the line would declare a variable named source.
  EXPECT_EQ(error_of([&] { BBox2D{source}; }), "cannot make bounding box of empty polyline");
}

}  // namespace
}  // namespace kelvra
