/*
 * Implements a 3D polyline as a cleaned point list with a cached total length, plus a read-only
 * view over its segments. Make cleans the input through point_sets::clean_path, rejects fewer than
 * two kept points and sums the segment lengths once. Every query then hands the points, and where
 * needed the stored length, to the shape_twins chain templates, which build each segment by
 * LineSegment3D::Make as they go. WKT reading goes back through Make, so parsed text is cleaned
 * and checked like any other input.
 */
#include "kelvra/polyline3d.h"

#include <stdexcept>
#include <utility>

#include "kelvra/constants.h"
#include "log_sites.h"
#include "point_sets.h"
#include "shape_twins.h"
#include "shape_wkt.h"
#include "wkt_io.h"

namespace kelvra {

// An open chain of n points has n - 1 segments; a closed one has n, the last joining the final
// point back to the first. An empty list has none, which also keeps n - 1 from wrapping around.
std::size_t SegmentRange3D::size() const {
  const std::size_t n = points->size();
  if (n == 0) return 0;
  return closed ? n : n - 1;
}

LineSegment3D SegmentRange3D::operator[](std::size_t i) const {
  if (i >= size()) throw std::out_of_range("segment index out of range of the view");
  // The modulo matters only for the closing segment of a closed view: with 4 points, index 3 joins
  // points[3] to points[0]. The size check above guarantees the list is not empty here.
  return LineSegment3D::Make((*points)[i], (*points)[(i + 1) % points->size()]);
}

// Stores both values as given, with no cleaning or check; Make supplies a cleaned list and its
// matching length.
Polyline3D::Polyline3D(std::vector<Point3D>&& points, double length)
    : points_(std::move(points)), length_(length) {}

Polyline3D Polyline3D::Make(const std::vector<Point3D>& points) {
  std::vector<Point3D> kept = point_sets::clean_path(points);
  if (kept.size() < 2) {
    throw std::runtime_error(
        "cannot built polyline with less than 2 unique non-collinear consecutive points");
  }
  // Summed once so that Interpolate, Location and AlmostEquals read it instead of walking the
  // segments again.
  const double length = shape_twins::chain_length<LineSegment3D>(kept);
  return {std::move(kept), length};
}

const Point3D& Polyline3D::operator[](unsigned long i) const {
  // Throws std::out_of_range for any index at or past the point count.
  shape_twins::require_index(i, points_.size());
  return points_[i];
}

double Polyline3D::DistanceTo(const Point3D& p) const {
  // A plain minimum over the segments. A chain of fewer than two points gives the largest double,
  // and any NaN segment distance makes the result NaN.
  return shape_twins::chain_distance<LineSegment3D>(points_, p);
}

Point3D Polyline3D::ProjectOnto(const Point3D& p) const {
  // Earlier segments win near-ties: a later projection replaces the current one only when it is
  // nearer by more than DOUBLE_EPSILON.
  return shape_twins::chain_project<LineSegment3D>(points_, p);
}

Point3D Polyline3D::Interpolate(double pct) const {
  // A pct outside [0, 1] by more than the tolerance throws std::invalid_argument. For example, pct
  // 0.5 on a chain of length 10 walks 5 units along, and the earlier segment ends the walk at a
  // shared vertex.
  return shape_twins::chain_interpolate(points_, length_, pct);
}

double Polyline3D::Location(const Point3D& p) const {
  // Gives the fraction of the stored length at the first segment holding p, or +infinity when no
  // segment holds it.
  return shape_twins::chain_location<LineSegment3D>(points_, length_, p);
}

bool Polyline3D::Contains(const Point3D& p) const {
  return shape_twins::chain_contains<LineSegment3D>(points_, p);
}

// A line or a ray computes the point on the polyline's segment, a segment on
// itself.
PolylineIntersection3D Polyline3D::Intersection(const Line3D& line) const {
  return shape_twins::chain_crossings<LineSegment3D>(
      points_, [&](const LineSegment3D& s) { return line.Intersection(s); });
}

PolylineIntersection3D Polyline3D::Intersection(const Ray3D& ray) const {
  return shape_twins::chain_crossings<LineSegment3D>(
      points_, [&](const LineSegment3D& s) { return ray.Intersection(s); });
}

PolylineIntersection3D Polyline3D::Intersection(const LineSegment3D& segment) const {
  return shape_twins::chain_crossings<LineSegment3D>(
      points_, [&](const LineSegment3D& s) { return segment.Intersection(s); });
}

PolylineIntersection3D Polyline3D::Intersection(const Polyline3D& other) const {
  // Every segment of this chain is tested against every segment of other, so points are found in
  // this chain's segment order.
  return shape_twins::chain_crossings<LineSegment3D>(points_, other.points_);
}

bool Polyline3D::Intersects(const Line3D& line) const { return Intersection(line).has_value(); }
bool Polyline3D::Intersects(const Ray3D& ray) const { return Intersection(ray).has_value(); }
bool Polyline3D::Intersects(const LineSegment3D& segment) const {
  return Intersection(segment).has_value();
}
bool Polyline3D::Intersects(const Polyline3D& other) const {
  return Intersection(other).has_value();
}

bool Polyline3D::AlmostEquals(const Polyline3D& other, double tolerance) const {
  // Equal only when the lengths agree within the tolerance and the same number of points match
  // index by index, so a reversed chain is not equal.
  return shape_twins::same_chains(points_, length_, other.points_, other.length_, tolerance);
}

std::string Polyline3D::ToWkt() const { return shape_twins::chain_wkt(points_); }

Polyline3D Polyline3D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] { return Make(shape_twins::read_points<Point3D>(wkt, "LINESTRING")); },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Polyline3D)

bool operator==(const Polyline3D& a, const Polyline3D& b) {
  // Equality is approximate, at the fixed DOUBLE_EPSILON.
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}
std::ostream& operator<<(std::ostream& os, const Polyline3D& polyline) {
  return os << polyline.ToWkt();
}

}  // namespace kelvra
