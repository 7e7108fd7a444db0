// Internal: what the 2D and 3D convex hulls share: the monotone chain over
// plain vertices with the tolerant turn test, its error for a non-finite
// point, and the rules by which convex_hull and the polygons' ConvexHull turn
// hull indices into points.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace kelvra {

class Point2D;
class Point3D;
class Vector3D;

// A point of the plane the hull is built in (the projected coordinates of a
// 3D point, or a 2D point itself) and its index in the caller's list.
struct HullVertex2D {
  double u;
  double v;
  std::size_t index;
};

// How the plane a hull is built in measures the points' own plane: a 3D
// hull runs in a world plane, which shrinks the points' plane along its
// tilt. A step (du, dv) there is sqrt(du^2 + dv^2 + (a du + b dv)^2) long in
// the points' plane, and a cross product there is the plane's divided by
// `scale`. The default is the plane itself (2D).
struct HullMetric {
  double a = 0.0;
  double b = 0.0;
  double scale = 1.0;
};

// The monotone chain over `vertices` with the tolerant turn test of
// convex_hull_indices: a left turn unless the cross product of the two edge
// vectors is within the current tolerance and the middle vertex lies within
// it of the line of the other two, as a distance in the points' plane (a
// cross product beyond the range of double counts by its sign). Every vertex
// lies within the tolerance of the result, as a distance in the points'
// plane, or inside it; where the chain's drops, each within the tolerance of
// the line that replaced it, would together leave one farther out, the
// result is the exact hull thinned only as far as that bound allows.
// Otherwise the same result and errors as convex_hull_generic_impl_2D with
// that test, without the calls through function objects.
std::vector<std::size_t> convex_hull_of_vertices(const std::vector<HullVertex2D>& vertices,
                                                 const HullMetric& metric = {});

// Whether every one of `points` lies inside the convex counter-clockwise
// ring `hull` or within the current tolerance of it, as a distance in the
// points' plane.
bool hull_holds_all(const std::vector<HullVertex2D>& points, const std::vector<HullVertex2D>& hull,
                    const HullMetric& metric);

// convex_hull_indices of 3D points with the normal `seen`, its distances
// measured in the plane of `plane_normal` instead of seen's: a polygon seen
// from a world plane other than its own plane's.
std::vector<std::size_t> convex_hull_indices_seen(const std::vector<Point3D>& points,
                                                  const Vector3D& seen,
                                                  const Vector3D& plane_normal);

// Whether every one of `points` lies within the tolerance of the convex
// ring `hull` (or inside it), as the hull measures: in the plane, and for
// 3D points as seen from the world axis of `seen` in the plane of
// `plane_normal`.
bool hull_holds_all(const std::vector<Point2D>& points, const std::vector<Point2D>& hull);
bool hull_holds_all(const std::vector<Point3D>& points, const std::vector<Point3D>& hull,
                    const Vector3D& seen, const Vector3D& plane_normal);

// The hull of a ring that a polygon's Make accepted, in the ring's own
// coordinates (a 2D polygon's vertices, or a 3D polygon's flattened into its
// plane), for ConvexHull where Make refuses the hull of the usual rule: the
// tolerant chain where it keeps 3 vertices or more, else the chain with
// exact turns (a positive cross product, as rounded). Counter-clockwise, so
// of positive area; fewer than 3 indices only for vertices on one line.
std::vector<std::size_t> hull_of_accepted_ring(const std::vector<Point2D>& ring);

// Throws std::invalid_argument "non-finite coordinate in point <index>", the
// hull's answer to a NaN or infinite coordinate.
[[noreturn]] void throw_non_finite_point(std::size_t index);

// The points at the hull indices, in hull order.
template <class Point>
std::vector<Point> points_at(const std::vector<Point>& points,
                             const std::vector<std::size_t>& hull) {
  std::vector<Point> result;
  result.reserve(hull.size());
  for (const std::size_t i : hull) result.push_back(points[i]);
  return result;
}

// The convex_hull rule shared by 2D and 3D: 3 points or fewer come back as
// they are; otherwise the points at the hull indices, in hull order.
template <class Point, class HullIndices>
std::vector<Point> select_hull_points(const std::vector<Point>& points, HullIndices&& indices_of) {
  if (points.size() <= 3) return points;
  return points_at(points, indices_of(points));
}

// A polygon's hull from its hull's vertices `ring`: `make`(ring), where its
// cleaning keeps every vertex or keeps every point within the tolerance of
// what it keeps (`holds`(kept ring)); otherwise `keep`(ring, made), the hull
// as it is. Each vertex that the cleaning drops lies within the tolerance of
// the line that replaces it, but one after another the drops can leave
// points farther out, which the hull does not allow.
template <class Ring, class Make, class Outer, class Holds, class Keep>
auto hull_polygon(Ring&& ring, Make&& make, Outer&& outer, Holds&& holds, Keep&& keep)
    -> decltype(make(ring)) {
  auto made = make(ring);
  const auto& kept = outer(made);
  if (kept.size() == ring.size() || holds(kept)) return made;
  return keep(std::forward<Ring>(ring), made);
}

}  // namespace kelvra
