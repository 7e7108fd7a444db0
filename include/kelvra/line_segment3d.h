// The finite 3D segment from `first` to `last`. Make refuses end points
// equal within the tolerance; the constructor checks nothing, and the members
// that turn a degenerate segment into a line throw the error of Line3D::Make.
// It is also the connecting segment that every 3D Distance returns.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "kelvra/line3d.h"
#include "kelvra/point3d.h"
#include "kelvra/ray3d.h"

namespace kelvra {

class LineSegment3D {
 public:
  LineSegment3D(const Point3D& first, const Point3D& last);

  static LineSegment3D Make(const Point3D& p1, const Point3D& p2);

  const Point3D& First() const { return first_; }
  const Point3D& Last() const { return last_; }

  // Not rounded.
  double Length() const;
  // Also true for the reversed segment.
  bool AlmostEquals(const LineSegment3D& other, double tolerance) const;
  Line3D ToLine() const;
  // Clamped to the end points.
  Point3D ProjectOnto(const Point3D& p) const;
  // Not rounded.
  double DistanceTo(const Point3D& p) const;
  // Fraction along the segment: 0 at first, 1 at last, negative before first
  // (where (p - first).(last - first) is negative); +infinity off the
  // segment's line.
  double Location(const Point3D& p) const;
  // Clamped to the end points outside [0, 1] beyond the tolerance.
  Point3D Interpolate(double t) const;
  LineSegment3D Flip() const;
  // Location within [0, 1] up to the tolerance (a slack of the tolerance
  // times the length beyond either end), or p equal to an end point within
  // the tolerance.
  bool Contains(const Point3D& p) const;

  bool Intersects(const Line3D& line) const;
  bool Intersects(const Ray3D& ray) const;
  bool Intersects(const LineSegment3D& other) const;
  // On this segment's line.
  PointIntersection3D Intersection(const Line3D& line) const;
  PointIntersection3D Intersection(const Ray3D& ray) const;
  PointIntersection3D Intersection(const LineSegment3D& other) const;

  // The shortest connecting segment, from a point of this segment to a point
  // of the other object; empty when they touch (its rounded length is 0). Of
  // equally short ones (parallel objects), the perpendicular from `first`
  // where it reaches the other object, else the one at the other's end
  // nearest to it.
  std::optional<LineSegment3D> Distance(const Line3D& line) const;
  std::optional<LineSegment3D> Distance(const Ray3D& ray) const;
  std::optional<LineSegment3D> Distance(const LineSegment3D& other) const;
  // Length of that segment, the least distance between the two objects, not
  // rounded; 0 when they touch.
  double DistanceTo(const Line3D& line) const;
  double DistanceTo(const Ray3D& ray) const;
  double DistanceTo(const LineSegment3D& other) const;

  std::string ToWkt() const;
  static LineSegment3D FromWkt(const std::string& wkt);
  static LineSegment3D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  Point3D first_;
  Point3D last_;
};

bool operator==(const LineSegment3D& a, const LineSegment3D& b);
std::ostream& operator<<(std::ostream& os, const LineSegment3D& segment);

}  // namespace kelvra
