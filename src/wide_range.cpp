/*
 * Holds the out-of-line slow paths: the turn test's cross product on points scaled per axis, and
 * lengths whose squares overflow, found at 2^-600 and scaled back.
 */
#include "wide_range.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace kelvra::wide_range {

Wide cross_of_turn(const Point2D& a, const Point2D& b, const Point2D& c) {
  const std::array<Point2D, 3> p{a, b, c};
  if (!all_finite(p)) return {(b - a).Cross(c - a), 0};
  const AxisScale s = scale_of(p);
  // Scaling x by 2^-a and y by 2^-b scales the cross product by 2^-(a + b), so the exponent a + b
  // restores it.
  return {(s(b) - s(a)).Cross(s(c) - s(a)), s.a + s.b};
}

std::int8_t side_of_wide_turn(const Point2D& a, const Point2D& b, const Point2D& c,
                              double tolerance) {
  return compare_to_zero(cross_of_turn(a, b, c), tolerance);
}

namespace {

constexpr double kDown = 0x1p-600;
constexpr double kUp = 0x1p600;

}  // namespace

double length_past_squares(double x, double y) {
  const double sx = x * kDown;
  const double sy = y * kDown;
  return std::sqrt(sx * sx + sy * sy) * kUp;
}

double length_past_squares(double x, double y, double z) {
  const double sx = x * kDown;
  const double sy = y * kDown;
  const double sz = z * kDown;
  return std::sqrt((sx * sx + sy * sy) + sz * sz) * kUp;
}

}  // namespace kelvra::wide_range
