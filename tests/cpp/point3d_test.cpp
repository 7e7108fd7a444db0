/*
 * Checks Point3D under gtest: equality and distance at a fixed decimal precision, vector
 * arithmetic, WKT text in and out, and a write-then-read file round trip. Each test first sets the
 * precision through PrecisionGuard, and several then assign DECIMAL_PRECISION directly to compare
 * results at 6 decimals.
 */
#include "kelvra/point3d.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_support.h"

namespace kelvra {
namespace {

using testing::PrecisionGuard;

TEST(Point3D, Equality) {
  PrecisionGuard guard(3);
  // At 3 decimals a coordinate difference of 0.0009 counts as equal and 0.0011 does not.
  EXPECT_TRUE(Point3D(1, 2, 3) == Point3D(1.0009, 2, 3));
  EXPECT_FALSE(Point3D(1, 2, 3) == Point3D(1.0011, 2, 3));
  EXPECT_TRUE(Point3D(1, 2, 3).AlmostEquals(Point3D(1.009, 2, 3), 0.01));
  EXPECT_FALSE(Point3D(1, 2, 3) == Point3D(1, 2, 3.002));
}

TEST(Point3D, DistanceIsRounded) {
  PrecisionGuard guard(3);
  struct Case {
    Point3D to;
    double expected;
  } cases[] = {
      {{0.0014, 0, 0}, 0.001}, {{0.0016, 0, 0}, 0.002}, {{1, 2, 2}, 3.0}, {{1, 1, 1}, 1.732}};
  for (const auto& c : cases) EXPECT_EQ(Point3D::Zero().DistanceTo(c.to), c.expected);
  // Touch tests compare this with 0: it holds below 1.5e-3, not below 1e-3.
  EXPECT_EQ(Point3D::Zero().DistanceTo({0.00149, 0, 0}), 0.001);
  EXPECT_EQ(Point3D::Zero().DistanceTo({0.0004, 0, 0}), 0.0);
  DECIMAL_PRECISION = 6;
  EXPECT_EQ(Point3D::Zero().DistanceTo({1, 1, 1}), 1.732051);
}

TEST(Point3D, Arithmetic) {
  PrecisionGuard guard(3);
  // A divisor of 0.0005 counts as zero at 3 decimals; at 6 it divides, so 1 / 0.0005 = 2000.
  EXPECT_EQ(testing::error_of([] { Point3D(1, 2, 3) / 0.0005; }), "division by zero");
  DECIMAL_PRECISION = 6;
  EXPECT_EQ(Point3D(1, 2, 3) / 0.0005, Point3D(2000, 4000, 6000));
  Point3D p(1, 2, 3);
  EXPECT_EQ(&(p += Vector3D(1, 1, 1)), &p);
  EXPECT_EQ(p, Point3D(2, 3, 4));
  EXPECT_EQ(Point3D(2, 3, 4) - Point3D(1, 1, 1), Vector3D(1, 2, 3));
  EXPECT_EQ(Point3D(2, 3, 4) - Vector3D(1, 1, 1), Point3D(1, 2, 3));
  EXPECT_EQ(2.0 * Point3D(1, 2, 3), Point3D(1, 2, 3) * 2.0);
  EXPECT_EQ(Point3D(Vector3D(1, 2, 3)).ToVector(), Vector3D(1, 2, 3));
}

TEST(Point3D, Wkt) {
  PrecisionGuard guard(3);
  // Writing rounds each coordinate, keeps the sign of -0.0004 as -0, and prints 1e6 in exponent
  // form.
  EXPECT_EQ(Point3D(1.23456, -0.0004, 1e6).ToWkt(), "POINT (1.235 -0 1e+06)");
  for (const std::string text : {"POINT (1 2 3)", "point(1 2 3)", "  Point ( 1 2 3 ) and more"}) {
    EXPECT_EQ(Point3D::FromWkt(text), Point3D(1, 2, 3)) << text;
  }
  // Two or four numbers, a Z tag or another geometry name are each refused.
  for (const std::string text :
       {"POINT (1 2)", "POINT (1 2 3 4)", "POINT Z (1 2 3)", "VECTOR (1 2 3)"}) {
    testing::ExpectWktRejected<Point3D>(text, "point3d.cpp");
  }
}

using Point3DFile = testing::TempDir;

TEST_F(Point3DFile, RoundTrip) {
  Point3D(1, -2, 3.5).ToFile(path("p.wkt"));
  EXPECT_EQ(Point3D::FromFile(path("p.wkt")), Point3D(1, -2, 3.5));
  // Reading a missing file throws and logs a line naming point3d.cpp.
  const auto log = testing::captured_stderr(
      [&] { EXPECT_THROW(Point3D::FromFile(path("none")), std::runtime_error); });
  EXPECT_NE(log.find("point3d.cpp"), std::string::npos);
  testing::ExpectBadPath(Point3D(1, -2, 3.5), path("none/p.wkt"));
}

}  // namespace
}  // namespace kelvra
