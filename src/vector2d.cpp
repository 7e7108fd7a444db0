/*
 * Implements the 2D vector's length, direction, tolerant equality, WKT text form and arithmetic
 * operators. Length takes the plain root of the sum of squares and turns to wide_range's scaled
 * form only when that sum overflows, and Normalize divides by Length. ToWkt writes the two
 * coordinates, rounded by append_coords, inside "VECTOR (...)"; FromWkt reads back one group of
 * exactly two numbers under the same keyword, wrapped in wkt::read_or_fail. Equality is
 * AlmostEquals at DOUBLE_EPSILON on each component.
 */
#include "kelvra/vector2d.h"

#include <cmath>

#include "kelvra/constants.h"
#include "kelvra/point2d.h"
#include "kelvra/utils.h"
#include "log_sites.h"
#include "wide_range.h"
#include "wkt_io.h"

namespace kelvra {

Point2D Vector2D::ToPoint() const { return {x_, y_}; }

double Vector2D::Length() const {
  const double squared = x_ * x_ + y_ * y_;
  // Squares overflow long before the length does: x = 1e200 gives an infinite square, yet its
  // length of 1e200 fits in a double.
  if (std::isinf(squared)) [[unlikely]] {
    return wide_range::length_past_squares(x_, y_);
  }
  return std::sqrt(squared);
}

Vector2D Vector2D::Normalize() const {
  const double length = Length();
  // A length beyond the range of double: a quarter of the vector (exact) has
  // the same direction and a finite length.
  if (std::isinf(length) && std::isfinite(x_) && std::isfinite(y_))
    return (*this * 0.25).Normalize();
  // An infinite component skips the quartering above, so the recursion ends there; a zero vector
  // divides 0 by 0 and gives NaN components.
  return {x_ / length, y_ / length};
}

bool Vector2D::AlmostEquals(const Vector2D& other, double tolerance) const {
  return compare(x_, other.x_, tolerance) == 0 && compare(y_, other.y_, tolerance) == 0;
}

std::string Vector2D::ToWkt() const {
  std::string out = "VECTOR (";
  wkt::append_coords(out, {x_, y_});
  return out += ')';
}

Vector2D Vector2D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        const auto v = wkt::read_one_group(wkt, "VECTOR", 2);
        return Vector2D(v[0], v[1]);
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Vector2D)

bool operator==(const Vector2D& a, const Vector2D& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }
Vector2D operator+(const Vector2D& a, const Vector2D& b) { return {a.x() + b.x(), a.y() + b.y()}; }
Vector2D operator+=(Vector2D& a, const Vector2D& b) { return a = a + b; }
Vector2D operator-(const Vector2D& a, const Vector2D& b) { return {a.x() - b.x(), a.y() - b.y()}; }
Point2D operator+(const Vector2D& v, const Point2D& p) { return {v.x() + p.x(), v.y() + p.y()}; }
Vector2D operator*(const Vector2D& v, double s) { return {v.x() * s, v.y() * s}; }
Vector2D operator*(double s, const Vector2D& v) { return v * s; }
double operator*(const Vector2D& a, const Vector2D& b) { return a.Dot(b); }
Vector2D operator/(const Vector2D& v, double s) { return {v.x() / s, v.y() / s}; }
std::ostream& operator<<(std::ostream& os, const Vector2D& v) { return os << v.ToWkt(); }

}  // namespace kelvra
