/*
 * Implements a 3D ray as an origin and a direction normalized on construction, with containment
 * delegated to the carrying line. Crossings and connecting segments with lines and rays go through
 * linear3d::meet_of and connect_of. Those with segments are delegated to LineSegment3D, and its
 * connecting segment passes through linear3d::flipped. DistanceTo reduces each optional connecting
 * segment to a number. WKT uses two groups of three numbers, and reading goes back through Make.
 */
#include "kelvra/ray3d.h"

#include "kelvra/constants.h"
#include "kelvra/line_segment3d.h"
#include "linear3d.h"
#include "linear_twins.h"
#include "log_sites.h"
#include "wkt_io.h"

namespace kelvra {

Ray3D::Ray3D(const Point3D& origin, const Vector3D& v)
    : origin_(origin), direction_(v.Normalize()) {}

Ray3D Ray3D::Make(const Point3D& origin, const Vector3D& v) {
  // Checked here because the constructor normalizes v unconditionally.
  linear_twins::require_direction(v);
  return {origin, v};
}

bool Ray3D::IsAhead(const Point3D& p) const {
  return linear_twins::ahead_of(origin_, direction_, p);
}

bool Ray3D::IsBehind(const Point3D& p) const { return !IsAhead(p); }

Line3D Ray3D::ToLine() const { return Line3D::Make(origin_, direction_); }

bool Ray3D::AlmostEquals(const Ray3D& other, double tolerance) const {
  return origin_.AlmostEquals(other.origin_, tolerance) &&
         direction_.AlmostEquals(other.direction_, tolerance);
}

Point3D Ray3D::ProjectOnto(const Point3D& p) const {
  return linear_twins::project_onto_ray(origin_, direction_, p);
}

double Ray3D::DistanceTo(const Point3D& p) const { return (p - ProjectOnto(p)).Length(); }

// A point is contained when Line3D's test holds it and it is not behind the origin; ToLine
// rebuilds the line by Line3D::Make on every call.
bool Ray3D::Contains(const Point3D& p) const { return ToLine().Contains(p) && IsAhead(p); }

bool Ray3D::Intersects(const Line3D& line) const { return Intersection(line).has_value(); }
bool Ray3D::Intersects(const Ray3D& other) const { return Intersection(other).has_value(); }
bool Ray3D::Intersects(const LineSegment3D& segment) const { return segment.Intersects(*this); }

PointIntersection3D Ray3D::Intersection(const Line3D& line) const {
  return linear3d::meet_of(*this, line);
}
PointIntersection3D Ray3D::Intersection(const Ray3D& other) const {
  return linear3d::meet_of(*this, other);
}
PointIntersection3D Ray3D::Intersection(const LineSegment3D& segment) const {
  return segment.Intersection(*this);
}

std::optional<LineSegment3D> Ray3D::Distance(const Line3D& line) const {
  return linear3d::connect_of(*this, line);
}

std::optional<LineSegment3D> Ray3D::Distance(const Ray3D& other) const {
  // connect_of also receives a test of whether either ray contains the other's origin, evaluated
  // only when connect_of calls it.
  return linear3d::connect_of(*this, other,
                              [&] { return Contains(other.origin_) || other.Contains(origin_); });
}

std::optional<LineSegment3D> Ray3D::Distance(const LineSegment3D& segment) const {
  // Computed once on the segment's side as segment.Distance(*this), then passed through
  // linear3d::flipped.
  return linear3d::flipped(segment.Distance(*this));
}

// Each DistanceTo reduces the optional connecting segment to a number through linear3d::length_of.
double Ray3D::DistanceTo(const Line3D& line) const { return linear3d::length_of(Distance(line)); }
double Ray3D::DistanceTo(const Ray3D& other) const { return linear3d::length_of(Distance(other)); }
// Delegated to the segment, like Intersects and Intersection with a segment.
double Ray3D::DistanceTo(const LineSegment3D& segment) const { return segment.DistanceTo(*this); }

std::string Ray3D::ToWkt() const {
  return two_group_wkt("RAY", {origin_.x(), origin_.y(), origin_.z()},
                       {direction_.x(), direction_.y(), direction_.z()});
}

Ray3D Ray3D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        // Reads two groups of 3 numbers. point_of and vector_of build the origin and direction,
        // and Make rejects an unusable direction, which fails the read.
        const auto [origin, direction] = wkt::read_two_groups(wkt, "RAY", 3);
        return Make(linear3d::point_of(origin), linear3d::vector_of(direction));
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Ray3D)

bool operator==(const Ray3D& a, const Ray3D& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }
std::ostream& operator<<(std::ostream& os, const Ray3D& ray) { return os << ray.ToWkt(); }

}  // namespace kelvra
