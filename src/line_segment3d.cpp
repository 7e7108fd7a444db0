#include "kelvra/line_segment3d.h"

#include <limits>

#include "kelvra/constants.h"
#include "kelvra/kelvra_log.h"
#include "kelvra/utils.h"
#include "linear3d.h"

namespace kelvra {

using linear3d::span_of;

LineSegment3D::LineSegment3D(const Point3D& first, const Point3D& last)
    : first_(first), last_(last) {}

LineSegment3D LineSegment3D::Make(const Point3D& p1, const Point3D& p2) {
  if (p1.AlmostEquals(p2, DOUBLE_EPSILON)) throw too_close_error(p1.ToWkt(), p2.ToWkt());
  return {p1, p2};
}

double LineSegment3D::Length() const { return (last_ - first_).Length(); }

bool LineSegment3D::AlmostEquals(const LineSegment3D& other, double tolerance) const {
  return (first_.AlmostEquals(other.first_, tolerance) &&
          last_.AlmostEquals(other.last_, tolerance)) ||
         (first_.AlmostEquals(other.last_, tolerance) &&
          last_.AlmostEquals(other.first_, tolerance));
}

Line3D LineSegment3D::ToLine() const { return Line3D::Make(first_, last_); }

// A degenerate segment has a NaN direction: both comparisons give +1 and
// every point projects to `last`.
Point3D LineSegment3D::ProjectOnto(const Point3D& p) const {
  const double eps = DOUBLE_EPSILON;
  const Vector3D d = (last_ - first_).Normalize();
  const double s = (p - first_).Dot(d);
  if (compare(s, 0.0, eps) != 1) return first_;
  if (compare(s, Length(), eps) == -1) return first_ + d * s;
  return last_;
}

double LineSegment3D::DistanceTo(const Point3D& p) const { return (p - ProjectOnto(p)).Length(); }

// A fraction of the length, so the tolerance along the segment is relative
// to its length while the one across it is the absolute one of the line.
double LineSegment3D::Location(const Point3D& p) const {
  if (!ToLine().Contains(p)) return std::numeric_limits<double>::infinity();
  const Vector3D along = last_ - first_;
  const Vector3D to_p = p - first_;
  return sign(to_p.Dot(along)) * to_p.Length() / along.Length();
}

Point3D LineSegment3D::Interpolate(double t) const {
  const double eps = DOUBLE_EPSILON;
  if (compare(t, 0.0, eps) == -1) return first_;
  if (compare(t, 1.0, eps) == 1) return last_;
  return first_ + (last_ - first_) * t;
}

LineSegment3D LineSegment3D::Flip() const { return {last_, first_}; }

bool LineSegment3D::Contains(const Point3D& p) const {
  const double eps = DOUBLE_EPSILON;
  const double x = Location(p);
  return compare(x, 0.0, eps) != -1 && compare(x, 1.0, eps) != 1;
}

bool LineSegment3D::Intersects(const Line3D& line) const { return Intersection(line).has_value(); }
bool LineSegment3D::Intersects(const Ray3D& ray) const { return Intersection(ray).has_value(); }
bool LineSegment3D::Intersects(const LineSegment3D& other) const {
  return Intersection(other).has_value();
}

PointIntersection3D LineSegment3D::Intersection(const Line3D& line) const {
  return linear3d::meet(span_of(*this), span_of(line));
}
PointIntersection3D LineSegment3D::Intersection(const Ray3D& ray) const {
  return linear3d::meet(span_of(*this), span_of(ray));
}
PointIntersection3D LineSegment3D::Intersection(const LineSegment3D& other) const {
  return linear3d::meet(span_of(*this), span_of(other));
}

std::optional<LineSegment3D> LineSegment3D::Distance(const Line3D& line) const {
  return linear3d::connect(span_of(*this), span_of(line));
}

std::optional<LineSegment3D> LineSegment3D::Distance(const Ray3D& ray) const {
  return linear3d::connect(span_of(*this), span_of(ray), [&] {
    return Contains(ray.Origin()) || ray.Contains(first_) || ray.Contains(last_);
  });
}

std::optional<LineSegment3D> LineSegment3D::Distance(const LineSegment3D& other) const {
  return linear3d::connect(span_of(*this), span_of(other), [&] {
    return Contains(other.first_) || Contains(other.last_) || other.Contains(first_) ||
           other.Contains(last_);
  });
}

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
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}
std::ostream& operator<<(std::ostream& os, const LineSegment3D& segment) {
  return os << segment.ToWkt();
}

}  // namespace kelvra
