/*
 * Checks Vector3D's choice of dominant axis, the perpendicular chosen for signed inputs, and
 * products and parallelism under DECIMAL_PRECISION. It also covers arithmetic with zero divisors
 * and the zero vector, lengths near the top of the double range, and WKT reading. Table cases
 * stream the input vector into failure messages.
 */
#include "kelvra/vector3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kelvra/point3d.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::PrecisionGuard;

TEST(Vector3D, DominantAxis) {
  PrecisionGuard guard(3);
  struct Case {
    Vector3D v;
    Axis expected;
  } cases[] = {
      {{1, 1, 1}, Axis::Z},      {{1, 1, 0}, Axis::X},  {{1, 2, 0}, Axis::Y},
      {{1, 1.0005, 0}, Axis::X},  // within the tolerance: X wins the tie with Y
      {{0, 0, 0}, Axis::Z},      {{-5, 1, 1}, Axis::X}, {{0, -5, 1}, Axis::Y},
      {{1, 2, 2}, Axis::Z},
  };
  // Absolute values decide, compared within the precision. On a tie Z beats the others and X beats
  // Y, so (1, 1, 1) and the zero vector both give Z.
  for (const auto& c : cases) EXPECT_EQ(c.v.DominantAxis(), c.expected) << c.v;
}

TEST(Vector3D, PerpOnSignedComponents) {
  PrecisionGuard guard(3);
  struct Case {
    Vector3D in, out;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}},      {{0, 1, 0}, {0, 0, 1}},      {{0, 0, 1}, {1, 0, 0}},
      {{-1, 0, 0}, {-0.0, -1, 0}}, {{0, -1, 0}, {1, 0, 0}},     {{0, 0, -1}, {0, 1, 0}},
      {{0, 0, 0}, {0, 0, 0}},      {{1, 2, 3}, {-2, 1, 0}},     {{3, 2, 1}, {0, -1, 2}},
      {{1, 3, 2}, {2, 0, -1}},     {{0.0005, 0, 1}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    const Vector3D p = c.in.Perp();
    // Tolerance 0.0 demands exact components. In the general cases the result is orthogonal, for
    // example (1, 2, 3)·(-2, 1, 0) = -2 + 2 + 0 = 0. Because -0 equals 0 here, the sign bit is
    // checked separately below.
    EXPECT_TRUE(p.AlmostEquals(c.out, 0.0)) << c.in << " -> " << p;
  }
  EXPECT_TRUE(std::signbit(Vector3D(-1, 0, 0).Perp().x()));  // negated zero
}

TEST(Vector3D, ProductsAndParallelism) {
  PrecisionGuard guard(3);
  EXPECT_EQ(Vector3D::BasisX().Cross(Vector3D::BasisY()), Vector3D::BasisZ());
  EXPECT_EQ(Vector3D(1, 2, 3).Dot(Vector3D(4, 5, 6)), 32.0);
  EXPECT_EQ(Vector3D(1, 2, 3) * Vector3D(4, 5, 6), 32.0);
  EXPECT_TRUE(Vector3D(1, 2, 3).IsParallel(Vector3D(-2, -4, -6)));
  EXPECT_FALSE(Vector3D(1, 0, 0).IsParallel(Vector3D(0, 1, 0)));
  EXPECT_TRUE(Vector3D(0, 0, 0).IsParallel(Vector3D(5, 1, 2)));
  // At 3 digits 0.0005 counts as zero, which makes the vector parallel to Y; at 6 digits it points
  // along X.
  EXPECT_TRUE(Vector3D(0.0005, 0, 0).IsParallel(Vector3D(0, 1, 0)));
  DECIMAL_PRECISION = 6;
  EXPECT_FALSE(Vector3D(0.0005, 0, 0).IsParallel(Vector3D(0, 1, 0)));
}

TEST(Vector3D, ArithmeticAndZeroCases) {
  Vector3D a(1, 2, 3);
  const Vector3D copy = (a += Vector3D(1, 1, 1));
  EXPECT_EQ(a, Vector3D(2, 3, 4));
  EXPECT_EQ(copy, a);
  EXPECT_EQ(-Vector3D(1, -2, 3), Vector3D(-1, 2, -3));
  EXPECT_EQ(Vector3D(1, 2, 3) + Point3D(1, 1, 1), Point3D(2, 3, 4));
  // Division by zero gives infinite components instead of failing, and normalizing zero gives 0/0
  // = NaN, written as nan.
  const Vector3D inf = Vector3D(1, 2, 3) / 0.0;
  EXPECT_TRUE(std::isinf(inf.x()) && std::isinf(inf.y()) && std::isinf(inf.z()));
  const Vector3D nan = Vector3D(0, 0, 0).Normalize();
  EXPECT_TRUE(std::isnan(nan.x()) && std::isnan(nan.y()) && std::isnan(nan.z()));
  EXPECT_EQ(nan.ToWkt(), "VECTOR (nan nan nan)");
  EXPECT_EQ(Vector3D(0, 3, 4).Length(), 5.0);
}

// Squares overflow near 1e154, long before the length does; a length
// beyond the range of double is infinite, its direction is not.
TEST(Vector3D, HugeLengthAndDirection) {
  constexpr double kMax = std::numeric_limits<double>::max();
  // Squaring the components gives 4e310 + 9e310 + 36e310 = 49e310, whose root is 7e155, even
  // though squaring 6e155 alone overflows.
  EXPECT_DOUBLE_EQ(Vector3D(2e155, -3e155, 6e155).Length(), 7e155);
  EXPECT_DOUBLE_EQ(Point3D(0, 0, 0).DistanceTo({2e155, -3e155, 6e155}), 7e155);
  const Vector3D u = Vector3D(2e155, -3e155, 6e155).Normalize();
  EXPECT_DOUBLE_EQ(u.x(), 2.0 / 7);
  EXPECT_DOUBLE_EQ(u.y(), -3.0 / 7);
  EXPECT_DOUBLE_EQ(u.z(), 6.0 / 7);
  EXPECT_EQ(Vector3D(kMax, kMax, kMax).Length(), std::numeric_limits<double>::infinity());
  // With an infinite length the direction stays finite: each component has magnitude 1/sqrt(3).
  const Vector3D d = Vector3D(kMax, kMax, -kMax).Normalize();
  EXPECT_DOUBLE_EQ(d.x(), 1 / std::sqrt(3.0));
  EXPECT_DOUBLE_EQ(d.z(), -1 / std::sqrt(3.0));
}

TEST(Vector3D, Wkt) {
  EXPECT_EQ(Vector3D::FromWkt("VECTOR (1 2 3)"), Vector3D(1, 2, 3));
  std::string error;
  const auto log = testing::captured_stderr(
      [&] { error = testing::error_of([] { Vector3D::FromWkt("POINT (1 2 3)"); }); });
  EXPECT_EQ(error, "failed to parse WKT");
  EXPECT_NE(log.find("vector3d.cpp"), std::string::npos);
}

}  // namespace
}  // namespace kelvra
