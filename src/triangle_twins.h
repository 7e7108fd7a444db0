// Internal: what the 2D and 3D triangles compute the same way, written once
// over the point type of either dimension.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "kelvra/constants.h"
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
