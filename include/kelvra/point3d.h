// A 3D position. Any doubles are kept as given.
#pragma once

#include <ostream>
#include <string>

#include "kelvra/vector3d.h"

namespace kelvra {

class Point3D {
 public:
  constexpr Point3D(double x, double y, double z) : x_(x), y_(y), z_(z) {}
  explicit constexpr Point3D(const Vector3D& v) : x_(v.x()), y_(v.y()), z_(v.z()) {}

  constexpr double x() const { return x_; }
  constexpr double y() const { return y_; }
  constexpr double z() const { return z_; }

  static Point3D Zero() { return {0.0, 0.0, 0.0}; }
  Vector3D ToVector() const { return {x_, y_, z_}; }
  bool AlmostEquals(const Point3D& other, double tolerance) const;
  // Rounded to DECIMAL_PRECISION decimals: the only rounded point distance.
  // Touch tests compare it with 0, which holds below 1.5 * 10^-precision.
  double DistanceTo(const Point3D& other) const;

  std::string ToWkt() const;
  static Point3D FromWkt(const std::string& wkt);
  static Point3D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

  Point3D& operator+=(const Vector3D& v) {
    x_ += v.x();
    y_ += v.y();
    z_ += v.z();
    return *this;
  }

 private:
  double x_;
  double y_;
  double z_;
};

bool operator==(const Point3D& a, const Point3D& b);
Point3D operator+(const Point3D& p, const Vector3D& v);
// The vector from b to a.
Vector3D operator-(const Point3D& a, const Point3D& b);
Point3D operator-(const Point3D& p, const Vector3D& v);
Point3D operator*(const Point3D& p, double s);
Point3D operator*(double s, const Point3D& p);
// Throws "division by zero" for a divisor within the current tolerance of 0.
Point3D operator/(const Point3D& p, double s);
std::ostream& operator<<(std::ostream& os, const Point3D& p);

}  // namespace kelvra
