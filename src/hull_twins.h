// Internal: what the 2D and 3D convex hulls share: the monotone chain over
// plain vertices with the tolerant turn test, its error for a non-finite
// point, and the rules by which convex_hull and the polygons' ConvexHull turn
// hull indices into points.
#pragma once

#include <cstddef>
#include <vector>

namespace kelvra {

class Point2D;

// A point of the plane the hull is built in (the projected coordinates of a
// 3D point, or a 2D point itself) and its index in the caller's list.
struct HullVertex2D {
  double u;
  double v;
  std::size_t index;
};

// The monotone chain over `vertices` with the tolerant turn test of
// convex_hull_indices: a left turn when the cross product of the two edge
// vectors exceeds the current tolerance (a cross product beyond the range of
// double counts by its sign). Same result and errors as
// convex_hull_generic_impl_2D with that test, without the calls through
// function objects.
std::vector<std::size_t> convex_hull_of_vertices(const std::vector<HullVertex2D>& vertices);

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

}  // namespace kelvra
