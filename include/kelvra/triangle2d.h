// The planar triangle a, b, c in stored order, either orientation; collinear
// vertices make a valid (degenerate) triangle. The barycentric pair (s, t) of
// a point p is p = a + s (b - a) + t (c - a).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <variant>

#include "kelvra/line2d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/point2d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/ray2d.h"
#include "kelvra/vector2d.h"

namespace kelvra {

class Triangle2D;

// What a triangle crossing reports; the triangle yields only a point or a
// segment.
using ShapeIntersection2D =
    std::optional<std::variant<Point2D, LineSegment2D, Triangle2D, Polygon2D>>;

class Triangle2D {
 public:
  // No check.
  Triangle2D(const Point2D& a, const Point2D& b, const Point2D& c);
  Triangle2D(const Triangle2D& other) = default;
  Triangle2D& operator=(const Triangle2D& other) = default;

  // Refuses only repeated points (remove_duplicates leaving fewer than 3):
  // std::runtime_error "points <a>, <b>, <c> are too close with <n> decimals
  // precision". The points are stored as passed.
  static Triangle2D Make(const Point2D& a, const Point2D& b, const Point2D& c);

  const Point2D& A() const { return a_; }
  const Point2D& B() const { return b_; }
  const Point2D& C() const { return c_; }

  // Vertex by vertex, no rotation tried.
  bool AlmostEquals(const Triangle2D& other, double tolerance) const;

  Point2D Centroid() const;
  // Polygon2D::Make of a, b, c: throws for a clockwise or degenerate triangle.
  Polygon2D ToPolygon() const;
  double SignedArea() const;
  double Area() const;
  double Perimeter() const;
  // Strict, without tolerance.
  bool IsCCW() const;
  // (b - a, c - a).
  std::tuple<Vector2D, Vector2D> ToAxis() const;

  // a + s (b - a) + t (c - a) when s, t and s + t lie in [0, 1] within the
  // tolerance; otherwise logs an ERROR line and returns nothing.
  std::optional<Point2D> Interpolate(double s, double t) const;
  // (s, t) of p when it lies in the triangle within the tolerance; nothing
  // outside (and for every point of a degenerate triangle).
  std::optional<std::tuple<double, double>> Location(const Point2D& p) const;
  // In the box and located.
  bool Contains(const Point2D& p) const;

  // The chord: the two distinct crossings nearest the line's first point as
  // a segment, one crossing as a point; nothing when the line meets only
  // vertices (a line along an edge included). Edges within the tolerance of
  // a point throw LineSegment2D::Make's error.
  ShapeIntersection2D Intersection(const Line2D& line) const;
  // The ends of the chord that lie on the ray or segment: a ray from inside
  // gives only its exit point, a segment wholly inside gives nothing. A
  // ray's chord follows its unit direction, also far from the origin.
  ShapeIntersection2D Intersection(const Ray2D& ray) const;
  ShapeIntersection2D Intersection(const LineSegment2D& segment) const;
  bool Intersects(const Line2D& line) const;
  bool Intersects(const Ray2D& ray) const;
  bool Intersects(const LineSegment2D& segment) const;

  // Not provided: each throws std::runtime_error "not implemented".
  double DistanceTo(const Point2D& p) const;
  bool Intersects(const Triangle2D& other) const;
  ShapeIntersection2D Intersection(const Triangle2D& other) const;

  std::string ToWkt() const;
  static Triangle2D FromWkt(const std::string& wkt);
  static Triangle2D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  Point2D a_;
  Point2D b_;
  Point2D c_;
};

bool operator==(const Triangle2D& a, const Triangle2D& b);
std::ostream& operator<<(std::ostream& os, const Triangle2D& triangle);

}  // namespace kelvra
