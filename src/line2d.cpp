#include "kelvra/line2d.h"

#include <cmath>
#include <limits>

#include "kelvra/constants.h"
#include "kelvra/kelvra_log.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/ray2d.h"
#include "kelvra/utils.h"
#include "linear_twins.h"

namespace kelvra {

Line2D::Line2D(const Point2D& p1, const Point2D& p2)
    : first_(p1), last_(p2), direction_((p2 - p1).Normalize()) {}

Line2D::Line2D(const Point2D& p, const Vector2D& v)
    : first_(p), last_(p + v), direction_(v.Normalize()) {}

Line2D Line2D::Make(const Point2D& p1, const Point2D& p2) {
  linear_twins::require_apart(p1, p2);
  return {p1, p2};
}

Line2D Line2D::Make(const Point2D& p, const Vector2D& v) {
  linear_twins::require_direction(v);
  return {p, v};
}

bool Line2D::AlmostEquals(const Line2D& other, double tolerance) const {
  if (!direction_.AlmostEquals(other.direction_, tolerance) &&
      !direction_.AlmostEquals(-other.direction_, tolerance)) {
    return false;
  }
  // Signed distance of the other line's first point from this line.
  const double offset = direction_.Cross(first_ - other.first_);
  return compare(std::fabs(offset), 0.0, tolerance) == 0;
}

double Line2D::DistanceTo(const Point2D& p) const { return (p - ProjectOnto(p)).Length(); }

Point2D Line2D::ProjectOnto(const Point2D& p) const {
  return first_ + direction_ * (p - first_).Dot(direction_);
}

bool Line2D::Contains(const Point2D& p) const { return are_collinear(first_, last_, p); }

bool Line2D::Intersects(const Line2D& other) const {
  const double cross = direction_.Cross(other.direction_);
  // A NaN direction (a line built unchecked from equal points) crosses
  // nothing, although compare would rank its NaN cross product as non-zero.
  return !std::isnan(cross) && compare(cross, 0.0, DOUBLE_EPSILON) != 0;
}

bool Line2D::Intersects(const Ray2D& ray) const { return ray.Intersects(*this); }

bool Line2D::Intersects(const LineSegment2D& segment) const { return segment.Intersects(*this); }

PointIntersection2D Line2D::Intersection(const Line2D& other, double& sc, double& tc) const {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  sc = kNaN;
  tc = kNaN;
  try {
    // The defining differences, not the unit directions: the parameters
    // count in units of last - first, and the parallel test scales with
    // |d1| * |d2|.
    const Vector2D d1 = last_ - first_;
    const Vector2D d2 = other.last_ - other.first_;
    const Vector2D w = first_ - other.first_;
    const double eps = DOUBLE_EPSILON;
    const double a = d1.Dot(d2.Perp());
    if (compare(a, 0.0, eps) == 0) return std::nullopt;
    const double b = d2.Dot(d1.Perp());
    if (compare(b, 0.0, eps) == 0) return std::nullopt;
    const double s = -w.Dot(d2.Perp()) / a;
    const double t = w.Dot(d1.Perp()) / b;
    const Point2D point = first_ + d1 * s;
    // NaN or infinite input (or overflow) leaves no point to report; rays and
    // segments would otherwise accept a NaN parameter as in range.
    if (!std::isfinite(s) || !std::isfinite(t) || !std::isfinite(point.x()) ||
        !std::isfinite(point.y())) {
      return std::nullopt;
    }
    sc = s;
    tc = t;
    return point;
  } catch (...) {
    KELVRA_LOG(WARNING) << "unexpected error while computing line intersection";
    sc = kNaN;
    tc = kNaN;
    return std::nullopt;
  }
}

PointIntersection2D Line2D::Intersection(const Line2D& other) const {
  double sc = 0.0;
  double tc = 0.0;
  return Intersection(other, sc, tc);
}

PointIntersection2D Line2D::Intersection(const Ray2D& ray) const { return ray.Intersection(*this); }

PointIntersection2D Line2D::Intersection(const LineSegment2D& segment) const {
  return segment.Intersection(*this);
}

std::string Line2D::ToWkt() const {
  return two_group_wkt("LINE", {first_.x(), first_.y()}, {last_.x(), last_.y()});
}

Line2D Line2D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        const auto [p1, p2] = wkt::read_two_groups(wkt, "LINE", 2);
        return Make(Point2D(p1[0], p1[1]), Point2D(p2[0], p2[1]));
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Line2D)

bool operator==(const Line2D& a, const Line2D& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }

std::ostream& operator<<(std::ostream& os, const Line2D& line) { return os << line.ToWkt(); }

}  // namespace kelvra
