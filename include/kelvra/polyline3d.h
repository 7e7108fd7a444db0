// An open chain of 3D segments through ordered points, with its total length
// stored by Make. Every polyline that Make returns holds at least 2 points,
// consecutive points apart by more than the tolerance; segment i joins point i
// to point i + 1 and is made afresh (LineSegment3D::Make) whenever an
// operation needs it, so a segment that a finer precision allowed may throw
// under a coarser one.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/point3d.h"
#include "kelvra/ray3d.h"

namespace kelvra {

// A non-owning view of a vertex list as consecutive segments: n segments when
// closed (the last from the last point to the first), n - 1 when open, none
// for no points. Each access makes the segment afresh with LineSegment3D::Make,
// so a repeated consecutive vertex makes that access throw.
struct SegmentRange3D {
  const std::vector<Point3D>* points;
  bool closed;

  std::size_t size() const;
  // Throws std::out_of_range for i not below size().
  LineSegment3D operator[](std::size_t i) const;
};

// What a polyline crossing reports: one point, or every point found in order
// (repeats included), or nothing.
using PolylineIntersection3D = std::optional<std::variant<Point3D, std::vector<Point3D>>>;

class Polyline3D {
 public:
  Polyline3D(const Polyline3D& other) = default;
  Polyline3D& operator=(const Polyline3D& other) = default;
  Polyline3D(Polyline3D&& other) noexcept = default;
  Polyline3D& operator=(Polyline3D&& other) noexcept = default;

  // Drops a point only where the path goes straight on through it (the
  // middle of a collinear triple that goes on in the same direction) and a
  // point within the tolerance of the point kept before it, wherever it
  // comes; unlike remove_collinear it keeps a point where the path turns
  // back along its own line, so the length is the sum of the steps walked.
  // Throws std::runtime_error "cannot built polyline with less than 2 unique
  // non-collinear consecutive points", or, where fewer than 2 points are
  // apart, LineSegment3D::Make's error for two of them.
  static Polyline3D Make(const std::vector<Point3D>& points);

  int Size() const { return static_cast<int>(points_.size()); }
  // The unrounded sum of the segment lengths.
  double Length() const { return length_; }
  // Throws std::out_of_range "Index out of range".
  const Point3D& operator[](unsigned long i) const;
  // The open view of the n - 1 segments; valid while this polyline lives.
  SegmentRange3D ToSegments() const { return {&points_, false}; }

  // The plain minimum over the segments: infinity for a point at infinity,
  // NaN when a segment's distance is NaN (a NaN point).
  double DistanceTo(const Point3D& p) const;
  // The nearest segment's projection; a later segment wins only when it is
  // nearer by more than the tolerance.
  Point3D ProjectOnto(const Point3D& p) const;
  // The point at fraction pct of the length, walking rounded segment lengths
  // (Point3D::DistanceTo) towards the unrounded target, so the end may fall
  // short by a few tolerances; a segment whose rounded length is 0 is
  // stepped over. Throws std::invalid_argument "pct must be in [0, 1]" beyond
  // the tolerance of that range.
  Point3D Interpolate(double pct) const;
  // The fraction of the length at which p lies (on the first segment that
  // contains it, at its end for a point equal to that end off its line);
  // +infinity off the chain.
  double Location(const Point3D& p) const;
  bool Contains(const Point3D& p) const;

  // The crossings of every segment with the argument, in segment order.
  PolylineIntersection3D Intersection(const Line3D& line) const;
  PolylineIntersection3D Intersection(const Ray3D& ray) const;
  PolylineIntersection3D Intersection(const LineSegment3D& segment) const;
  PolylineIntersection3D Intersection(const Polyline3D& other) const;
  bool Intersects(const Line3D& line) const;
  bool Intersects(const Ray3D& ray) const;
  bool Intersects(const LineSegment3D& segment) const;
  bool Intersects(const Polyline3D& other) const;

  // Lengths within the tolerance, then the points in order.
  bool AlmostEquals(const Polyline3D& other, double tolerance) const;

  std::string ToWkt() const;
  static Polyline3D FromWkt(const std::string& wkt);
  static Polyline3D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  Polyline3D(std::vector<Point3D>&& points, double length);

  std::vector<Point3D> points_;
  double length_;
};

bool operator==(const Polyline3D& a, const Polyline3D& b);
std::ostream& operator<<(std::ostream& os, const Polyline3D& polyline);

}  // namespace kelvra
