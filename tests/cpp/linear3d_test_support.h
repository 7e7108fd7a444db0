// Checks shared by the tests of 3D lines, rays and segments.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/ray3d.h"
#include "test_support.h"

namespace kelvra::testing {

// Line3D::Make through two points (braced points would also fit the
// point-and-vector factory).
inline Line3D LineThrough(const Point3D& a, const Point3D& b) { return Line3D::Make(a, b); }

inline void ExpectPoint(const Point3D& p, const Point3D& expected, double tol = 1e-9) {
  EXPECT_NEAR(p.x(), expected.x(), tol);
  EXPECT_NEAR(p.y(), expected.y(), tol);
  EXPECT_NEAR(p.z(), expected.z(), tol);
}

inline void ExpectCrossing(const PointIntersection3D& r, const Point3D& expected) {
  ASSERT_TRUE(r.has_value()) << "no crossing, expected " << expected;
  ExpectPoint(std::get<Point3D>(*r), expected);
}

// The connecting segment runs from `from` to `to`, in that order.
inline void ExpectConnection(const std::optional<LineSegment3D>& s, const Point3D& from,
                             const Point3D& to) {
  ASSERT_TRUE(s.has_value()) << "touching, expected " << from << " to " << to;
  ExpectPoint(s->First(), from);
  ExpectPoint(s->Last(), to);
}

}  // namespace kelvra::testing
