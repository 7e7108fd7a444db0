/*
 * Implements the infinite 3D line, held as its two defining points and the unit direction between
 * them. Make checks its input through linear_twins, while the plain constructors take it
 * unchecked. Projection, distance and containment use the unit direction directly. Meeting and
 * closest approach of two lines go to linear3d, and the ray and segment overloads hand the
 * question to the other object.
 */
#include "kelvra/line3d.h"

#include "kelvra/constants.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/ray3d.h"
#include "kelvra/utils.h"
#include "linear3d.h"
#include "linear_twins.h"
#include "log_sites.h"
#include "wkt_io.h"

namespace kelvra {

// Unchecked: direction_ is the normalized p2 - p1, and last_ keeps p2 itself for ToWkt.
Line3D::Line3D(const Point3D& p1, const Point3D& p2)
    : first_(p1), last_(p2), direction_((p2 - p1).Normalize()) {}

Line3D::Line3D(const Point3D& p, const Vector3D& v)
    : first_(p), last_(p + v), direction_(v.Normalize()) {}

Line3D Line3D::Make(const Point3D& p1, const Point3D& p2) {
  linear_twins::require_apart(p1, p2);
  return {p1, p2};
}

Line3D Line3D::Make(const Point3D& p, const Vector3D& v) {
  linear_twins::require_direction(v);
  return {p, v};
}

// Opposite orientations count as the same direction. Since direction_ has unit length, the cross
// product's length is the other first point's distance from this line: the x axis and a parallel
// line through (0, 3, 0) are 3 apart.
bool Line3D::AlmostEquals(const Line3D& other, double tolerance) const {
  if (!direction_.AlmostEquals(other.direction_, tolerance) &&
      !direction_.AlmostEquals(-other.direction_, tolerance)) {
    return false;
  }
  // Only the other line's first point is measured, so with a large tolerance
  // the test is not symmetric.
  return compare(direction_.Cross(first_ - other.first_).Length(), 0.0, tolerance) == 0;
}

double Line3D::DistanceTo(const Point3D& p) const { return (p - ProjectOnto(p)).Length(); }

// Adds the part of p - first_ along the unit direction. On the x axis through the origin, p = (2,
// 5, 0) projects to (2, 0, 0), so DistanceTo gives 5.
Point3D Line3D::ProjectOnto(const Point3D& p) const {
  return first_ + direction_ * (p - first_).Dot(direction_);
}

// The same perpendicular distance as in AlmostEquals, held to DOUBLE_EPSILON.
bool Line3D::Contains(const Point3D& p) const {
  return compare(direction_.Cross(p - first_).Length(), 0.0, DOUBLE_EPSILON) == 0;
}

// Defined by Intersection, so the two answers always agree.
bool Line3D::Intersects(const Line3D& other) const { return Intersection(other).has_value(); }
bool Line3D::Intersects(const Ray3D& ray) const { return ray.Intersects(*this); }
bool Line3D::Intersects(const LineSegment3D& segment) const { return segment.Intersects(*this); }

PointIntersection3D Line3D::Intersection(const Line3D& other) const {
  return linear3d::meet_of(*this, other);
}
PointIntersection3D Line3D::Intersection(const Ray3D& ray) const { return ray.Intersection(*this); }
PointIntersection3D Line3D::Intersection(const LineSegment3D& segment) const {
  return segment.Intersection(*this);
}

std::optional<LineSegment3D> Line3D::Distance(const Line3D& other) const {
  return linear3d::connect_of(*this, other);
}
// Asks the ray or segment and passes its answer through linear3d::flipped, so one computation
// serves both orders.
std::optional<LineSegment3D> Line3D::Distance(const Ray3D& ray) const {
  return linear3d::flipped(ray.Distance(*this));
}
std::optional<LineSegment3D> Line3D::Distance(const LineSegment3D& segment) const {
  return linear3d::flipped(segment.Distance(*this));
}

double Line3D::DistanceTo(const Line3D& other) const {
  return linear3d::length_of(Distance(other));
}
double Line3D::DistanceTo(const Ray3D& ray) const { return ray.DistanceTo(*this); }
double Line3D::DistanceTo(const LineSegment3D& segment) const { return segment.DistanceTo(*this); }

std::string Line3D::ToWkt() const {
  return two_group_wkt("LINE", {first_.x(), first_.y(), first_.z()},
                       {last_.x(), last_.y(), last_.z()});
}

// The groups are rebuilt through Make, so WKT input gets Make's check.
Line3D Line3D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        const auto [p1, p2] = wkt::read_two_groups(wkt, "LINE", 3);
        return Make(linear3d::point_of(p1), linear3d::point_of(p2));
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Line3D)

bool operator==(const Line3D& a, const Line3D& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }
std::ostream& operator<<(std::ostream& os, const Line3D& line) { return os << line.ToWkt(); }

}  // namespace kelvra
