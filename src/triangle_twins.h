// Internal: what the 2D and 3D triangles compute the same way, written once
// over the point type of either dimension.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kelvra/constants.h"
#include "kelvra/point2d.h"
#include "kelvra/utils.h"
#include "shape_wkt.h"

namespace kelvra::triangle_twins {

// s, t and s + t in [0, 1], every bound inclusive within the tolerance; NaN
// and infinities fail.
inline bool within_axis_boundary(double s, double t) {
  const double eps = DOUBLE_EPSILON;
  return compare(s, 0.0, eps) != -1 && compare(s, 1.0, eps) != 1 && compare(t, 0.0, eps) != -1 &&
         compare(t, 1.0, eps) != 1 && compare(s + t, 1.0, eps) != 1;
}

// Make refuses a vertex equal to the one before it (remove_duplicates leaves
// fewer than 3 points); collinear vertices and c equal to a pass.
template <class P>
void require_distinct(const P& a, const P& b, const P& c) {
  if (remove_duplicates(std::vector<P>{a, b, c}).size() < 3) {
    throw std::runtime_error("points " + a.ToWkt() + ", " + b.ToWkt() + ", " + c.ToWkt() +
                             " are too close with " + std::to_string(DECIMAL_PRECISION) +
                             " decimals precision");
  }
}

// Vertex by vertex in stored order.
template <class P>
bool same_vertices(const std::array<P, 3>& t, const std::array<P, 3>& u, double tolerance) {
  return t[0].AlmostEquals(u[0], tolerance) && t[1].AlmostEquals(u[1], tolerance) &&
         t[2].AlmostEquals(u[2], tolerance);
}

// Plain lengths, summed in edge order.
template <class P>
double perimeter(const P& a, const P& b, const P& c) {
  return (b - a).Length() + (c - b).Length() + (a - c).Length();
}

// The weights (1 - s - t, s, t) inside the boundary; outside, `log_outside`
// writes the unit's ERROR line and the result is empty.
template <class P, class Log>
std::optional<P> interpolate(const P& a, const P& b, const P& c, double s, double t,
                             Log&& log_outside) {
  if (!within_axis_boundary(s, t)) {
    log_outside();
    return std::nullopt;
  }
  return linear_combination(std::vector<P>{a, b, c}, {(1.0 - s) - t, s, t});
}

// The crossings of a triangle's edges with a line, one at most per edge, in
// edge order, held in place: a cut asks for no more than three. Each keeps
// how far it lies beyond its edge (see beyond_edge).
template <class P>
struct EdgeCrossings {
  explicit EdgeCrossings(const std::array<P, 3>& vertices) : points(vertices) {}
  void Add(const P& p, double beyond) {
    points[count] = p;
    outside[count] = beyond;
    ++count;
  }

  std::array<P, 3> points;  // the first `count` are crossings
  std::array<double, 3> outside{};
  std::size_t count = 0;
};

// How far the crossing at `share` of an edge (0 at its first end, 1 at its
// last) lies beyond the nearer end: 0 on the edge; the edge's length is
// measured only for a crossing that the tolerance let in from outside.
template <class V>
double beyond_edge(double share, const V& edge) {
  if (share >= 0.0 && share <= 1.0) return 0.0;
  return std::max(-share, share - 1.0) * edge.Length();
}

// The chord of a triangle from the crossings of its edges with a line:
// nothing when every crossing is a vertex (a line that meets only vertices,
// one along an edge included); otherwise the crossing nearest the line's
// point `from`, alone or with the next one apart from it. The crossings are
// ordered stably by that distance, and a crossing equal to the one kept
// before it is dropped. Equal means equal within the tolerance in the
// triangle's 2D coordinates: `flat` gives those of a crossing, and
// `flat_vertices` are the vertices in them.
//
// A line that passes no vertex crosses two edges within them and the third
// edge's line outside it; the tolerance lets an edge take a crossing up to
// the tolerance times its length beyond its end, so near a vertex all three
// come in apart, and the two nearest `from` could be a stub at the vertex.
// Of three, the one farthest beyond its edge is dropped (the last of equals):
// for a line at least twice the tolerance from every vertex that is the one
// outside, at least that far beyond its edge while the others lie on theirs.
template <class Segment, class Result, class P, class Flat>
Result chord_of(EdgeCrossings<P> c, const std::array<Point2D, 3>& flat_vertices, const P& from,
                Flat&& flat) {
  const std::size_t n = c.count;
  std::array<P, 3>& hits = c.points;
  std::array<double, 3>& outside = c.outside;
  std::array<Point2D, 3> keys = flat_vertices;
  for (std::size_t i = 0; i < n; ++i) keys[i] = flat(hits[i]);
  const bool only_vertices = std::all_of(keys.begin(), keys.begin() + n, [&](const Point2D& k) {
    return k == flat_vertices[0] || k == flat_vertices[1] || k == flat_vertices[2];
  });
  if (only_vertices) return std::nullopt;
  std::array<double, 3> distance{};
  for (std::size_t i = 0; i < n; ++i) distance[i] = (from - hits[i]).Length();
  for (std::size_t i = 1; i < n; ++i) {
    for (std::size_t j = i; j > 0 && distance[j] < distance[j - 1]; --j) {
      std::swap(hits[j], hits[j - 1]);
      std::swap(keys[j], keys[j - 1]);
      std::swap(outside[j], outside[j - 1]);
      std::swap(distance[j], distance[j - 1]);
    }
  }
  const double eps = DOUBLE_EPSILON;
  std::size_t kept = 1;
  for (std::size_t i = 1; i < n; ++i) {
    if (!keys[i].AlmostEquals(keys[kept - 1], eps)) {
      hits[kept] = hits[i];
      keys[kept] = keys[i];
      outside[kept] = outside[i];
      ++kept;
    }
  }
  if (kept == 3) {
    std::size_t farthest = 0;
    for (std::size_t i = 1; i < 3; ++i) {
      if (outside[i] >= outside[farthest]) farthest = i;
    }
    for (std::size_t i = farthest; i + 1 < 3; ++i) hits[i] = hits[i + 1];
  }
  // Apart in the plane but not in space (3D coordinates along a diagonal):
  // a cut shorter than the tolerance is a point.
  if (kept == 1 || hits[0].AlmostEquals(hits[1], eps)) return hits.front();
  return Segment::Make(hits[0], hits[1]);
}

// "TRIANGLE (a, b, c)", each point's coordinates rounded.
template <class P>
std::string to_wkt(const P& a, const P& b, const P& c) {
  const std::array<P, 3> vertices{a, b, c};
  return shape_twins::points_wkt<P>("TRIANGLE", vertices);
}

// The three points of a "TRIANGLE" text; inner errors as
// wkt::read_many_groups, and "initialized with n != 3 points".
template <class P>
std::array<P, 3> read(const std::string& text) {
  const std::vector<P> p = shape_twins::read_points<P>(text, "TRIANGLE");
  if (p.size() != 3) throw std::runtime_error("initialized with n != 3 points");
  return {p[0], p[1], p[2]};
}

}  // namespace kelvra::triangle_twins
