// User code compiled with multiply-adds fused wherever the target allows
// (this file alone gets -ffp-contract=fast): what the public headers give it
// must not change. On a target without FMA nothing fuses and these pass
// trivially; the -march=native build of the tests is where they bite.
#include <gtest/gtest.h>

#include "kelvra/vector2d.h"
#include "kelvra/vector3d.h"

namespace kelvra {
namespace {

// 1 + 2^-30, read through a volatile so that nothing is folded at compile
// time. Its square rounds off 2^-60, which a product fused with the
// subtraction of the same square, computed from other factors, returns.
double Inexact() {
  static volatile double seed = 1 + 0x1p-30;
  return seed;
}

// Parallel and perpendicular vectors whose products are equal squares made
// from different factors (scaled by powers of 2, so each rounds alike).
TEST(FusedUserCode, ProductsOfTheVectorsRoundOnTheirOwn) {
  const double a = Inexact();
  const double h = a / 2;
  EXPECT_EQ(Vector2D(2 * a, a).Cross(Vector2D(a, h)), 0.0);
  EXPECT_EQ(Vector2D(2 * a, -a).Dot(Vector2D(h, a)), 0.0);
  EXPECT_EQ(Vector2D(2 * a, -a) * Vector2D(h, a), 0.0);
  EXPECT_EQ(Vector3D(2 * a, -a, 0).Dot(Vector3D(h, a, 1)), 0.0);
  EXPECT_EQ(Vector3D(2 * a, -a, 0) * Vector3D(h, a, 1), 0.0);
  const Vector3D c = Vector3D(2 * a, a, 4 * a).Cross(Vector3D(a, h, 2 * a));
  EXPECT_EQ(c.x(), 0.0);
  EXPECT_EQ(c.y(), 0.0);
  EXPECT_EQ(c.z(), 0.0);
}

}  // namespace
}  // namespace kelvra
