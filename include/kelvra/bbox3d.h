// The axis-aligned box of the 3D geometry: two corners and an inclusive point
// test with the current tolerance on every bound. It is the quick rejection
// step of the triangle and polygon point tests and has no text form.
#pragma once

#include "kelvra/line_segment3d.h"
#include "kelvra/point3d.h"

namespace kelvra {

class Polyline3D;
class Triangle3D;
class Polygon3D;

class BBox3D {
 public:
  // Stored as given: min may exceed max on an axis, and such a box contains
  // nothing.
  BBox3D(const Point3D& min, const Point3D& max);
  // Where the end coordinates of an axis agree within the tolerance, both
  // bounds of that axis take the last point's coordinate.
  explicit BBox3D(const LineSegment3D& segment);
  // The shapes' boxes read their vertices in order; a coordinate within the
  // tolerance of the current bound never replaces it. The polyline and the
  // polygon (outer ring only) throw std::runtime_error when they are empty.
  explicit BBox3D(const Polyline3D& polyline);
  explicit BBox3D(const Triangle3D& triangle);
  explicit BBox3D(const Polygon3D& polygon);

  Point3D min() const { return min_; }
  Point3D max() const { return max_; }

  // The border and a band of the tolerance around it count as inside; a NaN
  // coordinate never does.
  bool Contains(const Point3D& p) const;
  bool AlmostEquals(const BBox3D& other, double tolerance) const;

 private:
  Point3D min_;
  Point3D max_;
};

bool operator==(const BBox3D& a, const BBox3D& b);

}  // namespace kelvra
