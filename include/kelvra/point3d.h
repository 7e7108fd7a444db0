// A 3D position. Any doubles are kept as given.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kelvra/utils.h"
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
  // Each coordinate within the tolerance. Inline: the cleaning of point
  // lists asks it of every point.
  bool AlmostEquals(const Point3D& other, double tolerance) const {
    return compare(x_, other.x_, tolerance) == 0 && compare(y_, other.y_, tolerance) == 0 &&
           compare(z_, other.z_, tolerance) == 0;
  }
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

// ---- 3D point-set functions -------------------------------------------------
// Lists are taken by const reference and never changed; results keep the
// input order. Equal means Point3D::AlmostEquals with the current tolerance.

// The length of (b - a) x (c - a), twice the triangle's area, is within the
// tolerance of 0.
bool are_collinear(const Point3D& a, const Point3D& b, const Point3D& c);
// Drops every point equal to the last point kept.
std::vector<Point3D> remove_consecutive_duplicates(const std::vector<Point3D>& points);
// Drops every point equal to the first point of its run of consecutive equal
// points; the same result as remove_consecutive_duplicates.
std::vector<Point3D> remove_duplicates(const std::vector<Point3D>& points);
// Drops middle points of collinear triples in one windowed pass (at most n
// tests), comparing distances from the anchor rounded to DECIMAL_PRECISION.
// The list is open: the first point always stays.
std::vector<Point3D> remove_collinear(const std::vector<Point3D>& points);
// Sum of weight times point; the weights are used as given. Throws
// std::runtime_error for no points or a different number of weights.
Point3D linear_combination(const std::vector<Point3D>& points, const std::vector<double>& weights);
// Every point scaled by 1/n and summed; throws std::runtime_error for no points.
Point3D average(const std::vector<Point3D>& points);
// ---- end of 3D point-set functions ------------------------------------------

// Convex hull of coplanar points, counter-clockwise as seen from the positive
// end of the dominant axis of the normal (given, or derived from the points).
// A list of 3 points or fewer comes back unchanged, unchecked; a longer one
// gets the hull vertices or the errors of convex_hull_indices (calc_utils3d.h).
std::vector<Point3D> convex_hull(const std::vector<Point3D>& points,
                                 std::optional<Vector3D> normal = std::nullopt);

}  // namespace kelvra
