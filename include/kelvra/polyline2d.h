// An open chain of 2D segments through ordered points, with its total length
// stored by Make. Every polyline that Make returns holds at least 2 points,
// consecutive points apart by more than the tolerance; segment i joins point i
// to point i + 1 and is made afresh (LineSegment2D::Make) whenever an
// operation needs it, so a segment that a finer precision allowed may throw
// under a coarser one.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "kelvra/calc_utils2d.h"
#include "kelvra/line2d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/point2d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/ray2d.h"

namespace kelvra {

// What a polyline crossing reports: one point, or every point found in order
// (repeats included), or nothing.
using PolylineIntersection2D = std::optional<std::variant<Point2D, std::vector<Point2D>>>;

class Polyline2D {
 public:
  Polyline2D(const Polyline2D& other) = default;
  Polyline2D& operator=(const Polyline2D& other) = default;
  Polyline2D(Polyline2D&& other) noexcept = default;
  Polyline2D& operator=(Polyline2D&& other) noexcept = default;

  // Drops a point only where the path goes straight on through it (the
  // middle of a collinear triple that goes on in the same direction) and a
  // point within the tolerance of the point kept before it, wherever it
  // comes; unlike remove_collinear it keeps a point where the path turns
  // back along its own line, so the length is the sum of the steps walked.
  // Throws std::runtime_error "cannot built polyline with less than 2 unique
  // non-collinear consecutive points", or, where fewer than 2 points are
  // apart, LineSegment2D::Make's error for two of them.
  static Polyline2D Make(const std::vector<Point2D>& points);

  int Size() const { return static_cast<int>(points_.size()); }
  double Length() const { return length_; }
  // Throws std::out_of_range "Index out of range".
  const Point2D& operator[](unsigned long i) const;
  // The open view of the n - 1 segments; valid while this polyline lives.
  SegmentRange2D ToSegments() const { return {&points_, false}; }

  // No two segments that share no end point meet. Throws the sweep's
  // std::invalid_argument for a single segment.
  bool IsSimple() const;
  // The plain minimum over the segments: infinity for a point at infinity,
  // NaN when a segment's distance is NaN (a NaN point).
  double DistanceTo(const Point2D& p) const;
  // The nearest segment's projection; a later segment wins only when it is
  // nearer by more than the tolerance.
  Point2D ProjectOnto(const Point2D& p) const;
  // The point at fraction pct of the length. Throws std::invalid_argument
  // "pct must be in [0, 1]" beyond the tolerance of that range.
  Point2D Interpolate(double pct) const;
  // The fraction of the length at which p lies (on the first segment that
  // contains it, at its end for a point equal to that end off its line);
  // +infinity off the chain.
  double Location(const Point2D& p) const;
  bool Contains(const Point2D& p) const;

  // The crossings of every segment with the argument, in segment order.
  PolylineIntersection2D Intersection(const Line2D& line) const;
  PolylineIntersection2D Intersection(const Ray2D& ray) const;
  PolylineIntersection2D Intersection(const LineSegment2D& segment) const;
  PolylineIntersection2D Intersection(const Polyline2D& other) const;
  bool Intersects(const Line2D& line) const;
  bool Intersects(const Ray2D& ray) const;
  bool Intersects(const LineSegment2D& segment) const;
  bool Intersects(const Polyline2D& other) const;

  // Melkman's hull of a simple chain, as Polygon2D::Make of the hull points;
  // the chain is not tested for simplicity. Throws std::invalid_argument
  // "convex hull with lessa than 3 point polyline" for 2 points, and
  // std::logic_error "top < bottom, CV Hull Polyline failed" when the walk
  // finds no tangent (a straight or self-crossing chain). Changes nothing.
  Polygon2D ConvexHull();

  // Lengths within the tolerance, then the points in order.
  bool AlmostEquals(const Polyline2D& other, double tolerance) const;

  std::string ToWkt() const;
  static Polyline2D FromWkt(const std::string& wkt);
  static Polyline2D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  Polyline2D(std::vector<Point2D>&& points, double length);

  std::vector<Point2D> points_;
  double length_;
};

bool operator==(const Polyline2D& a, const Polyline2D& b);
std::ostream& operator<<(std::ostream& os, const Polyline2D& polyline);

}  // namespace kelvra
