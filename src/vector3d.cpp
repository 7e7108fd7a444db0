/*
 * Implements the 3D vector's length, direction, tolerant equality, a perpendicular, a parallel
 * test, the dominant axis, the WKT text form and arithmetic operators. Length and Normalize follow
 * the 2D forms: they turn to wide_range's scaled length only when the squares overflow, and they
 * quarter a vector whose length exceeds the range of double. The tolerance tests use
 * DOUBLE_EPSILON as an absolute tolerance on each value they compare. ToWkt and FromWkt write and
 * read one group of three numbers under the "VECTOR" keyword.
 */
#include "kelvra/vector3d.h"

#include <cmath>

#include "kelvra/constants.h"
#include "kelvra/point3d.h"
#include "kelvra/utils.h"
#include "log_sites.h"
#include "wide_range.h"
#include "wkt_io.h"

namespace kelvra {

Point3D Vector3D::ToPoint() const { return {x_, y_, z_}; }

double Vector3D::Length() const {
  // Grouped as (x^2 + y^2) + z^2, the order length_past_squares keeps, so both paths sum alike.
  const double squared = (x_ * x_ + y_ * y_) + z_ * z_;
  if (std::isinf(squared)) [[unlikely]] {
    return wide_range::length_past_squares(x_, y_, z_);
  }
  return std::sqrt(squared);
}

Vector3D Vector3D::Normalize() const {
  const double length = Length();
  // A length beyond the range of double: a quarter of the vector (exact) has
  // the same direction and a finite length.
  if (std::isinf(length) && std::isfinite(x_) && std::isfinite(y_) && std::isfinite(z_)) {
    return (*this * 0.25).Normalize();
  }
  return {x_ / length, y_ / length, z_ / length};
}

bool Vector3D::AlmostEquals(const Vector3D& other, double tolerance) const {
  return compare(x_, other.x_, tolerance) == 0 && compare(y_, other.y_, tolerance) == 0 &&
         compare(z_, other.z_, tolerance) == 0;
}

Vector3D Vector3D::Perp() const {
  const double eps = DOUBLE_EPSILON;
  auto near_zero = [eps](double v) { return compare(v, 0.0, eps) == 0; };
  // Tests the signed components, not their magnitudes.
  if (is_greater_or_equal(z_, y_, eps) && is_greater_or_equal(z_, x_, eps)) {
    // Close to the z axis, (-y, x, 0) would be nearly zero, so the x axis is used instead: (0, 0,
    // 5) gives (5, 0, 0).
    if (near_zero(x_) && near_zero(y_)) return {z_, 0.0, 0.0};
    return {-y_, x_, 0.0};
  }
  if (is_greater_or_equal(x_, y_, eps) && is_greater_or_equal(x_, z_, eps)) {
    // Signed tests send (0, 0, -5) here, since x = 0 leads both y and -5; z is not near zero, so
    // the result is (0, 5, 0).
    if (near_zero(y_) && near_zero(z_)) return {0.0, x_, 0.0};
    return {0.0, -z_, y_};
  }
  if (near_zero(z_) && near_zero(x_)) return {0.0, 0.0, y_};
  return {z_, 0.0, -x_};
}

bool Vector3D::IsParallel(const Vector3D& other) const {
  const double eps = DOUBLE_EPSILON;
  // The tolerance holds on the cross product's components, which grow with both lengths; a zero
  // vector counts as parallel to any vector.
  const Vector3D c = Cross(other);
  return compare(c.x(), 0.0, eps) == 0 && compare(c.y(), 0.0, eps) == 0 &&
         compare(c.z(), 0.0, eps) == 0;
}

Axis Vector3D::DominantAxis() const {
  const double eps = DOUBLE_EPSILON;
  const double ax = std::fabs(x_), ay = std::fabs(y_), az = std::fabs(z_);
  if (is_greater_or_equal(az, ax, eps) && is_greater_or_equal(az, ay, eps)) return Axis::Z;
  // Ties within the tolerance go to Z first, then to X over Y.
  if (compare(ax, ay, eps) == -1) return Axis::Y;
  return Axis::X;
}

std::string Vector3D::ToWkt() const {
  std::string out = "VECTOR (";
  wkt::append_coords(out, {x_, y_, z_});
  return out += ')';
}

Vector3D Vector3D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        const auto v = wkt::read_one_group(wkt, "VECTOR", 3);
        return Vector3D(v[0], v[1], v[2]);
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Vector3D)

bool operator==(const Vector3D& a, const Vector3D& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }
Vector3D operator+(const Vector3D& a, const Vector3D& b) {
  return {a.x() + b.x(), a.y() + b.y(), a.z() + b.z()};
}
Vector3D operator+=(Vector3D& a, const Vector3D& b) { return a = a + b; }
Vector3D operator-(const Vector3D& a, const Vector3D& b) {
  return {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()};
}
Point3D operator+(const Vector3D& v, const Point3D& p) {
  return {p.x() + v.x(), p.y() + v.y(), p.z() + v.z()};
}
Vector3D operator*(const Vector3D& v, double s) { return {v.x() * s, v.y() * s, v.z() * s}; }
Vector3D operator*(double s, const Vector3D& v) { return v * s; }
double operator*(const Vector3D& a, const Vector3D& b) { return a.Dot(b); }
Vector3D operator/(const Vector3D& v, double s) { return {v.x() / s, v.y() / s, v.z() / s}; }
std::ostream& operator<<(std::ostream& os, const Vector3D& v) { return os << v.ToWkt(); }

}  // namespace kelvra
