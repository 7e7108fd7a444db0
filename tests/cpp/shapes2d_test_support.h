// Shorthands shared by the tests of the 2D shapes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvra/point2d.h"
#include "linear2d_test_support.h"

namespace kelvra::testing {

using Ring = std::vector<Point2D>;

const Ring kSquare4 = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
// Clockwise, inside kSquare4.
const Ring kHole = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};

// Both coordinates as expected, up to the rounding of the arithmetic (far
// below any tolerance of the library).
inline void ExpectPoint(const Point2D& p, double x, double y) {
  EXPECT_NEAR(p.x(), x, 1e-12) << p.ToWkt();
  EXPECT_NEAR(p.y(), y, 1e-12) << p.ToWkt();
}

inline void ExpectPoints(const std::vector<Point2D>& got, const Ring& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectPoint(got[i], expected[i].x(), expected[i].y());
  }
}

}  // namespace kelvra::testing
