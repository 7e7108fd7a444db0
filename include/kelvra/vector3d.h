// A 3D displacement or direction, and the Axis enumeration of its dominant
// component.
#pragma once

#include <ostream>
#include <string>

#include "kelvra/detail/rounded_product.h"

namespace kelvra {

class Point3D;

enum class Axis : int { X = 0, Y = 1, Z = 2 };

class Vector3D {
 public:
  constexpr Vector3D(double x, double y, double z) : x_(x), y_(y), z_(z) {}

  constexpr double x() const { return x_; }
  constexpr double y() const { return y_; }
  constexpr double z() const { return z_; }

  static Vector3D BasisX() { return {1.0, 0.0, 0.0}; }
  static Vector3D BasisY() { return {0.0, 1.0, 0.0}; }
  static Vector3D BasisZ() { return {0.0, 0.0, 1.0}; }

  Point3D ToPoint() const;
  double Length() const;
  bool AlmostEquals(const Vector3D& other, double tolerance) const;
  // Each product rounded on its own, however the caller is compiled.
  double Dot(const Vector3D& o) const {
    using detail::rounded_product;
    return rounded_product(x_, o.x_) + rounded_product(y_, o.y_) + rounded_product(z_, o.z_);
  }
  // Right-handed this x other.
  Vector3D Cross(const Vector3D& o) const {
    using detail::rounded_product;
    return {rounded_product(y_, o.z_) - rounded_product(z_, o.y_),
            rounded_product(z_, o.x_) - rounded_product(x_, o.z_),
            rounded_product(x_, o.y_) - rounded_product(y_, o.x_)};
  }
  // No zero check: the zero vector gives NaN components.
  Vector3D Normalize() const;
  // Perpendicular, not normalised; exact except in the near-axis special cases.
  Vector3D Perp() const;
  // Every component of the (unnormalised) cross product within tolerance of 0,
  // so a zero vector is parallel to everything.
  bool IsParallel(const Vector3D& other) const;
  // Largest absolute component; Z wins every tie, X a tie with Y.
  Axis DominantAxis() const;

  Vector3D operator-() const { return {-x_, -y_, -z_}; }

  std::string ToWkt() const;
  static Vector3D FromWkt(const std::string& wkt);
  static Vector3D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  double x_;
  double y_;
  double z_;
};

bool operator==(const Vector3D& a, const Vector3D& b);
Vector3D operator+(const Vector3D& a, const Vector3D& b);
// Returns the new value by value, not a reference.
Vector3D operator+=(Vector3D& a, const Vector3D& b);
Vector3D operator-(const Vector3D& a, const Vector3D& b);
Point3D operator+(const Vector3D& v, const Point3D& p);
Vector3D operator*(const Vector3D& v, double s);
Vector3D operator*(double s, const Vector3D& v);
double operator*(const Vector3D& a, const Vector3D& b);
// No check: a zero divisor gives infinities or NaN.
Vector3D operator/(const Vector3D& v, double s);
std::ostream& operator<<(std::ostream& os, const Vector3D& v);

}  // namespace kelvra
