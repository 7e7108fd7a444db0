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

// A ray's crossing with a shape or plane is the crossing of the ray's line
// kept where the ray runs ahead to it, bit for bit, or both are empty.
// Returns whether there is a point to compare.
template <class Result>
bool ExpectSameAsLineAhead(const Ray3D& ray, Result line_hit, const Result& got) {
  if (line_hit && !ray.IsAhead(std::get<Point3D>(*line_hit))) line_hit.reset();
  EXPECT_EQ(got.has_value(), line_hit.has_value());
  if (!got || !line_hit) return false;
  const Point3D& g = std::get<Point3D>(*got);
  const Point3D& e = std::get<Point3D>(*line_hit);
  EXPECT_TRUE(g.x() == e.x() && g.y() == e.y() && g.z() == e.z())
      << g << " where the line gives " << e;
  return true;
}

}  // namespace kelvra::testing
