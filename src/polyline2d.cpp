#include "kelvra/polyline2d.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <utility>

#include "factory_errors.h"
#include "kelvra/constants.h"
#include "log_sites.h"
#include "point_sets.h"
#include "shape_twins.h"
#include "shape_wkt.h"
#include "wkt_io.h"

namespace kelvra {

namespace {

// The comparisons that the processor's min and max instructions make, so
// that the gap below compiles without branches.
inline double larger(double a, double b) { return a > b ? a : b; }
inline double smaller(double a, double b) { return a < b ? a : b; }

// How far p lies outside the box of the segment a - b along the axis where it
// lies farthest out (negative inside): no point of the segment is nearer.
// A NaN p may give any value; every segment measures such a point at NaN.
inline double box_gap(const Point2D& a, const Point2D& b, const Point2D& p) {
  const double gx = larger(smaller(a.x(), b.x()) - p.x(), p.x() - larger(a.x(), b.x()));
  const double gy = larger(smaller(a.y(), b.y()) - p.y(), p.y() - larger(a.y(), b.y()));
  return larger(gx, gy);
}

// The smallest LineSegment2D::DistanceTo of p over the segments (NaN when one
// of them is NaN; the largest finite double without a segment), with the
// segments checked as LineSegment2D::Make checks them (the first pair of
// points that it refuses throws its error). Most segments cannot hold the
// minimum: a segment whose box lies farther from p than the best distance so
// far is passed over.
//
// Passing over is exact. The point that a segment's DistanceTo measures to
// (an end point, or the foot first + u * along with 0 < along < the length)
// lies within a few units in the last place of the coordinates (6u * S, S the
// sum of the ends' absolute coordinates, u = 2^-53) of the segment's box, and
// the distance is computed with a relative error of a few u (plus about
// 1e-160 where squares underflow). The slack of the test, a relative 1e-12
// and an absolute 1e-12 * S + 1e-150, exceeds all of these by far, so a
// segment passed over would give a distance of at least the best one and
// could not have lowered it. A coordinate that is not finite turns the test
// off. The first pass picks the segment whose box is nearest p, so that the
// best distance is small from the start.
double nearest_distance(const std::vector<Point2D>& points, const Point2D& p) {
  constexpr double kMax = std::numeric_limits<double>::max();
  const std::size_t n = points.size();
  if (n < 2) return kMax;
  // From infinity, so that a point at infinity is infinitely far rather than
  // at the largest finite double; a NaN distance (a NaN point) makes it NaN.
  double best = std::numeric_limits<double>::infinity();
  bool undefined = false;
  const double eps = DOUBLE_EPSILON;
  std::size_t start = 0;
  double start_gap = std::numeric_limits<double>::infinity();
  double scale = 0.0;
  bool finite = true;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Point2D& a = points[i];
    const Point2D& b = points[i + 1];
    // LineSegment2D::Make's check (Point2D::AlmostEquals of the two ends).
    if (eps >= std::fabs(a.x() - b.x()) && eps >= std::fabs(a.y() - b.y())) {
      throw too_close_error(a.ToWkt(), b.ToWkt());
    }
    const double gap = box_gap(a, b, p);
    if (gap < start_gap) {
      start_gap = gap;
      start = i;
    }
    const double s = std::fabs(a.x()) + std::fabs(a.y()) + std::fabs(b.x()) + std::fabs(b.y());
    finite &= s <= kMax;  // false for NaN and infinity
    scale = larger(scale, s);
  }
  const double slack = 1e-12 * scale + 1e-150;
  double limit = std::numeric_limits<double>::infinity();
  const auto measure = [&](std::size_t i) {
    const double d = LineSegment2D(points[i], points[i + 1]).DistanceTo(p);
    undefined |= std::isnan(d);
    if (d < best) {
      best = d;
      limit = (best + slack) * (1.0 + 1e-12);
    }
  };
  measure(start);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (finite && box_gap(points[i], points[i + 1], p) > limit) continue;
    measure(i);
  }
  return undefined ? std::numeric_limits<double>::quiet_NaN() : best;
}

}  // namespace

Polyline2D::Polyline2D(std::vector<Point2D>&& points, double length)
    : points_(std::move(points)), length_(length) {}

Polyline2D Polyline2D::Make(const std::vector<Point2D>& points) {
  std::vector<Point2D> kept = point_sets::clean_path(points);
  if (kept.size() < 2) {
    throw std::runtime_error(
        "cannot built polyline with less than 2 unique non-collinear consecutive points");
  }
  const double length = shape_twins::chain_length<LineSegment2D>(kept);
  return {std::move(kept), length};
}

const Point2D& Polyline2D::operator[](unsigned long i) const {
  shape_twins::require_index(i, points_.size());
  return points_[i];
}

bool Polyline2D::IsSimple() const { return !has_intersections_impl(ToSegments()); }

double Polyline2D::DistanceTo(const Point2D& p) const { return nearest_distance(points_, p); }

Point2D Polyline2D::ProjectOnto(const Point2D& p) const {
  return shape_twins::chain_project<LineSegment2D>(points_, p);
}

Point2D Polyline2D::Interpolate(double pct) const {
  return shape_twins::chain_interpolate(points_, length_, pct);
}

double Polyline2D::Location(const Point2D& p) const {
  return shape_twins::chain_location<LineSegment2D>(points_, length_, p);
}

bool Polyline2D::Contains(const Point2D& p) const {
  return shape_twins::chain_contains<LineSegment2D>(points_, p);
}

// A line or a ray computes the point on the polyline's segment, a segment on
// itself.
PolylineIntersection2D Polyline2D::Intersection(const Line2D& line) const {
  return shape_twins::chain_crossings<LineSegment2D>(
      points_, [&](const LineSegment2D& s) { return line.Intersection(s); });
}

PolylineIntersection2D Polyline2D::Intersection(const Ray2D& ray) const {
  return shape_twins::chain_crossings<LineSegment2D>(
      points_, [&](const LineSegment2D& s) { return ray.Intersection(s); });
}

PolylineIntersection2D Polyline2D::Intersection(const LineSegment2D& segment) const {
  return shape_twins::chain_crossings<LineSegment2D>(
      points_, [&](const LineSegment2D& s) { return segment.Intersection(s); });
}

PolylineIntersection2D Polyline2D::Intersection(const Polyline2D& other) const {
  return shape_twins::chain_crossings<LineSegment2D>(points_, other.points_);
}

bool Polyline2D::Intersects(const Line2D& line) const { return Intersection(line).has_value(); }
bool Polyline2D::Intersects(const Ray2D& ray) const { return Intersection(ray).has_value(); }
bool Polyline2D::Intersects(const LineSegment2D& segment) const {
  return Intersection(segment).has_value();
}
bool Polyline2D::Intersects(const Polyline2D& other) const {
  return Intersection(other).has_value();
}

// Melkman's deque: slots bottom .. top run counter-clockwise round the hull of
// the points so far, the first vertex repeated at top. Each tangent search
// walks inwards from one end; on a straight or self-crossing chain it can find
// no left turn before it meets the other end, and reading on would leave the
// occupied slots (and the deque), so that ends the hull with the error of a
// collapsed deque.
Polygon2D Polyline2D::ConvexHull() {
  const std::size_t n = points_.size();
  if (n <= 2) throw std::invalid_argument("convex hull with lessa than 3 point polyline");
  const auto collapsed = [] { throw std::logic_error("top < bottom, CV Hull Polyline failed"); };
  const std::vector<Point2D>& p = points_;
  std::vector<Point2D> d(2 * n + 1, p[0]);
  std::size_t bottom = n - 2;
  std::size_t top = bottom + 3;
  d[bottom] = d[top] = p[2];
  if (is_left(p[0], p[1], p[2])) {
    d[bottom + 1] = p[0];
    d[bottom + 2] = p[1];
  } else {
    d[bottom + 1] = p[1];
    d[bottom + 2] = p[0];
  }
  for (std::size_t i = 3; i < n; ++i) {
    const Point2D& q = p[i];
    if (is_left(d[bottom], d[bottom + 1], q) && is_left(d[top - 1], d[top], q)) continue;
    while (!is_left(d[bottom], d[bottom + 1], q)) {
      if (bottom + 1 >= top) collapsed();
      ++bottom;
    }
    // bottom >= 1 and top <= 2n - 2 always hold: each point moves either end
    // outwards by one slot at most.
    d[--bottom] = q;
    while (!is_left(d[top - 1], d[top], q)) {
      if (top <= bottom + 1) collapsed();
      --top;
    }
    d[++top] = q;
  }
  if (top < bottom) collapsed();
  return Polygon2D::Make(std::vector<Point2D>(d.begin() + bottom, d.begin() + top));
}

bool Polyline2D::AlmostEquals(const Polyline2D& other, double tolerance) const {
  return shape_twins::same_chains(points_, length_, other.points_, other.length_, tolerance);
}

std::string Polyline2D::ToWkt() const { return shape_twins::chain_wkt(points_); }

Polyline2D Polyline2D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] { return Make(shape_twins::read_points<Point2D>(wkt, "LINESTRING")); },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Polyline2D)

bool operator==(const Polyline2D& a, const Polyline2D& b) {
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}

std::ostream& operator<<(std::ostream& os, const Polyline2D& polyline) {
  return os << polyline.ToWkt();
}

}  // namespace kelvra
