// Internal: coordinate arithmetic that stays right over the whole range of
// double. Sums of products of coordinates overflow long before the results they
// make up do (twice an area at coordinates near 1e154, the centroid's moments
// near 1e103), and so do the cross product of a turn test and the squares of a
// length. Each is computed plainly first; only when that is not finite is it
// computed again on coordinates scaled by powers of two. Such a scale is exact
// short of underflow, which only touches coordinates more than 2^1000 below the
// largest of their axis, so signs, ratios and comparisons with a tolerance
// scaled alike come out as with an unbounded exponent range.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "kelvra/plane.h"
#include "kelvra/point2d.h"
#include "kelvra/point3d.h"
#include "kelvra/utils.h"

namespace kelvra::wide_range {

// value * 2^exponent: a result that may lie beyond the range of double.
struct Wide {
  double value = 0.0;
  int exponent = 0;

  // +-infinity beyond the range of double.
  double Unscaled() const { return exponent == 0 ? value : std::ldexp(value, exponent); }
};

// compare(value * 2^exponent, 0, tolerance), with the tolerance scaled
// instead of the value.
inline std::int8_t compare_to_zero(const Wide& w, double tolerance) {
  return compare(w.value, 0.0, w.exponent == 0 ? tolerance : std::ldexp(tolerance, -w.exponent));
}

// Knuth's sum: the rounding error of s = a + b, exact in the type of a and
// b unless the sum overflows.
template <class T>
T sum_error(T a, T b, T s) {
  const T b_part = s - a;
  return (a - (s - b_part)) + (b - b_part);
}

// The exponent that brings a magnitude into [1, 2); 0 for 0.
inline int exponent_of(double magnitude) { return magnitude > 0.0 ? std::ilogb(magnitude) : 0; }

// The exponent that brings the largest coordinate magnitude of the 3D points
// or vectors into [1, 2) (0 when all are 0). The coordinates must be finite.
template <class Range>
int exponent_of_largest(const Range& points) {
  double largest = 0.0;
  for (const auto& p : points) {
    largest = std::max({largest, std::fabs(p.x()), std::fabs(p.y()), std::fabs(p.z())});
  }
  return exponent_of(largest);
}

// The exponent of the largest of the terms as a power of two (0 when all
// are 0).
inline int top_exponent(std::span<const Wide> terms) {
  std::optional<int> top;
  for (const Wide& t : terms) {
    if (t.value == 0.0) continue;
    const int e = t.exponent + exponent_of(std::fabs(t.value));
    top = std::max(top.value_or(e), e);
  }
  return top.value_or(0);
}

// The sum, in order, at the exponent of the largest term; terms more than
// 2^1000 below it underflow, far below its rounding.
inline Wide sum(std::span<const Wide> terms) {
  const int top = top_exponent(terms);
  double total = 0.0;
  for (const Wide& t : terms) total += std::ldexp(t.value, t.exponent - top);
  return {total, top};
}

// A power-of-two scale per axis of coordinate pairs: (a, b) * (2^-a, 2^-b).
// Cross products and areas scale by 2^-(a + b), ratios of them not at all.
struct AxisScale {
  int a = 0;
  int b = 0;

  std::pair<double, double> operator()(const std::pair<double, double>& c) const {
    return {std::ldexp(c.first, -a), std::ldexp(c.second, -b)};
  }
  Point2D operator()(const Point2D& p) const {
    return {std::ldexp(p.x(), -a), std::ldexp(p.y(), -b)};
  }
  Vector2D operator()(const Vector2D& v) const {
    return {std::ldexp(v.x(), -a), std::ldexp(v.y(), -b)};
  }
  Point2D Back(const Point2D& p) const { return {std::ldexp(p.x(), a), std::ldexp(p.y(), b)}; }
  // The tolerance of a cross product or area at this scale.
  double AreaTolerance(double tolerance) const { return std::ldexp(tolerance, -a - b); }
};

// The identity in the place of an AxisScale, for the plain computation.
struct NoScale {
  const Point2D& operator()(const Point2D& p) const { return p; }
  const Vector2D& operator()(const Vector2D& v) const { return v; }
  const Point2D& Back(const Point2D& p) const { return p; }
  double AreaTolerance(double tolerance) const { return tolerance; }
};

// The scale that brings the largest magnitude of each axis of the pairs
// at(0) ... at(n - 1) into [1, 2). The coordinates must be finite.
template <class At>
AxisScale scale_of(std::size_t n, At&& at) {
  double a = 0.0;
  double b = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::pair<double, double> c = at(i);
    a = std::max(a, std::fabs(c.first));
    b = std::max(b, std::fabs(c.second));
  }
  return {exponent_of(a), exponent_of(b)};
}

// The pairs at(i) seen through a scale.
template <class At>
auto scaled(At& at, AxisScale scale) {
  return [&at, scale](std::size_t i) { return scale(at(i)); };
}

// Twice the signed area of the closed ring of the m >= 1 pairs at(i): the
// sum of (a_i - a_0) * (b_(i+1) - b_(i-1)) in index order, about the first
// pair (its own term is 0). About the origin it is the same sum, as the b
// differences add up to 0, but its terms grow with the ring's distance from
// the origin and cancel in the digits the area needs: at map coordinates
// near 5e6 a triangle of area 3e-6 came out as 0. Each pair is fetched once.
template <class At>
double twice_signed_area(std::size_t m, At&& at) {
  const std::pair<double, double> first = at(0);
  std::pair<double, double> prev = first;
  std::pair<double, double> here = m > 1 ? at(1) : first;
  double sum = 0.0;
  for (std::size_t c = 1; c < m; ++c) {
    const std::pair<double, double> next = c + 1 < m ? at(c + 1) : first;
    sum += (here.first - first.first) * (next.second - prev.second);
    prev = here;
    here = next;
  }
  return sum;
}

// twice_signed_area as a Wide: the plain sum where it is finite, else the
// sum over the pairs scaled per axis. The coordinates must be finite.
template <class At>
Wide twice_signed_area_wide(std::size_t m, At&& at) {
  const double twice = twice_signed_area(m, at);
  if (std::isfinite(twice)) [[likely]] {
    return {twice, 0};
  }
  const AxisScale scale = scale_of(m, at);
  return {twice_signed_area(m, scaled(at, scale)), scale.a + scale.b};
}

// With c_i = a_i * b_j - a_j * b_i (j = i + 1 mod n), the sums in index order
// of c_i and of (a_i + a_j) * c_i and (b_i + b_j) * c_i: twice the area and
// six times its first moments.
struct Moments {
  double twice_area = 0.0;
  double a = 0.0;
  double b = 0.0;

  bool finite() const { return std::isfinite(twice_area) && std::isfinite(a) && std::isfinite(b); }
};

// Each pair is fetched once: the end of one edge is the start of the next.
template <class At>
Moments moments(std::size_t n, At&& at) {
  Moments m;
  if (n == 0) return m;
  const std::pair<double, double> first = at(0);
  std::pair<double, double> start = first;
  for (std::size_t i = 0; i < n; ++i) {
    const std::pair<double, double> end = i + 1 < n ? at(i + 1) : first;
    const auto [ai, bi] = start;
    const auto [aj, bj] = end;
    const double cross = ai * bj - aj * bi;
    m.twice_area += cross;
    m.a += (ai + aj) * cross;
    m.b += (bi + bj) * cross;
    start = end;
  }
  return m;
}

// The pairs at(i) less `ref`.
template <class At>
auto offsets_from(At& at, std::pair<double, double> ref) {
  return [&at, ref](std::size_t i) {
    const auto [a, b] = at(i);
    return std::pair{a - ref.first, b - ref.second};
  };
}

// The area centroid of a closed ring of pairs, found about a point `ref` near
// the ring: its offset from ref, and the ring's signed area, both from the
// moments of the offsets. About the origin the moments of a ring at map
// coordinates are sums of products that cancel down to the ring's own size:
// a ring 10 across near (5e5, 5e6) had its centroid about 1 off.
struct RingCentre {
  Wide area;
  std::pair<double, double> ref;  // at `coords`
  AxisScale coords;               // the coordinates' scale (none on the plain path)
  AxisScale offsets;              // the offsets' further scale
  double a = 0.0;                 // the centroid less ref, at both scales
  double b = 0.0;

  // ref plus the offset, added at the coordinates' scale: finite for a ring
  // across the whole range, whose offsets from ref are not.
  std::pair<double, double> Point() const {
    return {std::ldexp(ref.first + std::ldexp(a, offsets.a), coords.a),
            std::ldexp(ref.second + std::ldexp(b, offsets.b), coords.b)};
  }
  // The centroid less ref; +-infinity beyond the range of double.
  std::pair<double, double> Offset() const {
    return {std::ldexp(a, coords.a + offsets.a), std::ldexp(b, coords.b + offsets.b)};
  }
};

inline RingCentre centre_from(const Moments& m, std::pair<double, double> ref, AxisScale coords,
                              AxisScale offsets) {
  const double divisor = 3.0 * m.twice_area;
  return {{0.5 * m.twice_area, coords.a + coords.b + offsets.a + offsets.b},
          ref,
          coords,
          offsets,
          m.a / divisor,
          m.b / divisor};
}

// The RingCentre of the closed ring of the n pairs at(i) about ref (NaN or
// infinite where a coordinate is not finite). Where the offsets or their
// moments overflow (a ring some 1e102 across), the coordinates and ref are
// scaled per axis, under which no offset overflows, and the offsets then by
// their own scale, so that a ring small against its coordinates keeps its
// digits.
template <class At>
RingCentre centre_about(std::size_t n, At&& at, std::pair<double, double> ref) {
  const Moments m = moments(n, offsets_from(at, ref));
  if (m.finite()) [[likely]] {
    return centre_from(m, ref, {}, {});
  }
  bool all_finite = std::isfinite(ref.first) && std::isfinite(ref.second);
  for (std::size_t i = 0; i < n && all_finite; ++i) {
    const auto [a, b] = at(i);
    all_finite = std::isfinite(a) && std::isfinite(b);
  }
  if (!all_finite) return centre_from(m, ref, {}, {});
  const auto with_ref = [&at, n, ref](std::size_t i) { return i < n ? at(i) : ref; };
  const AxisScale coords = scale_of(n + 1, with_ref);
  auto at_scale = scaled(at, coords);
  const std::pair<double, double> scaled_ref = coords(ref);
  auto offsets = offsets_from(at_scale, scaled_ref);
  const AxisScale offset_scale = scale_of(n, offsets);
  return centre_from(moments(n, scaled(offsets, offset_scale)), scaled_ref, coords, offset_scale);
}

// A ring's area centroid, and its offset from a reference point near the
// ring (the first vertex of a polygon's outer ring): a polygon weights its
// rings' offsets, which are the size of the polygon, rather than their
// distances from the origin.
template <class P, class V>
struct CentroidAbout {
  P point;
  V offset;
};

inline bool finite(const Point2D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }
inline bool finite(const Point3D& p) {
  return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}
inline bool finite(const Vector3D& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

template <class Points>
bool all_finite(const Points& points) {
  return std::all_of(std::begin(points), std::end(points), [](const auto& p) { return finite(p); });
}

// The scale of a few points.
template <std::size_t N>
AxisScale scale_of(const std::array<Point2D, N>& points) {
  return scale_of(N, [&points](std::size_t i) { return std::pair{points[i].x(), points[i].y()}; });
}

// The slow paths of the turn test and of the lengths are out of line
// (wide_range.cpp), so that the plain forms that call them stay small enough
// to inline.

// (b - a) x (c - a) of the three points scaled per axis; the plain product
// (NaN or infinite) when a coordinate is not finite.
Wide cross_of_turn(const Point2D& a, const Point2D& b, const Point2D& c);

// side_of_turn where the plain cross product is not finite.
std::int8_t side_of_wide_turn(const Point2D& a, const Point2D& b, const Point2D& c,
                              double tolerance);

// compare((b - a) x (c - a), 0, tolerance): the side of c from the line a -> b,
// the tolerance applying to twice the triangle's signed area.
inline std::int8_t side_of_turn(const Point2D& a, const Point2D& b, const Point2D& c,
                                double tolerance) {
  const double cross = (b - a).Cross(c - a);
  if (std::isfinite(cross)) [[likely]] {
    return compare(cross, 0.0, tolerance);
  }
  return side_of_wide_turn(a, b, c, tolerance);
}

// The length of finite components whose squares overflow: scaled by 2^-600
// (exact), the squares lie far inside the range, and the length is scaled
// back. Summed in the order of the plain form, (x^2 + y^2) + z^2.
double length_past_squares(double x, double y);
double length_past_squares(double x, double y, double z);

// The signed areas of the point units as Wide (defined beside signed_area in
// point2d.cpp and plane.cpp): the plain value when it is finite (exponent 0),
// otherwise from the scaled coordinates, so that an area beyond the range of
// double keeps its sign and the areas of several rings still add up. Errors
// as signed_area.
Wide signed_area_wide(const std::vector<Point2D>& points);
Wide signed_area_wide(const std::vector<Point3D>& points, std::optional<Plane> plane);
// The measures below taken "as reduced" are those of points that
// remove_collinear leaves as they are (a ring as the polygons' cleaning kept
// it), bit for bit, without that pass: a polygon measures the vertices it
// keeps.
Wide signed_area_wide_as_reduced(const std::vector<Point2D>& reduced);
Wide signed_area_wide_as_reduced(const std::vector<Point3D>& reduced, std::optional<Plane> plane);

// Twice the vector area of the closed ring of the 3D points once reduced by
// remove_collinear (defined beside signed_area in plane.cpp): twice the
// signed areas of its shadows on the world planes YZ, ZX and XY, in this
// order (Newell's sums), each summed about the first point and each as a
// Wide. Its length is twice the ring's area in its own plane, whichever
// point the ring starts at: no plane of three of its points, which the
// rounding of the points tilts, takes part. Errors as signed_area.
std::array<Wide, 3> twice_vector_area_wide(const std::vector<Point3D>& points);
std::array<Wide, 3> twice_vector_area_wide_as_reduced(const std::vector<Point3D>& reduced);

// The direction of a vector of Wide components, scaled by a power of two that
// brings its largest component into [1, 2) (the zero vector stays zero).
inline Vector3D direction_of(const std::array<Wide, 3>& v) {
  const int top = top_exponent(v);
  return {std::ldexp(v[0].value, v[0].exponent - top), std::ldexp(v[1].value, v[1].exponent - top),
          std::ldexp(v[2].value, v[2].exponent - top)};
}

// centroid with its offset from ref (defined beside centroid in point2d.cpp
// and plane.cpp); errors as centroid.
CentroidAbout<Point2D, Vector2D> centroid_about(const std::vector<Point2D>& points,
                                                const Point2D& ref);
CentroidAbout<Point2D, Vector2D> centroid_about_as_reduced(const std::vector<Point2D>& reduced,
                                                           const Point2D& ref);
CentroidAbout<Point3D, Vector3D> centroid_about(const std::vector<Point3D>& points,
                                                std::optional<Plane> plane, const Point3D& ref);

// A point of a plane, and the same point less a centroid's reference point
// (exact where the caller has it so, as the rounded point is not).
struct PointOfPlane {
  Point3D point;
  Vector3D from_ref;
};

// The 3D centroid_about of one ring of a polygon, with the plane's normal
// given: the dropped coordinate puts the centroid in the plane with that
// normal through `through`, or through the ring's first point where it is
// not given. No projected area is refused for lying within the tolerance of
// 0: the polygon weights each ring by its area and refuses a total of 0, and
// a ring whose area its factory took may project to less. A projected area
// of exactly 0, which would give no centroid at all, is refused as by
// centroid; the other errors are those of centroid.
CentroidAbout<Point3D, Vector3D> ring_centroid_about(const std::vector<Point3D>& points,
                                                     const Vector3D& normal,
                                                     const std::optional<PointOfPlane>& through,
                                                     const Point3D& ref);
CentroidAbout<Point3D, Vector3D> ring_centroid_about_as_reduced(
    const std::vector<Point3D>& reduced, const Vector3D& normal,
    const std::optional<PointOfPlane>& through, const Point3D& ref);

}  // namespace kelvra::wide_range
