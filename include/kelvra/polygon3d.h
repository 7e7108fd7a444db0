// A planar polygon with holes anywhere in space: an outer ring and hole
// rings, stored open (the first vertex is not repeated) and read as closed,
// the plane that carries them and the stored perimeter of the outer ring.
// Make cleans the rings, keeps them coplanar, the outer ring counter-clockwise
// seen from the positive end of its dominant axis (near a tie of axes, which
// the rounding of the vertices decides, from either), orients the plane so
// that its normal points to the side from which the outer ring runs
// counter-clockwise, and keeps every hole clockwise seen from that side.
// Nothing checks that holes lie inside the outer ring or that a ring does not
// cross itself (IsSimple tells).
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "kelvra/bbox3d.h"
#include "kelvra/detail/measured_at.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/plane.h"
#include "kelvra/point3d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/polyline3d.h"
#include "kelvra/ray3d.h"

namespace kelvra {

class Polygon3D {
 public:
  // The constructors copy what they are given and check nothing.
  Polygon3D(const std::vector<Point3D>& outer, const Plane& plane, double perimeter);
  Polygon3D(const std::vector<Point3D>& outer, const Plane& plane, double perimeter,
            const std::vector<std::vector<Point3D>>& holes);
  Polygon3D(const Polygon3D& other) = default;
  Polygon3D& operator=(const Polygon3D& other) = default;
  // A moved-from polygon has no vertices and keeps no measures of them.
  Polygon3D(Polygon3D&& other) noexcept = default;
  Polygon3D& operator=(Polygon3D&& other) noexcept = default;
  // Out of line, so that the measures' nested optionals are not inlined into
  // every scope that ends a polygon's life, where g++ 12 takes paths it
  // cannot follow for uses of uninitialised values.
  ~Polygon3D();

  // The ring cleaned as Polygon2D::Make cleans it (repeats within the
  // tolerance, a closing vertex, straight-on middles and spike tips go), then,
  // in this order, std::runtime_error
  // "cannot create polygon with less than 3 unique points; points are too
  // close with <n> decimals precision", "cannot create polygon with
  // non-coplanar points" and "cannot create polygon with points in anti
  // clock-wise order". The plane has its origin at the first vertex and its
  // first axis along the second vertex, with the third spanning it (where
  // the first three do not span a plane, along the first vertex beyond the
  // tolerance, and the vertex farthest from that line); the perimeter sums
  // rounded edge lengths.
  static Polygon3D Make(const std::vector<Point3D>& points);
  // Every ring cleaned as above. The outer ring's errors as above; then per
  // hole "cannot create hole with less than 3 unique points; points are too
  // close with <n> decimals precision",
  // "cannot create polygon holes non-coplanar points", "cannot create polygon
  // holes in anti-clock-wise order" or "cannot create polygon holes that are
  // not on the same plane as the outer loop".
  static Polygon3D Make(const std::vector<Point3D>& outer,
                        const std::vector<std::vector<Point3D>>& holes);

  std::size_t Size() const { return outer_.size(); }
  // An outer vertex; throws std::out_of_range "Index out of range".
  const Point3D& operator[](int i) const;
  std::vector<Point3D> ToPoints() { return outer_; }
  // The closed outer ring; valid while this polygon lives unchanged.
  SegmentRange3D ToSegments() const { return {&outer_, true}; }
  Plane GetPlane() const { return plane_; }
  // The stored length of the closed outer ring.
  double Perimeter() const { return perimeter_; }

  // Half the length of the rings' vector area (the outer ring's plus the
  // holes', which run the other way), whichever vertex a ring starts at:
  // positive where it points to the side that the plane's normal faces, as
  // it does for a polygon made by Make. Throws the errors of signed_area()
  // for a degenerate ring.
  double Area() const;
  // Area centroid with the holes taken out, in the plane within which
  // Contains takes points to be: the band's where Make measured one, else
  // the plane with the stored normal through each ring's first vertex.
  // Throws std::runtime_error "centroid of a polygon with zero area" when
  // the total area is within the tolerance of 0, and the errors of
  // centroid() for a degenerate ring (but none for a ring's shadow on a
  // world plane lying within the tolerance of 0).
  Point3D Centroid() const;
  // No ring crosses itself in the world plane of the normal's dominant axis
  // (at precision 0 and below, the axis that keeps the ring's area, as
  // signed_area takes it); rings are not tested against each other.
  bool IsSimple() const;
  // On the plane and on an edge of a ring, tested in the plane's coordinates
  // (at Make's precision on the rings as Make kept them, not cleaned again).
  // At Make's precision a polygon whose vertices lie off the plane by more
  // than an eighth of the tolerance takes as its plane the tolerance about
  // the plane fitted to all vertices, widened by their largest distance from
  // it (at most 2.5 tolerances).
  bool IsOnBoundary(const Point3D& p) const;
  // In the box (widened by that band's width where there is one), on the
  // plane as for IsOnBoundary, and inside the outer ring and not inside a
  // hole in the plane's coordinates, boundaries included, as Polygon2D's
  // Contains answers there; and true wherever IsOnBoundary is, beyond the
  // box too (outside it, false where IsOnBoundary throws).
  bool Contains(const Point3D& p) const;
  // Make of the hull of the outer ring, taken in the world plane from whose
  // axis Make saw the ring run counter-clockwise and measured in the
  // polygon's plane (the holes play no part), or the hull's ring as it is
  // where Make's cleaning would leave a vertex of the polygon farther than
  // the tolerance outside what it keeps.
  Polygon3D ConvexHull();

  // Ring sizes, then every vertex at the same index; neither the plane nor
  // the perimeter is compared and no rotation of a ring is tried.
  bool AlmostEquals(const Polygon3D& other, double tolerance) const;

  // Not provided: each throws std::runtime_error "not implemented".
  double DistanceTo(const Point3D& p) const;
  bool Intersects(const Line3D& line) const;
  bool Intersects(const Ray3D& ray) const;
  bool Intersects(const LineSegment3D& segment) const;
  PointIntersection3D Intersection(const Line3D& line) const;
  PointIntersection3D Intersection(const Ray3D& ray) const;
  PointIntersection3D Intersection(const LineSegment3D& segment) const;

  // "POLYGON ((x y z, ..., first), (hole ...))", holes without vertices left
  // out; "POLYGON EMPTY" without outer vertices (which is not read back).
  std::string ToWkt() const;
  static Polygon3D FromWkt(const std::string& wkt);
  static Polygon3D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  // What Make measured on the cleaned rings at the precision it ran with: the
  // total signed area, the outer ring's box and the rings flattened into the
  // plane's coordinates. Area, IsOnBoundary and Contains reuse them while the
  // calling thread's precision is that one and compute them afresh otherwise;
  // a measure that failed is not kept, so its error comes where it would
  // have come. The unchecked constructors store none.
  //
  // Where Make's vertices lie off the stored plane by more than an eighth of
  // the tolerance, the band about the plane fitted to them (through anchor +
  // centre) within which IsOnBoundary and Contains take a point to be in the
  // polygon's plane, instead of the tolerance about the stored plane.
  struct Band {
    Point3D anchor;
    Vector3D centre;
    Vector3D normal;
    double reach;
  };
  // `reach` is the box within which the boundary test may hold a point:
  // `box` joined with the vertices' box widened by the reach of the
  // flattened edges and of the plane test.
  struct Measured {
    std::optional<double> area;
    BBox3D box;
    BBox3D reach;
    std::optional<Polygon2D> flat;
    std::optional<Band> band;
  };

  // Make's: takes the cleaned rings and their area as Area measures it
  // (none where that refuses them), and measures the rest at the calling
  // thread's precision.
  Polygon3D(std::vector<Point3D>&& outer, const Plane& plane, std::optional<double> area,
            double perimeter, std::vector<std::vector<Point3D>>&& holes);

  static std::optional<Band> BandOf(const Plane& plane, const std::vector<Point3D>& outer,
                                    const std::vector<std::vector<Point3D>>& holes);
  // In the band where Make measured one, else within the tolerance of the plane.
  bool InPlane(const Measured* measured, const Point3D& p) const;

  std::vector<Point3D> outer_;
  std::vector<std::vector<Point3D>> holes_;
  Plane plane_;
  double perimeter_;
  detail::MeasuredAt<Measured> measured_;
};

bool operator==(const Polygon3D& a, const Polygon3D& b);
std::ostream& operator<<(std::ostream& os, const Polygon3D& polygon);

}  // namespace kelvra
