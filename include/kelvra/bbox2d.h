// The axis-aligned 2D box: two corners and an inclusive point test with the
// current tolerance on every bound. It has no text form. The box of a segment
// or shape has min <= max on both axes; the two-corner constructor stores the
// corners as given, unordered.
#pragma once

#include "kelvra/line_segment2d.h"
#include "kelvra/point2d.h"

namespace kelvra {

class Polyline2D;
class Triangle2D;
class Polygon2D;

class BBox2D {
 public:
  BBox2D(const Point2D& min, const Point2D& max);
  // Where the end coordinates of an axis agree within the tolerance, both
  // bounds of that axis take the first point's coordinate.
  explicit BBox2D(const LineSegment2D& segment);
  // Every bound lies within the tolerance of the true extreme, so every vertex
  // is contained; of the coordinates within the tolerance of an extreme the
  // last one is the bound. Throws std::runtime_error "cannot make bounding box
  // of empty polyline".
  explicit BBox2D(const Polyline2D& polyline);
  // A coordinate replaces a bound only when it lies beyond the tolerance.
  explicit BBox2D(const Triangle2D& triangle);
  // The outer ring, as for the triangle; holes are ignored. Throws
  // std::runtime_error "cannot make bounding box of empty polygon".
  explicit BBox2D(const Polygon2D& polygon);
  BBox2D(const BBox2D& other) = default;
  BBox2D& operator=(const BBox2D& other) = default;

  // Copies.
  Point2D min() const { return min_; }
  Point2D max() const { return max_; }

  // The border and a band of the tolerance around it count as inside; a NaN
  // coordinate is never inside.
  bool Contains(const Point2D& p) const;
  bool AlmostEquals(const BBox2D& other, double tolerance) const;

 private:
  Point2D min_;
  Point2D max_;
};

bool operator==(const BBox2D& a, const BBox2D& b);

}  // namespace kelvra
