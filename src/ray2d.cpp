/*
 * Implements a 2D ray as an origin and a direction that is normalized on construction. Make
 * rejects an unusable direction before the constructor normalizes it, and containment, projection
 * and distance all rely on that unit direction. Crossings with lines and rays go through
 * ray_crossing with a predicate on the two distance parameters. Crossings with segments are
 * delegated to LineSegment2D. WKT writes the origin and direction as two groups, and reading goes
 * back through Make.
 */
#include "kelvra/ray2d.h"

#include "kelvra/constants.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/utils.h"
#include "linear2d.h"
#include "linear_twins.h"
#include "log_sites.h"
#include "wkt_io.h"

namespace kelvra {

// Normalizes v without checking it; Make is the path that checks it first.
Ray2D::Ray2D(const Point2D& origin, const Vector2D& v)
    : origin_(origin), direction_(v.Normalize()) {}

Ray2D Ray2D::Make(const Point2D& origin, const Vector2D& v) {
  linear_twins::require_direction(v);
  return {origin, v};
}

bool Ray2D::IsAhead(const Point2D& p) const {
  return linear_twins::ahead_of(origin_, direction_, p);
}

bool Ray2D::IsBehind(const Point2D& p) const { return !IsAhead(p); }

// Passes the stored unit direction, which Line2D::Make checks again.
Line2D Ray2D::ToLine() const { return Line2D::Make(origin_, direction_); }

bool Ray2D::AlmostEquals(const Ray2D& other, double tolerance) const {
  return origin_.AlmostEquals(other.origin_, tolerance) &&
         direction_.AlmostEquals(other.direction_, tolerance);
}

Point2D Ray2D::ProjectOnto(const Point2D& p) const {
  return linear_twins::project_onto_ray(origin_, direction_, p);
}

// Measured to ProjectOnto's point on the ray, not to the infinite carrying line.
double Ray2D::DistanceTo(const Point2D& p) const { return (p - ProjectOnto(p)).Length(); }

// Across the unit direction itself, so the tolerance is a perpendicular
// distance, also far from the origin, where origin + direction carries the
// direction only to the spacing of doubles there. The direction is checked
// as ToLine checks it.
bool Ray2D::Contains(const Point2D& p) const {
  linear_twins::require_direction(direction_);
  return compare(direction_.Cross(p - origin_), 0.0, DOUBLE_EPSILON) == 0 && IsAhead(p);
}

// Both parameters are distances from the origins.
PointIntersection2D Ray2D::Intersection(const Line2D& line) const {
  // Only the ray's own parameter sc is bounded, at 0 or more within DOUBLE_EPSILON; the line's
  // parameter is left free.
  return ray_crossing(course_of(*this), course_of(line), [](double sc, double) {
    return is_greater_or_equal(sc, 0.0, DOUBLE_EPSILON);
  });
}

bool Ray2D::Intersects(const Line2D& line) const { return Intersection(line).has_value(); }

PointIntersection2D Ray2D::Intersection(const Ray2D& other) const {
  // Both parameters must be non-negative within the tolerance, so a crossing behind either origin
  // by less than DOUBLE_EPSILON still counts.
  return ray_crossing(course_of(*this), course_of(other), [](double sc, double tc) {
    const double eps = DOUBLE_EPSILON;
    return is_greater_or_equal(sc, 0.0, eps) && is_greater_or_equal(tc, 0.0, eps);
  });
}

bool Ray2D::Intersects(const Ray2D& other) const { return Intersection(other).has_value(); }

// Delegated to LineSegment2D, so ray-segment results are whatever the segment computes.
bool Ray2D::Intersects(const LineSegment2D& segment) const { return segment.Intersects(*this); }

PointIntersection2D Ray2D::Intersection(const LineSegment2D& segment) const {
  return segment.Intersection(*this);
}

std::string Ray2D::ToWkt() const {
  // Writes the origin group, then the unit direction. A ray made from (0, 0) and (3, 4) therefore
  // writes its direction as (0.6, 0.8).
  return two_group_wkt("RAY", {origin_.x(), origin_.y()}, {direction_.x(), direction_.y()});
}

Ray2D Ray2D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        // Reads two groups of 2 numbers each. The direction goes through Make, so a rejected
        // direction fails the read.
        const auto [p, v] = wkt::read_two_groups(wkt, "RAY", 2);
        return Make(Point2D(p[0], p[1]), Vector2D(v[0], v[1]));
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Ray2D)

bool operator==(const Ray2D& a, const Ray2D& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }

std::ostream& operator<<(std::ostream& os, const Ray2D& ray) { return os << ray.ToWkt(); }

}  // namespace kelvra
