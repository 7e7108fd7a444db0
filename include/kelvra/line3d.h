// The infinite 3D line through two points, with its unit direction.
// Made by the validating factories, the two points differ by more than the
// tolerance and the direction has length 1; the constructors check nothing
// (two equal points or a zero vector give a NaN direction).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <variant>

#include "kelvra/point3d.h"
#include "kelvra/vector3d.h"

namespace kelvra {

class Ray3D;
class LineSegment3D;

// The crossing of two 3D lines, rays or segments: a point, or empty.
using PointIntersection3D = std::optional<std::variant<Point3D>>;

class Line3D {
 public:
  Line3D(const Point3D& p1, const Point3D& p2);
  // Through p and p + v.
  Line3D(const Point3D& p, const Vector3D& v);

  // Refuses points equal within the tolerance.
  static Line3D Make(const Point3D& p1, const Point3D& p2);
  // Refuses a vector whose length is within the tolerance of 0.
  static Line3D Make(const Point3D& p, const Vector3D& v);

  const Point3D& First() const { return first_; }
  // The same stored point as First().
  const Point3D& Origin() const { return first_; }
  const Point3D& Last() const { return last_; }
  const Vector3D& Direction() const { return direction_; }

  // Directions equal or opposite within the tolerance and the other line's
  // first point within the tolerance of this line.
  bool AlmostEquals(const Line3D& other, double tolerance) const;
  // Perpendicular distance, not rounded.
  double DistanceTo(const Point3D& p) const;
  Point3D ProjectOnto(const Point3D& p) const;
  bool Contains(const Point3D& p) const;

  bool Intersects(const Line3D& other) const;
  bool Intersects(const Ray3D& ray) const;
  bool Intersects(const LineSegment3D& segment) const;
  // The point lies on this line; for a ray or a segment on that object's line.
  PointIntersection3D Intersection(const Line3D& other) const;
  PointIntersection3D Intersection(const Ray3D& ray) const;
  PointIntersection3D Intersection(const LineSegment3D& segment) const;

  // The shortest connecting segment, from a point of this line to a point of
  // the other object; empty when they touch (its rounded length is 0). Of
  // equally short ones (parallel lines), the one from this line's first
  // point. For a ray or a segment: the reverse of its own connection to this
  // line.
  std::optional<LineSegment3D> Distance(const Line3D& other) const;
  std::optional<LineSegment3D> Distance(const Ray3D& ray) const;
  std::optional<LineSegment3D> Distance(const LineSegment3D& segment) const;
  // Length of that segment, the least distance between the two objects, not
  // rounded; 0 when they touch.
  double DistanceTo(const Line3D& other) const;
  double DistanceTo(const Ray3D& ray) const;
  double DistanceTo(const LineSegment3D& segment) const;

  std::string ToWkt() const;
  static Line3D FromWkt(const std::string& wkt);
  static Line3D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  Point3D first_;
  Point3D last_;
  Vector3D direction_;
};

bool operator==(const Line3D& a, const Line3D& b);
std::ostream& operator<<(std::ostream& os, const Line3D& line);

}  // namespace kelvra
