// A 2D displacement. No invariant: not normalised unless made so.
#pragma once

#include <ostream>
#include <string>

#include "kelvra/detail/rounded_product.h"

namespace kelvra {

class Point2D;

class Vector2D {
 public:
  constexpr Vector2D(double x, double y) : x_(x), y_(y) {}

  constexpr double x() const { return x_; }
  constexpr double y() const { return y_; }

  static Vector2D BasisX() { return {1.0, 0.0}; }
  static Vector2D BasisY() { return {0.0, 1.0}; }

  Point2D ToPoint() const;
  double Length() const;
  // Each product rounded on its own, however the caller is compiled.
  double Dot(const Vector2D& other) const {
    return detail::rounded_product(x_, other.x_) + detail::rounded_product(y_, other.y_);
  }
  // Positive when `other` lies counter-clockwise of this vector.
  double Cross(const Vector2D& other) const {
    return detail::rounded_product(x_, other.y_) - detail::rounded_product(y_, other.x_);
  }
  // Turned by +90 degrees; (1, 0) gives (-0, 1).
  Vector2D Perp() const { return {-y_, x_}; }
  // No zero check: the zero vector gives NaN components.
  Vector2D Normalize() const;
  bool AlmostEquals(const Vector2D& other, double tolerance) const;

  std::string ToWkt() const;
  static Vector2D FromWkt(const std::string& wkt);
  static Vector2D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

  Vector2D operator-() const { return {-x_, -y_}; }

 private:
  double x_;
  double y_;
};

bool operator==(const Vector2D& a, const Vector2D& b);
Vector2D operator+(const Vector2D& a, const Vector2D& b);
// Returns the new value by value, not a reference.
Vector2D operator+=(Vector2D& a, const Vector2D& b);
Vector2D operator-(const Vector2D& a, const Vector2D& b);
Point2D operator+(const Vector2D& v, const Point2D& p);
Vector2D operator*(const Vector2D& v, double s);
Vector2D operator*(double s, const Vector2D& v);
double operator*(const Vector2D& a, const Vector2D& b);
// No check: a zero divisor gives infinities or NaN.
Vector2D operator/(const Vector2D& v, double s);
std::ostream& operator<<(std::ostream& os, const Vector2D& v);

}  // namespace kelvra
