// A 2D position. Any doubles, NaN and infinities included, are kept as given.
#pragma once

#include <ostream>
#include <string>

#include "kelvra/vector2d.h"

namespace kelvra {

class Point2D {
 public:
  constexpr Point2D(double x, double y) : x_(x), y_(y) {}
  explicit constexpr Point2D(const Vector2D& v) : x_(v.x()), y_(v.y()) {}

  constexpr double x() const { return x_; }
  constexpr double y() const { return y_; }

  static Point2D Zero() { return {0.0, 0.0}; }
  Vector2D ToVector() const { return {x_, y_}; }
  // Euclidean and not rounded (unlike Point3D::DistanceTo).
  double DistanceTo(const Point2D& other) const;
  bool AlmostEquals(const Point2D& other, double tolerance) const;

  std::string ToWkt() const;
  static Point2D FromWkt(const std::string& wkt);
  static Point2D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

  Point2D& operator+=(const Vector2D& v) {
    x_ += v.x();
    y_ += v.y();
    return *this;
  }

 private:
  double x_;
  double y_;
};

bool operator==(const Point2D& a, const Point2D& b);
Point2D operator+(const Point2D& p, const Vector2D& v);
// The vector from b to a.
Vector2D operator-(const Point2D& a, const Point2D& b);
Point2D operator-(const Point2D& p, const Vector2D& v);
Point2D operator*(const Point2D& p, double s);
Point2D operator*(double s, const Point2D& p);
// Throws "division by zero" for a divisor within the current tolerance of 0.
Point2D operator/(const Point2D& p, double s);
std::ostream& operator<<(std::ostream& os, const Point2D& p);

}  // namespace kelvra
