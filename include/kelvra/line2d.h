// The infinite 2D line, held as two points on it and its unit direction.
// Its three-argument Intersection is the one crossing computation of every 2D
// line, ray and segment: rays and segments build lines and filter the two
// parameters it yields.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "kelvra/point2d.h"
#include "kelvra/vector2d.h"

namespace kelvra {

class Ray2D;
class LineSegment2D;

// What every crossing of 2D lines, rays and segments reports: empty when no
// point is reported (as a rule, the objects do not meet).
using PointIntersection2D = std::optional<std::variant<Point2D>>;

class Line2D {
 public:
  // Neither constructor checks: equal points or a zero vector give a NaN
  // direction. Use Make for a validated line.
  Line2D(const Point2D& p1, const Point2D& p2);
  // `last` is p + v; `direction` is v normalised.
  Line2D(const Point2D& p, const Vector2D& v);
  Line2D(const Line2D& other) = default;
  Line2D& operator=(const Line2D& other) = default;

  // Throws std::runtime_error "point <p1> and <p2> are too close with <n>
  // decimals precision" for points equal within the current tolerance.
  static Line2D Make(const Point2D& p1, const Point2D& p2);
  // Throws std::runtime_error "the direction is almost zero with <n> decimals
  // precision" when |v| is within the current tolerance of 0.
  static Line2D Make(const Point2D& p, const Vector2D& v);

  // First and Origin are the same stored point.
  const Point2D& First() const { return first_; }
  const Point2D& Origin() const { return first_; }
  const Point2D& Last() const { return last_; }
  const Vector2D& Direction() const { return direction_; }

  // Directions equal or opposite within the tolerance, and the other line's
  // first point within the tolerance of this line (so not symmetric).
  bool AlmostEquals(const Line2D& other, double tolerance) const;

  double DistanceTo(const Point2D& p) const;
  Point2D ProjectOnto(const Point2D& p) const;
  // The tolerance applies to (last - first) x (p - first), so it scales with
  // the distance between the defining points.
  bool Contains(const Point2D& p) const;

  // Compares the cross product of the unit directions with the tolerance; it
  // may disagree with Intersection, which uses the defining differences.
  bool Intersects(const Line2D& other) const;
  bool Intersects(const Ray2D& ray) const;
  bool Intersects(const LineSegment2D& segment) const;

  // The crossing point first + sc * (last - first), which also equals
  // other.first + tc * (other.last - other.first). Parameters count in units
  // of each line's last - first. Parallel lines (cross product of the
  // defining differences within the tolerance), a non-finite result or any
  // failure inside give the empty result with sc and tc set to NaN. Never
  // throws.
  PointIntersection2D Intersection(const Line2D& other, double& sc, double& tc) const;
  PointIntersection2D Intersection(const Line2D& other) const;
  // The point as the ray computes it on its own line.
  PointIntersection2D Intersection(const Ray2D& ray) const;
  // The point as the segment computes it on its own line.
  PointIntersection2D Intersection(const LineSegment2D& segment) const;

  std::string ToWkt() const;
  static Line2D FromWkt(const std::string& wkt);
  static Line2D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  Point2D first_;
  Point2D last_;
  Vector2D direction_;
};

bool operator==(const Line2D& a, const Line2D& b);
std::ostream& operator<<(std::ostream& os, const Line2D& line);

}  // namespace kelvra
