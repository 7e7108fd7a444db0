#include "shape_twins.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace kelvra {
namespace {

// ConvexHull falls back on the polygon's own hull only where Make refuses
// the hull (std::runtime_error); a fault inside must reach the caller.
TEST(HullOf, FallsBackFromRefusalsOnly) {
  const auto own = [] { return 2; };
  const auto refused = []() -> int { throw std::runtime_error("refused"); };
  EXPECT_EQ(shape_twins::hull_of(
                true, [] { return 1; }, own),
            1);
  EXPECT_EQ(shape_twins::hull_of(true, refused, own), 2);
  EXPECT_THROW(shape_twins::hull_of(false, refused, own), std::runtime_error);
  const auto broken = []() -> int { throw std::logic_error("broken invariant"); };
  EXPECT_THROW(shape_twins::hull_of(true, broken, own), std::logic_error);
  const auto bad_index = []() -> int { throw std::out_of_range("index"); };
  EXPECT_THROW(shape_twins::hull_of(true, bad_index, own), std::out_of_range);
  const auto no_memory = []() -> int { throw std::bad_alloc(); };
  EXPECT_THROW(shape_twins::hull_of(true, no_memory, own), std::bad_alloc);
}

}  // namespace
}  // namespace kelvra
