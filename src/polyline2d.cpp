#include "kelvra/polyline2d.h"

#include <stdexcept>
#include <utility>

#include "kelvra/constants.h"
#include "kelvra/kelvra_log.h"
#include "kelvra/utils.h"
#include "shape_twins.h"

namespace kelvra {

Polyline2D::Polyline2D(std::vector<Point2D>&& points, double length)
    : points_(std::move(points)), length_(length) {}

Polyline2D Polyline2D::Make(const std::vector<Point2D>& points) {
  std::vector<Point2D> kept = remove_collinear(points);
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

double Polyline2D::DistanceTo(const Point2D& p) const {
  return shape_twins::chain_distance<LineSegment2D>(points_, p);
}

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
