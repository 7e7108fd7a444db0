/*
 * Implements the 3D segment between two end points, checked by Make and unchecked through the
 * constructor. Point queries use linear_twins helpers that the 2D segment shares, and Location
 * builds the checked line first. Meeting and closest approach go to linear3d. For rays and
 * segments, linear3d also gets a callback that tests whether an end lies on the other object.
 * DistanceTo measures the segment that Distance returns.
 */
#include "kelvra/line_segment3d.h"

#include <limits>

#include "kelvra/constants.h"
#include "linear3d.h"
#include "linear_twins.h"
#include "log_sites.h"
#include "wkt_io.h"

namespace kelvra {

LineSegment3D::LineSegment3D(const Point3D& first, const Point3D& last)
    : first_(first), last_(last) {}

LineSegment3D LineSegment3D::Make(const Point3D& first, const Point3D& last) {
  linear_twins::require_apart(first, last);
  return {first, last};
}

double LineSegment3D::Length() const { return (last_ - first_).Length(); }

bool LineSegment3D::AlmostEquals(const LineSegment3D& other, double tolerance) const {
  return linear_twins::same_ends(first_, last_, other.first_, other.last_, tolerance);
}

// Goes through Line3D::Make, so Location and what rests on it carry Make's check of the two ends.
Line3D LineSegment3D::ToLine() const { return Line3D::Make(first_, last_); }

Point3D LineSegment3D::ProjectOnto(const Point3D& p) const {
  return linear_twins::project_onto_segment(first_, last_, p);
}

double LineSegment3D::DistanceTo(const Point3D& p) const { return (p - ProjectOnto(p)).Length(); }

double LineSegment3D::Location(const Point3D& p) const {
  return linear_twins::location_on_segment(first_, last_, ToLine(), p);
}

Point3D LineSegment3D::Interpolate(double t) const {
  return linear_twins::interpolate_segment(first_, last_, t);
}

// The same points, traversed from last_ to first_.
LineSegment3D LineSegment3D::Flip() const { return {last_, first_}; }

// The value Location gives for p, together with p itself, decides through segment_holds.
bool LineSegment3D::Contains(const Point3D& p) const {
  return linear_twins::segment_holds(first_, last_, Location(p), p);
}

// Each Intersects is defined by the matching Intersection, so their answers always agree.
bool LineSegment3D::Intersects(const Line3D& line) const { return Intersection(line).has_value(); }
bool LineSegment3D::Intersects(const Ray3D& ray) const { return Intersection(ray).has_value(); }
bool LineSegment3D::Intersects(const LineSegment3D& other) const {
  return Intersection(other).has_value();
}

PointIntersection3D LineSegment3D::Intersection(const Line3D& line) const {
  return linear3d::meet_of(*this, line);
}
PointIntersection3D LineSegment3D::Intersection(const Ray3D& ray) const {
  return linear3d::meet_of(*this, ray);
}
PointIntersection3D LineSegment3D::Intersection(const LineSegment3D& other) const {
  return linear3d::meet_of(*this, other);
}

std::optional<LineSegment3D> LineSegment3D::Distance(const Line3D& line) const {
  return linear3d::connect_of(*this, line);
}

// The callback reports contact: the ray's origin on this segment, or either end of this segment on
// the ray.
std::optional<LineSegment3D> LineSegment3D::Distance(const Ray3D& ray) const {
  return linear3d::connect_of(*this, ray, [&] {
    return Contains(ray.Origin()) || ray.Contains(first_) || ray.Contains(last_);
  });
}

// The callback reports whether any of the four ends lies on the other segment, each at Contains'
// tolerance.
std::optional<LineSegment3D> LineSegment3D::Distance(const LineSegment3D& other) const {
  return linear3d::connect_of(*this, other, [&] {
    return Contains(other.first_) || Contains(other.last_) || other.Contains(first_) ||
           other.Contains(last_);
  });
}

// Each is the length of Distance's connecting segment, taken through linear3d::length_of.
double LineSegment3D::DistanceTo(const Line3D& line) const {
  return linear3d::length_of(Distance(line));
}
double LineSegment3D::DistanceTo(const Ray3D& ray) const {
  return linear3d::length_of(Distance(ray));
}
double LineSegment3D::DistanceTo(const LineSegment3D& other) const {
  return linear3d::length_of(Distance(other));
}

std::string LineSegment3D::ToWkt() const {
  return two_group_wkt("LINESTRING", {first_.x(), first_.y(), first_.z()},
                       {last_.x(), last_.y(), last_.z()});
}

// Three coordinates per group, rebuilt through Make so WKT input gets Make's check.
LineSegment3D LineSegment3D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        const auto [p1, p2] = wkt::read_two_groups(wkt, "LINESTRING", 3);
        return Make(linear3d::point_of(p1), linear3d::point_of(p2));
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(LineSegment3D)

bool operator==(const LineSegment3D& a, const LineSegment3D& b) {
  // Equality is AlmostEquals at DOUBLE_EPSILON.
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}
std::ostream& operator<<(std::ostream& os, const LineSegment3D& segment) {
  return os << segment.ToWkt();
}

}  // namespace kelvra
