#include "kelvra/line_segment2d.h"

#include <limits>
#include <utility>

#include "kelvra/calc_utils2d.h"
#include "kelvra/constants.h"
#include "kelvra/utils.h"
#include "line_tolerance.h"
#include "linear2d.h"
#include "linear_twins.h"
#include "log_sites.h"
#include "wide_range.h"
#include "wkt_io.h"

namespace kelvra {

namespace {

bool within_segment(double fraction) { return is_in_range(fraction, 0.0, 1.0, DOUBLE_EPSILON); }

}  // namespace

LineSegment2D::LineSegment2D(const Point2D& first, const Point2D& last)
    : first_(first), last_(last) {}

LineSegment2D LineSegment2D::Make(const Point2D& first, const Point2D& last) {
  linear_twins::require_apart(first, last);
  return {first, last};
}

double LineSegment2D::Length() const { return (last_ - first_).Length(); }

bool LineSegment2D::AlmostEquals(const LineSegment2D& other, double tolerance) const {
  return linear_twins::same_ends(first_, last_, other.first_, other.last_, tolerance);
}

Line2D LineSegment2D::ToLine() const { return Line2D::Make(first_, last_); }

Point2D LineSegment2D::ProjectOnto(const Point2D& p) const {
  return linear_twins::project_onto_segment(first_, last_, p);
}

double LineSegment2D::DistanceTo(const Point2D& p) const { return (p - ProjectOnto(p)).Length(); }

double LineSegment2D::Location(const Point2D& p) const {
  return linear_twins::location_on_segment(first_, last_, ToLine(), p);
}

Point2D LineSegment2D::Interpolate(double t) const {
  return linear_twins::interpolate_segment(first_, last_, t);
}

bool LineSegment2D::IsLeft(const Point2D& p) const {
  return wide_range::side_of_turn(first_, last_, p, DOUBLE_EPSILON) == 1;
}

// On the line by line_tolerance's rule: the cross product within the
// tolerance, as Location's line test reads it, and the distance too, since
// beside a segment shorter than 1 the cross product alone reaches eps /
// length off it. The ends are checked as ToLine checks them.
bool LineSegment2D::Contains(const Point2D& p) const {
  linear_twins::require_apart(first_, last_);
  const double eps = DOUBLE_EPSILON;
  const Vector2D d = last_ - first_;
  const bool on_line = wide_range::side_of_turn(first_, last_, p, eps) == 0 &&
                       line_tolerance::distance_within(d.Cross(p - first_), d.Dot(d), eps);
  return linear_twins::segment_holds(first_, last_,
                                     linear_twins::location_on_line(first_, last_, on_line, p), p);
}

// sc is the fraction along the segment.
PointIntersection2D segment_crossing(const Course2D& segment, const Course2D& course) {
  double share = 0.0;
  return segment_crossing(segment, course, share);
}

PointIntersection2D segment_crossing(const Course2D& segment, const Course2D& course,
                                     double& share) {
  return filtered_crossing(segment, course, [&share](double sc, double) {
    share = sc;
    return within_segment(sc);
  });
}

PointIntersection2D LineSegment2D::Intersection(const Line2D& line) const {
  return segment_crossing(course_of(ToLine()), course_of(line));
}

bool LineSegment2D::Intersects(const Line2D& line) const { return Intersection(line).has_value(); }

// tc is the distance from the ray's origin.
PointIntersection2D LineSegment2D::Intersection(const Ray2D& ray) const {
  return ray_crossing(course_of(ToLine()), course_of(ray), [](double sc, double tc) {
    return within_segment(sc) && is_greater_or_equal(tc, 0.0, DOUBLE_EPSILON);
  });
}

bool LineSegment2D::Intersects(const Ray2D& ray) const { return Intersection(ray).has_value(); }

PointIntersection2D LineSegment2D::Intersection(const LineSegment2D& other) const {
  return filtered_intersection(ToLine(), other.ToLine(), [](double sc, double tc) {
    return within_segment(sc) && within_segment(tc);
  });
}

bool LineSegment2D::Intersects(const LineSegment2D& other) const {
  return Intersection(other).has_value();
}

std::string LineSegment2D::ToWkt() const {
  return two_group_wkt("LINESTRING", {first_.x(), first_.y()}, {last_.x(), last_.y()});
}

LineSegment2D LineSegment2D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        const auto [p1, p2] = wkt::read_two_groups(wkt, "LINESTRING", 2);
        return Make(Point2D(p1[0], p1[1]), Point2D(p2[0], p2[1]));
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(LineSegment2D)

bool operator==(const LineSegment2D& a, const LineSegment2D& b) {
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}

std::ostream& operator<<(std::ostream& os, const LineSegment2D& segment) {
  return os << segment.ToWkt();
}

// ---- Functions over lists of segments ---------------------------------------

namespace {

// +1 when p lies left of a -> b, -1 right, 0 on the line; the tolerance
// applies to the cross product (twice the triangle's area), not to a distance.
int side_of(const Point2D& a, const Point2D& b, const Point2D& p, double eps) {
  return wide_range::side_of_turn(a, b, p, eps);
}

// The end points in event order: left (or lower) first.
std::pair<Point2D, Point2D> ends_in_event_order(const LineSegment2D& s) {
  if (compare_event_point(s.First(), s.Last()) == 1) return {s.Last(), s.First()};
  return {s.First(), s.Last()};
}

}  // namespace

// The sides are decided within the tolerance already, so their products (-1,
// 0 or 1) are compared with 0 exactly: against a tolerance of 1 or more
// (precision 0 and below) every product would tie with 0 and every pair meet.
bool intersect(const LineSegment2D& s1, const LineSegment2D& s2) {
  const double eps = DOUBLE_EPSILON;
  const auto [a1, b1] = ends_in_event_order(s1);
  const auto [a2, b2] = ends_in_event_order(s2);
  if (side_of(a1, b1, a2, eps) * side_of(a1, b1, b2, eps) > 0) return false;
  return side_of(a2, b2, a1, eps) * side_of(a2, b2, b1, eps) <= 0;
}

bool has_intersections(const std::vector<LineSegment2D>& segments) {
  return has_intersections_impl(segments);
}

std::vector<Point2D> find_intersections(const std::vector<LineSegment2D>& segments) {
  const std::vector<IntersectionEvent2D> found = find_intersections_impl(segments);
  std::vector<Point2D> points;
  points.reserve(found.size());
  for (const IntersectionEvent2D& record : found) points.push_back(record.point);
  return points;
}

}  // namespace kelvra
