// A triangle in space given by its vertices a, b, c in stored order; collinear
// vertices make a valid (degenerate) triangle. Its edge vectors are
// u = b - a and v = c - a, its area vector (u x v) / 2 follows the right-hand
// rule over a, b, c, and the barycentric pair (s, t) of a point p of its plane
// is p = a + s u + t v.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <variant>

#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/plane.h"
#include "kelvra/point3d.h"
#include "kelvra/polygon3d.h"
#include "kelvra/ray3d.h"
#include "kelvra/vector3d.h"

namespace kelvra {

class Triangle3D;

// What a triangle crossing reports; the triangle yields only a point or a
// segment.
using ShapeIntersection3D =
    std::optional<std::variant<Point3D, LineSegment3D, Triangle3D, Polygon3D>>;

class Triangle3D {
 public:
  // No check.
  Triangle3D(const Point3D& a, const Point3D& b, const Point3D& c);
  Triangle3D(const Triangle3D& other) = default;
  Triangle3D& operator=(const Triangle3D& other) = default;

  // Refuses only a vertex equal to the one before it (remove_duplicates
  // leaving fewer than 3): std::runtime_error "points <a>, <b>, <c> are too
  // close with <n> decimals precision". A third vertex equal to the first is
  // accepted. The points are stored as passed.
  static Triangle3D Make(const Point3D& a, const Point3D& b, const Point3D& c);

  const Point3D& A() const { return a_; }
  const Point3D& B() const { return b_; }
  const Point3D& C() const { return c_; }

  // Vertex by vertex, no rotation tried.
  bool AlmostEquals(const Triangle3D& other, double tolerance) const;

  Point3D Centroid() const;
  // Polygon3D::Make of a, b, c: throws for a triangle that runs clockwise
  // seen from the positive end of its dominant axis, or a degenerate one.
  Polygon3D ToPolygon() const;
  // Plane::From3Points(a, b, c): throws "zero length axis u" or "zero length
  // axis v" for a repeated vertex.
  Plane ToPlane() const;
  // The unit area vector, normalised without a check (NaN when degenerate).
  Vector3D Normal() const;
  Vector3D AreaVector() const;
  // AreaVector() . r, r not normalised.
  double SignedArea(const Vector3D& r) const;
  double Area() const;
  double Perimeter() const;
  // AreaVector() . r > 0, strictly and without tolerance.
  bool IsCCW(const Vector3D& r) const;
  // (b - a, c - a).
  std::tuple<Vector3D, Vector3D> ToAxis() const;

  // a + s (b - a) + t (c - a) when s, t and s + t lie in [0, 1] within the
  // tolerance; otherwise logs an ERROR line and returns nothing.
  std::optional<Point3D> Interpolate(double s, double t) const;
  // (s, t) of p when p lies in the triangle's plane and in the triangle
  // within the tolerance. Nothing otherwise, and for every point of a
  // degenerate triangle (collinear or with a repeated vertex). Never throws.
  std::optional<std::tuple<double, double>> Location(const Point3D& p) const;
  // In the box and located; never throws.
  bool Contains(const Point3D& p) const;

  // Where the line crosses the triangle's plane, when that point lies in the
  // triangle; a line lying in the plane gives nothing. A ray's point must lie
  // ahead of its origin, a segment must contain it; a ray's point follows its
  // unit direction, also far from the origin.
  ShapeIntersection3D Intersection(const Line3D& line) const;
  ShapeIntersection3D Intersection(const Ray3D& ray) const;
  ShapeIntersection3D Intersection(const LineSegment3D& segment) const;
  // The cut of the triangle by the plane, decided as when flattened into the
  // triangle's own plane and clipped there as a 2D triangle: a segment whose
  // ends run by increasing distance from the cut line's point nearest
  // (0, 0, 0), or a point (also for a cut shorter than the tolerance);
  // nothing for a parallel or coplanar plane and for a plane that meets only
  // vertices (one through an edge included). The ends are the crossings of
  // the edges with the plane, exact to rounding far from the origin too.
  // Throws the errors of Line2D::Make and Triangle2D::Make on the flattened
  // points.
  ShapeIntersection3D Intersection(const Plane& plane) const;
  // The overlap of the two triangles' cuts by each other's planes, which lie
  // on the planes' common line: a segment, or the point where the cuts meet
  // end to end; nothing when they do not overlap, for coplanar triangles and
  // when either cut is no segment. Symmetric up to the direction of the
  // result.
  ShapeIntersection3D Intersection(const Triangle3D& other) const;
  bool Intersects(const Line3D& line) const;
  bool Intersects(const Ray3D& ray) const;
  bool Intersects(const LineSegment3D& segment) const;
  // Plane::Intersects of the plane with this triangle.
  bool Intersects(const Plane& plane) const;
  bool Intersects(const Triangle3D& other) const;

  // Not provided: throws std::runtime_error "not implemented".
  double DistanceTo(const Point3D& p) const;

  std::string ToWkt() const;
  static Triangle3D FromWkt(const std::string& wkt);
  static Triangle3D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  Point3D a_;
  Point3D b_;
  Point3D c_;
};

bool operator==(const Triangle3D& a, const Triangle3D& b);
std::ostream& operator<<(std::ostream& os, const Triangle3D& triangle);

}  // namespace kelvra
