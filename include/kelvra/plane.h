// The infinite 3D plane: an origin, a normal and two in-plane unit axes that
// give the plane 2D coordinates of its own (ProjectInto and back with
// Evaluate). Made from a normal, the normal is stored as given (any length,
// any sign); made from two axes or three points, it has unit length.
// SignedDistanceTo, DistanceTo, Contains, IsParallel and IsCoplanar use the
// normal as stored, so for a normal of another length they measure (and
// compare with the tolerance) the distance times that length. Every point the
// plane returns (ProjectOnto, ProjectInto, the crossings with lines, rays,
// segments, planes and triangles) is the true foot or crossing on the plane,
// whatever the normal's length. For any finite non-zero normal the axes are
// finite, of unit length, perpendicular to the normal and to each other, and
// axis_u x axis_v is the unit normal, so counter-clockwise in (u, v) is
// counter-clockwise seen from the side the normal points to. Parallel axes
// (three collinear points) are accepted and give a NaN normal and axis_v;
// such a plane contains nothing and measures NaN.
//
// Also the free functions that treat a point list as a closed planar polygon
// and measure it in 2D by dropping the dominant axis of a normal.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/point2d.h"
#include "kelvra/point3d.h"
#include "kelvra/ray3d.h"
#include "kelvra/vector3d.h"

namespace kelvra {

class Triangle3D;

// The meeting of a plane with a line, ray or segment (a point), with another
// plane (a line), or with a triangle (a point or a segment); empty when none
// is reported.
using PlaneIntersection = std::optional<std::variant<Point3D, Line3D, LineSegment3D>>;

class Plane {
 public:
  // Unchecked. axis_u follows Vector3D::Perp of the unit normal, axis_v is
  // unit(normal x axis_u).
  Plane(Point3D origin, Vector3D normal);
  // Unchecked. normal = unit(u x v), axis_u = unit(u), axis_v the part of v
  // perpendicular to u, scaled to unit length.
  Plane(Point3D origin, Vector3D u, Vector3D v);

  // Throw std::runtime_error "zero length axis u", then "zero length axis v",
  // for an axis whose length is within the tolerance of 0.
  static Plane FromOriginAndAxes(Point3D origin, Vector3D u, Vector3D v);
  // FromOriginAndAxes(a, b - a, c - a).
  static Plane From3Points(Point3D a, Point3D b, Point3D c);
  // Throws std::runtime_error "zero length normal" for a normal whose length
  // is within the tolerance of 0; the normal is not normalised.
  static Plane FromOriginAndNormal(Point3D origin, Vector3D normal);
  // Through (0, 0, 0): normal z with axes x, y; normal x with axes y, z;
  // normal y with axes z, x.
  static Plane XY();
  static Plane YZ();
  static Plane ZX();

  Point3D origin() const { return origin_; }
  Vector3D normal() const { return normal_; }
  Vector3D axis_u() const { return axis_u_; }
  Vector3D axis_v() const { return axis_v_; }

  // (p - origin) . normal: the distance times the normal's length when it is
  // not a unit vector; positive on the side the normal points to.
  double SignedDistanceTo(const Point3D& p) const;
  double DistanceTo(const Point3D& p) const;
  // The foot of the perpendicular from p, for a normal of any length.
  Point3D ProjectOnto(const Point3D& p) const;
  // Plane coordinates of ProjectOnto(p) along axis_u and axis_v.
  Point2D ProjectInto(const Point3D& p) const;
  // origin + axis_u * w.x + axis_v * w.y: the inverse of ProjectInto on the plane.
  Point3D Evaluate(const Point2D& w) const;
  // (p - origin) . normal within the tolerance of 0: within tolerance / |normal|
  // of the plane.
  bool Contains(const Point3D& p) const;

  // Lines and rays test their unit direction against the normal, segments
  // their unnormalised vector, so a long segment can fail where its line
  // passes; both products scale with the normal's length.
  bool IsParallel(const Line3D& line) const;
  bool IsParallel(const Ray3D& ray) const;
  bool IsParallel(const LineSegment3D& segment) const;
  // Parallel, and the line's first point, the ray's origin or the segment's
  // first point is contained.
  bool IsCoplanar(const Line3D& line) const;
  bool IsCoplanar(const Ray3D& ray) const;
  bool IsCoplanar(const LineSegment3D& segment) const;

  // A Point3D snapped onto the plane (its foot), or empty when the line is
  // parallel to the plane or lies in it, by the dot product of the normal
  // with last - first of a line or segment, or with a ray's unit direction,
  // within the tolerance of 0 (which scales with the normal's length). A ray's crossing must lie
  // ahead of its origin and follows its unit direction, also far from the origin; a segment must
  // contain it; a degenerate segment throws Line3D::Make's error.
  bool Intersects(const Line3D& line) const;
  bool Intersects(const Ray3D& ray) const;
  bool Intersects(const LineSegment3D& segment) const;
  PlaneIntersection Intersection(const Line3D& line) const;
  PlaneIntersection Intersection(const Ray3D& ray) const;
  PlaneIntersection Intersection(const LineSegment3D& segment) const;
  // A Line3D through the point of the cut nearest (0, 0, 0), along
  // normal x other.normal (so its sign follows the order of the planes);
  // empty for parallel, coincident and opposite planes.
  bool Intersects(const Plane& other) const;
  PlaneIntersection Intersection(const Plane& other) const;
  // The triangle's cut by this plane (Triangle3D::Intersection with a plane):
  // a Point3D or a LineSegment3D; nothing for a triangle lying in the plane
  // or met only at vertices.
  bool Intersects(const Triangle3D& triangle) const;
  PlaneIntersection Intersection(const Triangle3D& triangle) const;

  // Normals equal, or opposite, within the tolerance, and the offsets
  // normal . origin agree along the matching normal: a plane equals itself
  // with its normal reversed.
  bool AlmostEquals(const Plane& other, double tolerance) const;

 private:
  Point3D origin_;
  Vector3D normal_;
  Vector3D axis_u_;
  Vector3D axis_v_;
};

bool operator==(const Plane& a, const Plane& b);

// ---- World planes and the area, centroid and orientation of 3D point lists --
// The points are the vertices of a closed planar polygon in the given order;
// the list is never changed. All but are_ccw and are_cw first reduce it with
// remove_collinear. Measuring in 2D drops the dominant axis k of a normal and
// keeps (y, z) for X, (z, x) for Y, (x, y) for Z. At precision 0 and below,
// where the tolerance ties every component of a unit normal, k is the
// dominant axis only while its component is at least half the largest, and
// the largest otherwise, so that no ring flattens to a line. An empty plane
// means none is given.

// True for 3 reduced points or fewer, and for points within 2.5 tolerances of
// one line; otherwise every reduced point lies within 2.5 tolerances of the
// plane fitted to them by least squares, a distance at every size. That
// passes points rounded to the precision (text written at it) and refuses a
// parallelogram with a corner more than ten tolerances off the plane of the
// other three. False for NaN and for coordinates whose differences overflow.
bool are_coplanar(const std::vector<Point3D>& points);
// Plane::XY, YZ or ZX by the dominant axis of the first three reduced points'
// unit normal (ties go to Z, then X; at precision 0 and below as above).
// Throws std::runtime_error "closest_world_plane_to requires at least 3
// non-collinear points" for fewer than 3 reduced points, and the errors of
// Plane::FromOriginAndAxes.
Plane closest_world_plane_to(const std::vector<Point3D>& points);
// The projected shoelace area (summed about the first reduced point) scaled
// by |n| / n_k, n the plane's normal (default: closest_world_plane_to): the
// true area with a plane parallel to the points, positive when they run
// counter-clockwise seen from where n points. A normal so short that its
// dominant component is below half its largest is measured along that
// largest component instead of dividing by (nearly) zero. Throws
// std::runtime_error for fewer than 3 reduced points (naming
// DECIMAL_PRECISION) and for non-finite coordinates; a NaN normal gives NaN.
double signed_area(const std::vector<Point3D>& points, std::optional<Plane> plane = std::nullopt);
// The signed area beyond the tolerance above / below 0; throw as signed_area.
// A NaN area (NaN normal) counts as counter-clockwise.
bool are_ccw(const std::vector<Point3D>& points, std::optional<Plane> plane = std::nullopt);
bool are_cw(const std::vector<Point3D>& points, std::optional<Plane> plane = std::nullopt);
// The vertex average for 3 reduced points or fewer (throws "average of zero
// points" for none); otherwise the area centroid in the plane through the
// first reduced point with the plane's normal (default: the plane of the
// first three reduced points). Throws std::runtime_error "centroid of a set of
// points with zero area (XY projection)" (or YZ, ZX) when the projected area
// is within the tolerance of 0.
Point3D centroid(const std::vector<Point3D>& points, std::optional<Plane> plane = std::nullopt);
// ---- end of world planes and 3D point-list measures --------------------------

}  // namespace kelvra
