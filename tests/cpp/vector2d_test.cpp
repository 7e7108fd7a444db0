/*
 * Checks Vector2D's measures, its behaviour near the limits of double, the quarter-turn
 * perpendicular, its operators, equality under DECIMAL_PRECISION, and WKT text in both directions.
 * Tests that depend on the precision set it through a PrecisionGuard first.
 */
#include "kelvra/vector2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kelvra/point2d.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::PrecisionGuard;

TEST(Vector2D, Measures) {
  EXPECT_EQ(Vector2D(3, 4).Length(), 5.0);
  // A 3-4-5 triangle: dividing each component by the length 5 gives 0.6 and 0.8.
  EXPECT_EQ(Vector2D(3, 4).Normalize(), Vector2D(0.6, 0.8));
  const Vector2D zero = Vector2D(0, 0).Normalize();  // no zero check
  EXPECT_TRUE(std::isnan(zero.x()) && std::isnan(zero.y()));
  // Cross gives the scalar x1*y2 - y1*x2, so 1*1 - 0*0 = 1, and swapping the operands flips the
  // sign.
  EXPECT_EQ(Vector2D(1, 0).Cross(Vector2D(0, 1)), 1.0);
  EXPECT_EQ(Vector2D(0, 1).Cross(Vector2D(1, 0)), -1.0);
  EXPECT_EQ(Vector2D(1, 2).Dot(Vector2D(3, 4)), 11.0);
  EXPECT_EQ(Vector2D(1, 2) * Vector2D(3, 4), 11.0);
}

// Squares overflow near 1.3e154, long before the length does; a length
// beyond the range of double is infinite, its direction is not.
TEST(Vector2D, HugeLengthAndDirection) {
  constexpr double kMax = std::numeric_limits<double>::max();
  // 3e155 squared is 9e310, beyond the double maximum of about 1.8e308, so a finite 5e155 passes
  // only if the raw components are not squared directly.
  EXPECT_DOUBLE_EQ(Vector2D(3e155, -4e155).Length(), 5e155);
  EXPECT_DOUBLE_EQ(Point2D(-3e155, 0).DistanceTo({0, 4e155}), 5e155);
  EXPECT_EQ(Vector2D(kMax, kMax).Length(), std::numeric_limits<double>::infinity());
  const Vector2D u = Vector2D(3e155, -4e155).Normalize();
  EXPECT_DOUBLE_EQ(u.x(), 0.6);
  EXPECT_DOUBLE_EQ(u.y(), -0.8);
  // The length here is infinite, yet normalizing must still give the unit diagonal, with
  // components of magnitude sqrt(0.5).
  const Vector2D d = Vector2D(kMax, -kMax).Normalize();
  EXPECT_DOUBLE_EQ(d.x(), std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(d.y(), -std::sqrt(0.5));
}

TEST(Vector2D, PerpFlipsTheSignBit) {
  // Perp maps (x, y) to (-y, x), so for (1, 0) the x component is a negated zero, and WKT keeps it
  // as -0.
  const Vector2D p = Vector2D(1, 0).Perp();
  EXPECT_TRUE(std::signbit(p.x()));
  EXPECT_EQ(p.y(), 1.0);
  EXPECT_EQ(p.ToWkt(), "VECTOR (-0 1)");
  EXPECT_EQ(Vector2D(1, 2).Perp(), Vector2D(-2, 1));
}

TEST(Vector2D, Operators) {
  Vector2D a(1, 2);
  const Vector2D result = (a += Vector2D(1, 1));
  EXPECT_EQ(a, Vector2D(2, 3));
  EXPECT_EQ(result, Vector2D(2, 3));
  EXPECT_EQ(Vector2D(1, 2) - Vector2D(3, 5), Vector2D(-2, -3));
  EXPECT_EQ(Vector2D(1, 2) + Point2D(10, 20), Point2D(11, 22));
  EXPECT_EQ(2.0 * Vector2D(1, 2), Vector2D(2, 4));
  EXPECT_EQ(-Vector2D(1, -2), Vector2D(-1, 2));
  const Vector2D inf = Vector2D(1, 0) / 0.0;  // vector division never fails
  EXPECT_TRUE(std::isinf(inf.x()));
  EXPECT_TRUE(std::isnan(inf.y()));
  EXPECT_EQ(Vector2D::BasisX().ToPoint(), Point2D(1, 0));
  EXPECT_EQ(Vector2D::BasisY(), Vector2D(0, 1));
}

TEST(Vector2D, EqualityFollowsPrecision) {
  PrecisionGuard guard(3);
  EXPECT_TRUE(Vector2D(0, 0) == Vector2D(0.0004, 0));
  DECIMAL_PRECISION = 6;
  // At 3 digits 0.0004 compared equal to zero; at 6 it does not, and an explicit tolerance of
  // 0.0001 rejects it too.
  EXPECT_FALSE(Vector2D(0, 0) == Vector2D(0.0004, 0));
  EXPECT_FALSE(Vector2D(0, 0).AlmostEquals(Vector2D(0.0004, 0), 0.0001));
}

TEST(Vector2D, Wkt) {
  PrecisionGuard guard(3);
  EXPECT_EQ(Vector2D(1e6, 0.5).ToWkt(), "VECTOR (1e+06 0.5)");
  EXPECT_EQ(Vector2D(1.23456, 2).ToWkt(), "VECTOR (1.235 2)");
  EXPECT_EQ(Vector2D::FromWkt("vector ( 3 4 )"), Vector2D(3, 4));
  std::string error;
  // A wrong geometry name throws only the generic message, while the stderr log names the source
  // file and quotes the input.
  const auto log = testing::captured_stderr(
      [&] { error = testing::error_of([] { Vector2D::FromWkt("POINT (1 2)"); }); });
  EXPECT_EQ(error, "failed to parse WKT");
  EXPECT_NE(log.find("vector2d.cpp"), std::string::npos);
  EXPECT_NE(log.find("bad format of str POINT (1 2)"), std::string::npos);
}

}  // namespace
}  // namespace kelvra
