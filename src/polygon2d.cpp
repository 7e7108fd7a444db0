#include "kelvra/polygon2d.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "kelvra/bbox2d.h"
#include "kelvra/constants.h"
#include "kelvra/kelvra_log.h"
#include "kelvra/utils.h"
#include "shape_twins.h"

namespace kelvra {

namespace {

constexpr char kNotCcw[] = "cannot create polygon with points in anti clock-wise order";

// Twice the signed area of a, b, p: what is_left, is_right and the segment's
// line test compare with the tolerance.
double cross_of(const Point2D& a, const Point2D& b, const Point2D& p) {
  return (b - a).Cross(p - a);
}

// Whether the edge a -> b holds p, as LineSegment2D::Make(a, b).Contains(p)
// answers, errors included. Most edges are far from the line through p: the
// cross product that the segment's line test compares settles those without
// building the line, and the tolerance is read once per call, not per edge.
bool edge_contains(const Point2D& a, const Point2D& b, const Point2D& p, double eps) {
  if (a.AlmostEquals(b, eps)) throw too_close_error(a.ToWkt(), b.ToWkt());
  if (compare(cross_of(a, b, p), 0.0, eps) != 0) return false;
  return LineSegment2D(a, b).Contains(p);
}

bool ring_holds(const std::vector<Point2D>& ring, const Point2D& p, double eps) {
  const int n = static_cast<int>(ring.size());
  for (int i = 0; i < n; ++i) {
    if (edge_contains(ring[i], ring[(i + 1) % n], p, eps)) return true;
  }
  return false;
}

struct Winding {
  int tolerant = 0;
  int exact = 0;
};

// The winding number of the ring about p, counted twice: once with the
// heights compared within the tolerance, and once with them compared exactly.
// The side of an edge is tested within the tolerance in both.
//
// The tolerant count takes a vertex within eps of p's height as level with
// it, which in effect moves p onto that height: p strictly inside just below
// a top edge (within eps of it, but with a cross product beyond eps, so not
// on the boundary) then crosses no side edge and counts 0. The exact count is
// the true winding number for every point that lies off the lines of the
// edges it crosses.
Winding wn_count(const std::vector<Point2D>& ring, const Point2D& p) {
  Winding w;
  const int n = static_cast<int>(ring.size());
  const double eps = DOUBLE_EPSILON;
  for (int i = 0; i < n; ++i) {
    const Point2D& v = ring[i];
    const Point2D& u = ring[(i + 1) % n];
    // Both ends above p beyond eps (compare gives +1 for both), or both
    // below (-1): the edge changes neither count.
    const double dv = v.y() - p.y();
    const double du = u.y() - p.y();
    if ((dv > eps && du > eps) || (dv < -eps && du < -eps)) continue;
    const std::int8_t side = compare(cross_of(v, u, p), 0.0, eps);
    if (compare(v.y(), p.y(), eps) != 1) {
      if (compare(u.y(), p.y(), eps) == 1 && side == 1) ++w.tolerant;
    } else if (compare(u.y(), p.y(), eps) != 1 && side == -1) {
      --w.tolerant;
    }
    if (v.y() <= p.y()) {
      if (u.y() > p.y() && side == 1) ++w.exact;
    } else if (u.y() <= p.y() && side == -1) {
      --w.exact;
    }
  }
  return w;
}

}  // namespace

Polygon2D::Polygon2D(const std::vector<Point2D>& outer, double perimeter)
    : outer_(outer), perimeter_(perimeter) {}

Polygon2D::Polygon2D(const std::vector<Point2D>& outer, double perimeter,
                     const std::vector<std::vector<Point2D>>& holes)
    : outer_(outer), holes_(holes), perimeter_(perimeter) {}

Polygon2D Polygon2D::Make(const std::vector<Point2D>& points) {
  std::vector<Point2D> ring = remove_collinear(points);
  if (ring.size() < 3) {
    throw shape_twins::too_few_points(
        "cannot create polygon with less than 3 unique points; points  are too close with ");
  }
  if (!are_ccw(ring)) throw std::runtime_error(kNotCcw);
  const double perimeter = shape_twins::ring_perimeter(ring);
  return {ring, perimeter};
}

Polygon2D Polygon2D::Make(const std::vector<Point2D>& outer,
                          const std::vector<std::vector<Point2D>>& holes) {
  std::vector<Point2D> ring = shape_twins::clean_ring(outer);
  if (ring.size() < 3) {
    throw shape_twins::too_few_points(
        "cannot create polygon with less than 3 unique points; points are too close with ");
  }
  if (!are_ccw(ring)) throw std::runtime_error(kNotCcw);
  std::vector<std::vector<Point2D>> cleaned;
  cleaned.reserve(holes.size());
  for (const auto& hole : holes) {
    std::vector<Point2D> h = shape_twins::clean_ring(hole);
    if (h.size() < 3) {
      throw shape_twins::too_few_points(
          "cannot create hole with less than 3 unique points; points are too close with ");
    }
    if (!are_cw(h))
      throw std::runtime_error("cannot create polygon holes in anti-clock-wise order");
    cleaned.push_back(std::move(h));
  }
  const double perimeter = shape_twins::ring_perimeter(ring);
  return {ring, perimeter, cleaned};
}

const Point2D& Polygon2D::operator[](int i) const {
  shape_twins::require_index(i, outer_.size());
  return outer_[static_cast<std::size_t>(i)];
}

double Polygon2D::Area() const {
  return shape_twins::rings_area(outer_, holes_, [](const auto& r) { return signed_area(r); });
}

Point2D Polygon2D::Centroid() const {
  return shape_twins::rings_centroid(
      outer_, holes_, [](const auto& r) { return signed_area(r); },
      [](const auto& r) { return centroid(r); });
}

bool Polygon2D::IsSimple() const {
  if (has_intersections_impl(SegmentRange2D{&outer_, true})) return false;
  for (const auto& hole : holes_) {
    if (has_intersections_impl(SegmentRange2D{&hole, true})) return false;
  }
  return true;
}

bool Polygon2D::IsOnBoundary(const Point2D& p) const {
  const double eps = DOUBLE_EPSILON;
  if (ring_holds(outer_, p, eps)) return true;
  for (const auto& hole : holes_) {
    if (ring_holds(hole, p, eps)) return true;
  }
  return false;
}

// A point that the tolerant count places outside is still inside when the
// exact count places it inside: points strictly inside are always contained,
// and points within eps outside keep the tolerant answer.
bool Polygon2D::Contains(const Point2D& p) const {
  if (!BBox2D(*this).Contains(p)) return false;
  if (IsOnBoundary(p)) return true;
  Winding total = wn_count(outer_, p);
  for (const auto& hole : holes_) {
    const Winding w = wn_count(hole, p);
    total.tolerant += w.tolerant;
    total.exact += w.exact;
  }
  return total.tolerant != 0 || total.exact != 0;
}

Polygon2D Polygon2D::ConvexHull() {
  std::vector<Point2D> hull;
  for (const std::size_t i : convex_hull_indices(outer_)) hull.push_back(outer_[i]);
  return Make(hull);
}

bool Polygon2D::AlmostEquals(const Polygon2D& other, double tolerance) const {
  return shape_twins::same_rings(outer_, holes_, other.outer_, other.holes_, tolerance);
}

double Polygon2D::DistanceTo(const Point2D&) const { shape_twins::throw_not_implemented(); }
bool Polygon2D::Intersects(const Line2D&) const { shape_twins::throw_not_implemented(); }
bool Polygon2D::Intersects(const Ray2D&) const { shape_twins::throw_not_implemented(); }
bool Polygon2D::Intersects(const LineSegment2D&) const { shape_twins::throw_not_implemented(); }
PointIntersection2D Polygon2D::Intersection(const Line2D&) const {
  shape_twins::throw_not_implemented();
}
PointIntersection2D Polygon2D::Intersection(const Ray2D&) const {
  shape_twins::throw_not_implemented();
}
PointIntersection2D Polygon2D::Intersection(const LineSegment2D&) const {
  shape_twins::throw_not_implemented();
}

std::string Polygon2D::ToWkt() const { return shape_twins::polygon_wkt(outer_, holes_); }

Polygon2D Polygon2D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail_std(
      [&] { return shape_twins::polygon_from_wkt<Polygon2D, Point2D>(wkt); },
      [](const char* message) { KELVRA_LOG(ERROR) << message; });
}

KELVRA_DEFINE_FILE_IO(Polygon2D)

bool operator==(const Polygon2D& a, const Polygon2D& b) {
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}

std::ostream& operator<<(std::ostream& os, const Polygon2D& polygon) {
  return os << polygon.ToWkt();
}

}  // namespace kelvra
