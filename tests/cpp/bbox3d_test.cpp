/*
 * Tests of the 3D bounding box at precision 3: Contains with a band of 0.001 on each axis, corners
 * kept as given even when inverted, boxes from a segment in either order or of zero length, and
 * equality at that precision and at a finer one.
 */
#include "kelvra/bbox3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "linear3d_test_support.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::ExpectPoint;
using testing::PrecisionGuard;

TEST(BBox3D, ContainsWithinTheToleranceBand) {
  PrecisionGuard guard(3);
  const BBox3D box({0, 0, 0}, {2, 1, 3});
  // 2.0004 and -0.0009 lie within 0.001 of a bound; in the next loop, 0.002 past a bound or any
  // NaN coordinate puts the point outside.
  for (const Point3D& p :
       {Point3D(2, 1, 3), Point3D(0, 0.5, 1.5), Point3D(2.0004, 1, 3), Point3D(-0.0009, 0, 0)}) {
    EXPECT_TRUE(box.Contains(p)) << p;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Point3D& p : {Point3D(2.002, 1, 3), Point3D(1, 0.5, -0.002), Point3D(1, 1.002, 1),
                           Point3D(nan, 0.5, 1), Point3D(1, nan, 1), Point3D(1, 0.5, nan)}) {
    EXPECT_FALSE(box.Contains(p)) << p;
  }
}

TEST(BBox3D, CornersAreStoredAsGiven) {
  PrecisionGuard guard(3);
  const BBox3D inverted({1, 1, 1}, {0, 0, 0});
  ExpectPoint(inverted.min(), {1, 1, 1});
  ExpectPoint(inverted.max(), {0, 0, 0});
  EXPECT_FALSE(inverted.Contains({0.5, 0.5, 0.5}));
  // Even the stored min corner fails, since its x of 1 exceeds the stored max x of 0.
  EXPECT_FALSE(inverted.Contains({1, 1, 1}));
  // The accessors hand out copies.
  Point3D corner = inverted.min();
  corner += Vector3D(5, 5, 5);
  ExpectPoint(inverted.min(), {1, 1, 1});
}

TEST(BBox3D, OfSegment) {
  PrecisionGuard guard(3);
  for (const auto& s : {LineSegment3D({2, 3, 4}, {0, 1, 5}), LineSegment3D({0, 1, 5}, {2, 3, 4})}) {
    const BBox3D box(s);
    ExpectPoint(box.min(), {0, 1, 4});
    ExpectPoint(box.max(), {2, 3, 5});
  }
  // Ends within the tolerance on x: both x bounds take the last point's x.
  const BBox3D thin(LineSegment3D({0, 0, 0}, {0.0005, 2, 0}));
  ExpectPoint(thin.min(), {0.0005, 0, 0});
  ExpectPoint(thin.max(), {0.0005, 2, 0});
  // Both x bounds are 0.0005, so x in [-0.0005, 0.0015] passes: 0 and 0.0014 are in, 0.0016 and
  // -0.0006 are out.
  EXPECT_TRUE(thin.Contains({0, 1, 0}));
  EXPECT_TRUE(thin.Contains({0.0014, 1, 0}));
  EXPECT_FALSE(thin.Contains({0.0016, 1, 0}));
  EXPECT_FALSE(thin.Contains({-0.0006, 1, 0}));
  const BBox3D reversed(LineSegment3D({0.0005, 2, 0}, {0, 0, 0}));
  ExpectPoint(reversed.min(), {0, 0, 0});
  ExpectPoint(reversed.max(), {0, 2, 0});
}

TEST(BBox3D, OfZeroLengthSegment) {
  PrecisionGuard guard(3);
  const BBox3D box(LineSegment3D({3, 4, 5}, {3, 4, 5}));
  ExpectPoint(box.min(), {3, 4, 5});
  ExpectPoint(box.max(), {3, 4, 5});
  // Each coordinate off by 0.0009 stays in; z off by 0.0011 leaves.
  EXPECT_TRUE(box.Contains({3.0009, 3.9991, 5.0009}));
  EXPECT_FALSE(box.Contains({3, 4, 5.0011}));
}

TEST(BBox3D, Equality) {
  PrecisionGuard guard(3);
  const BBox3D a({0, 0, 0}, {1, 1, 1});
  EXPECT_FALSE(a.AlmostEquals(BBox3D({0, 0, 0.05}, {1, 1, 1}), 0.01));
  EXPECT_TRUE(a.AlmostEquals(BBox3D({0, 0, 0.05}, {1, 1, 1}), 0.1));
  EXPECT_FALSE(a.AlmostEquals(BBox3D({0, 0, 0}, {1, 1.05, 1}), 0.01));
  const BBox3D near({0.0004, 0.0004, 0.0004}, {1.0004, 1.0004, 1.0004});
  EXPECT_TRUE(a == near);
  // The tolerance shrinks at precision 6, so the 0.0004 offsets now make the boxes unequal.
  DECIMAL_PRECISION = 6;
  EXPECT_FALSE(a == near);
}

}  // namespace
}  // namespace kelvra
