// The finite 2D segment from `first` to `last`. Its orientation matters to
// IsLeft, Location, Interpolate and the crossing parameters; equality ignores
// it. Crossings go through Line2D::Intersection on the segment's line and
// accept a fraction in [0, 1] within the tolerance, so collinear segments
// never cross.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "kelvra/line2d.h"
#include "kelvra/point2d.h"
#include "kelvra/ray2d.h"
#include "kelvra/vector2d.h"

namespace kelvra {

class LineSegment2D {
 public:
  // No check: a segment of two equal points can exist; the operations that
  // need its line then throw.
  LineSegment2D(const Point2D& first, const Point2D& last);
  LineSegment2D(const LineSegment2D& other) = default;
  LineSegment2D& operator=(const LineSegment2D& other) = default;

  // Throws std::runtime_error "point <first> and <last> are too close with
  // <n> decimals precision" for end points equal within the tolerance.
  static LineSegment2D Make(const Point2D& first, const Point2D& last);

  const Point2D& First() const { return first_; }
  const Point2D& Last() const { return last_; }

  double Length() const;
  // Also true for the other segment reversed.
  bool AlmostEquals(const LineSegment2D& other, double tolerance) const;

  // Line2D::Make(first, last): throws for end points within the tolerance.
  Line2D ToLine() const;

  // The nearest point of the segment.
  Point2D ProjectOnto(const Point2D& p) const;
  double DistanceTo(const Point2D& p) const;
  // Signed distance ratio |p - first| / Length of a point on the segment's
  // line, +infinity off it; negative where (p - first).(last - first) is.
  // Throws as ToLine does.
  double Location(const Point2D& p) const;
  // The point at fraction t, clamped to the end points outside [0, 1]
  // beyond the tolerance. Never throws.
  Point2D Interpolate(double t) const;
  // Strictly left of first -> last, beyond the tolerance of the cross product.
  bool IsLeft(const Point2D& p) const;
  // On the line within the tolerance both as a cross product and as a
  // distance, with Location within [0, 1] up to the tolerance (a slack of the
  // tolerance times the length beyond either end); or p equal to an end point
  // within the tolerance. Throws as ToLine does.
  bool Contains(const Point2D& p) const;

  // The reported point is computed on this segment. Throw as ToLine does
  // (for this segment and, for a segment argument, for the other one).
  bool Intersects(const Line2D& line) const;
  PointIntersection2D Intersection(const Line2D& line) const;
  bool Intersects(const Ray2D& ray) const;
  PointIntersection2D Intersection(const Ray2D& ray) const;
  bool Intersects(const LineSegment2D& other) const;
  PointIntersection2D Intersection(const LineSegment2D& other) const;

  // Two-point "LINESTRING" text; longer texts are polylines, not segments.
  std::string ToWkt() const;
  static LineSegment2D FromWkt(const std::string& wkt);
  static LineSegment2D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  Point2D first_;
  Point2D last_;
};

bool operator==(const LineSegment2D& a, const LineSegment2D& b);
std::ostream& operator<<(std::ostream& os, const LineSegment2D& segment);

// ---- Functions over lists of segments ---------------------------------------

// Whether neither segment's supporting line separates the other's end points
// (the tolerance applies to the cross products): crossings, an end point on
// the other's line and collinear segments, even apart, all count. Symmetric.
bool intersect(const LineSegment2D& s1, const LineSegment2D& s2);

// Whether two segments that share no end point intersect (the test of
// intersect), by a sweep that stops at the first such pair. As the tolerance
// applies to cross products, an end point within eps / length of the other
// segment's line counts: for segments shorter than 1 this can be true where
// find_intersections finds nothing, for longer ones false where it finds a
// touch beyond an end. Throws std::invalid_argument for fewer than 2
// segments or a NaN or infinite coordinate.
bool has_intersections(const std::vector<LineSegment2D>& segments);

// The points where segments that share no end point cross in a single point,
// each place once, in x-then-y order (find_intersections_impl without the
// indices). Parallel and collinear segments never cross. Throws
// std::invalid_argument for fewer than 2 segments or a NaN or infinite
// coordinate; a segment whose end points are equal within the tolerance makes
// it throw Line2D::Make's error once it is tested against another.
std::vector<Point2D> find_intersections(const std::vector<LineSegment2D>& segments);

}  // namespace kelvra
