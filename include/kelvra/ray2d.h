// The 2D half-line: an origin and a unit direction. Crossings are the
// three-argument Line2D crossing taken along the unit direction, so that the
// parameter is the distance from the origin; the ray's line (ToLine, through
// origin + direction) carries the direction only to the spacing of doubles
// at the origin, and its result is kept only where it agrees.
#pragma once

#include <ostream>
#include <string>

#include "kelvra/line2d.h"
#include "kelvra/point2d.h"
#include "kelvra/vector2d.h"

namespace kelvra {

class LineSegment2D;

class Ray2D {
 public:
  // Normalises v without a check: a zero vector gives a NaN direction.
  Ray2D(const Point2D& origin, const Vector2D& v);
  Ray2D(const Ray2D& other) = default;
  Ray2D& operator=(const Ray2D& other) = default;

  // Throws std::runtime_error "the direction is almost zero with <n> decimals
  // precision" when |v| is within the current tolerance of 0.
  static Ray2D Make(const Point2D& origin, const Vector2D& v);

  const Point2D& Origin() const { return origin_; }
  const Vector2D& Direction() const { return direction_; }

  // Level with the origin (within the tolerance) or in front of it.
  bool IsAhead(const Point2D& p) const;
  // Always the negation of IsAhead.
  bool IsBehind(const Point2D& p) const;

  // Line2D::Make(origin, direction); throws that factory's error when the
  // tolerance reaches the unit length (a precision of 0 or below).
  Line2D ToLine() const;

  bool AlmostEquals(const Ray2D& other, double tolerance) const;

  Point2D ProjectOnto(const Point2D& p) const;
  double DistanceTo(const Point2D& p) const;
  // Throws as ToLine does.
  bool Contains(const Point2D& p) const;

  // Crossings accept a ray parameter of at least 0 within the tolerance.
  // Parallel rays and lines never cross. All throw as ToLine does.
  bool Intersects(const Line2D& line) const;
  PointIntersection2D Intersection(const Line2D& line) const;
  bool Intersects(const Ray2D& other) const;
  PointIntersection2D Intersection(const Ray2D& other) const;
  // The point as the segment computes it on its own line.
  bool Intersects(const LineSegment2D& segment) const;
  PointIntersection2D Intersection(const LineSegment2D& segment) const;

  // Writes the origin and the unit direction.
  std::string ToWkt() const;
  // Reads an origin and any non-zero vector, which is normalised.
  static Ray2D FromWkt(const std::string& wkt);
  static Ray2D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  Point2D origin_;
  Vector2D direction_;
};

bool operator==(const Ray2D& a, const Ray2D& b);
std::ostream& operator<<(std::ostream& os, const Ray2D& ray);

}  // namespace kelvra
