#include "kelvra/line2d.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "kelvra/constants.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/ray2d.h"
#include "kelvra/utils.h"
#include "linear2d.h"
#include "linear_twins.h"
#include "log_sites.h"
#include "wide_range.h"
#include "wkt_io.h"

namespace kelvra {

namespace {

struct Crossing {
  double s;
  double t;
  Point2D point;
  bool finite;  // every product and the point
};

// The difference vector of a course seen through `scale`.
template <class Scale>
Vector2D along(const Course2D& c, const Scale& scale) {
  if (c.direction) return scale(*c.direction);
  return scale(c.last) - scale(c.first);
}

// The crossing of the courses `one` and `two` with its parameters, on
// coordinates seen through `scale` (wide_range::NoScale or an AxisScale,
// which the parameters do not feel); nothing when the cross product of the
// courses lies within the tolerance.
template <class Scale>
std::optional<Crossing> crossing_of(const Course2D& one, const Course2D& two, const Scale& scale,
                                    double eps) {
  // The defining differences (or a ray's unit direction), not the lines'
  // unit directions: the parameters count in units of last - first, and the
  // parallel test scales with |d1| * |d2|.
  const Point2D first = scale(one.first);
  const Vector2D d1 = along(one, scale);
  const Vector2D d2 = along(two, scale);
  const Vector2D w = first - scale(two.first);
  const double tolerance = scale.AreaTolerance(eps);
  const double a = d1.Dot(d2.Perp());
  if (compare(a, 0.0, tolerance) == 0) return std::nullopt;
  const double b = d2.Dot(d1.Perp());
  if (compare(b, 0.0, tolerance) == 0) return std::nullopt;
  const double s = -w.Dot(d2.Perp()) / a;
  const double t = w.Dot(d1.Perp()) / b;
  const Point2D point = scale.Back(first + d1 * s);
  // b is -a exactly: the same two products, added in the other order.
  return Crossing{
      s, t, point,
      std::isfinite(a) && std::isfinite(s) && std::isfinite(t) && wide_range::finite(point)};
}

}  // namespace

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

PointIntersection2D crossing(const Course2D& one, const Course2D& two, double& sc, double& tc) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  sc = kNaN;
  tc = kNaN;
  try {
    const double eps = DOUBLE_EPSILON;
    std::optional<Crossing> c = crossing_of(one, two, wide_range::NoScale{}, eps);
    if (c && !c->finite) {
      // NaN or infinite input leaves no point to report; rays and segments
      // would otherwise accept a NaN parameter as in range.
      const std::array<Point2D, 4> ends{one.first, one.last, two.first, two.last};
      if (!wide_range::all_finite(ends)) return std::nullopt;
      // Finite lines whose products overflow (coordinates near 1e154 and
      // beyond): again on the coordinates scaled per axis, which leaves no
      // product beyond the range. Empty when the crossing lies beyond it.
      c = crossing_of(one, two, wide_range::scale_of(ends), eps);
      if (c && !c->finite) return std::nullopt;
    }
    if (!c) return std::nullopt;
    sc = c->s;
    tc = c->t;
    return c->point;
  } catch (...) {
    KELVRA_LOG(WARNING) << "unexpected error while computing line intersection";
    sc = kNaN;
    tc = kNaN;
    return std::nullopt;
  }
}

PointIntersection2D Line2D::Intersection(const Line2D& other, double& sc, double& tc) const {
  return crossing(course_of(*this), course_of(other), sc, tc);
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
