// A 2D position. Any doubles, NaN and infinities included, are kept as given.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "kelvra/utils.h"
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
  // Each coordinate within the tolerance. Inline: the cleaning of point
  // lists asks it of every point.
  bool AlmostEquals(const Point2D& other, double tolerance) const {
    return compare(x_, other.x_, tolerance) == 0 && compare(y_, other.y_, tolerance) == 0;
  }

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

// ---- 2D point-set functions -------------------------------------------------
// Lists are taken by const reference and never changed; results are new lists
// in input order. The tolerance is the calling thread's DOUBLE_EPSILON.

// Orientation of c against the directed line a -> b. The tolerance applies to
// the cross product (b - a) x (c - a), twice the triangle's signed area, not
// to a distance. A NaN coordinate makes is_left true and the others false.
bool is_left(const Point2D& a, const Point2D& b, const Point2D& c);
bool is_right(const Point2D& a, const Point2D& b, const Point2D& c);
bool are_collinear(const Point2D& a, const Point2D& b, const Point2D& c);
// Drops every point equal to the last point kept.
std::vector<Point2D> remove_consecutive_duplicates(const std::vector<Point2D>& points);
// Drops every point equal to the first point of its run of consecutive equal
// points; the same result as remove_consecutive_duplicates.
std::vector<Point2D> remove_duplicates(const std::vector<Point2D>& points);
// Drops middle and backtracking points of collinear triples in one windowed
// pass (at most n tests). The list is open: the first point always stays and
// the triple wrapping from the last point to the first is never tested.
std::vector<Point2D> remove_collinear(const std::vector<Point2D>& points);
// Sum of weight times point; the weights are used as given. Throws
// std::runtime_error for no points or a different number of weights.
Point2D linear_combination(const std::vector<Point2D>& points, const std::vector<double>& weights);
// Every point scaled by 1/n and summed; throws std::runtime_error for no points.
Point2D average(const std::vector<Point2D>& points);
// Shoelace area of the implicitly closed ring of remove_collinear(points),
// summed about its first point (so it rounds with the ring's size, not with
// its distance from the origin), positive when counter-clockwise. Throws
// std::runtime_error when fewer than 3 points remain, or when the area is
// not finite (NaN or infinite input).
double signed_area(const std::vector<Point2D>& points);
// The signed area beyond the tolerance above / below 0; throw as signed_area.
bool are_ccw(const std::vector<Point2D>& points);
bool are_cw(const std::vector<Point2D>& points);
// Area centroid of the closed ring through all the given points. Throws as
// signed_area, and std::runtime_error for an area within the tolerance of 0.
Point2D centroid(const std::vector<Point2D>& points);
// Fewer than 3 points: logs a WARNING and returns them. Otherwise the points
// by increasing angle around their centroid (throws where centroid throws).
std::vector<Point2D> sort_ccw(const std::vector<Point2D>& points);
// ---- end of 2D point-set functions ------------------------------------------

// Convex hull, counter-clockwise from the point with the smallest x (then y):
// inner points, points on hull edges and repeats are left out. A list of 3
// points or fewer comes back unchanged. Throws std::invalid_argument for a
// point with a NaN or infinite coordinate in a longer list.
std::vector<Point2D> convex_hull(const std::vector<Point2D>& points);

}  // namespace kelvra
