// The 3D half-line from an origin along a unit direction. A ray parameter is
// a distance along the ray; ToLine's second point is origin + direction, but
// meets and connections follow the unit direction itself, which that point
// carries only to the spacing of doubles at the origin.
// Make refuses a zero direction; the constructor normalises without a check.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "kelvra/line3d.h"
#include "kelvra/point3d.h"
#include "kelvra/vector3d.h"

namespace kelvra {

class LineSegment3D;

class Ray3D {
 public:
  Ray3D(const Point3D& origin, const Vector3D& v);

  // Refuses a vector whose length is within the tolerance of 0.
  static Ray3D Make(const Point3D& origin, const Vector3D& v);

  const Point3D& Origin() const { return origin_; }
  const Vector3D& Direction() const { return direction_; }

  // Not more than the tolerance behind the origin (level counts as ahead).
  bool IsAhead(const Point3D& p) const;
  bool IsBehind(const Point3D& p) const;
  // Through origin and origin + direction.
  Line3D ToLine() const;
  bool AlmostEquals(const Ray3D& other, double tolerance) const;
  // Never behind the origin.
  Point3D ProjectOnto(const Point3D& p) const;
  // Not rounded.
  double DistanceTo(const Point3D& p) const;
  bool Contains(const Point3D& p) const;

  bool Intersects(const Line3D& line) const;
  bool Intersects(const Ray3D& other) const;
  bool Intersects(const LineSegment3D& segment) const;
  // On this ray's line; for a segment on the segment's line.
  PointIntersection3D Intersection(const Line3D& line) const;
  PointIntersection3D Intersection(const Ray3D& other) const;
  PointIntersection3D Intersection(const LineSegment3D& segment) const;

  // The shortest connecting segment, from a point of this ray to a point of
  // the other object; empty when they touch (its rounded length is 0). Of
  // equally short ones (parallel objects), the perpendicular from the origin
  // where it reaches the other object, else the one at the other's end
  // nearest to it. For a segment: the reverse of the segment's connection to
  // this ray.
  std::optional<LineSegment3D> Distance(const Line3D& line) const;
  std::optional<LineSegment3D> Distance(const Ray3D& other) const;
  std::optional<LineSegment3D> Distance(const LineSegment3D& segment) const;
  // Length of that segment, the least distance between the two objects, not
  // rounded; 0 when they touch.
  double DistanceTo(const Line3D& line) const;
  double DistanceTo(const Ray3D& other) const;
  double DistanceTo(const LineSegment3D& segment) const;

  // Writes the origin and the unit direction.
  std::string ToWkt() const;
  static Ray3D FromWkt(const std::string& wkt);
  static Ray3D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  Point3D origin_;
  Vector3D direction_;
};

bool operator==(const Ray3D& a, const Ray3D& b);
std::ostream& operator<<(std::ostream& os, const Ray3D& ray);

}  // namespace kelvra
