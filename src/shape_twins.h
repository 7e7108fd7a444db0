// Internal: what the 2D and 3D polylines, polygons and bounding boxes compute
// the same way, written once over the point type of either dimension. Each
// unit passes its own segment type (whose static Make builds and validates a
// segment) and its own point-set functions where the dimensions differ. Their
// WKT text is in shape_wkt.h.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "kelvra/constants.h"
#include "kelvra/utils.h"
#include "wide_range.h"

namespace kelvra::shape_twins {

// ---- Points as coordinate arrays ---------------------------------------------

// A 3D point has z().
template <class P>
concept Spatial = requires(const P& p) {
  p.z();
};

template <class P>
constexpr std::size_t kDim = Spatial<P> ? 3 : 2;

template <class P>
using Coords = std::array<double, kDim<P>>;

template <class P>
Coords<P> coords_of(const P& p) {
  if constexpr (kDim<P> == 3) {
    return {p.x(), p.y(), p.z()};
  } else {
    return {p.x(), p.y()};
  }
}

template <class P>
P point_from(const Coords<P>& c) {
  if constexpr (kDim<P> == 3) {
    return P(c[0], c[1], c[2]);
  } else {
    return P(c[0], c[1]);
  }
}

template <class P>
P point_from(const std::vector<double>& numbers) {
  Coords<P> c{};
  for (std::size_t k = 0; k < c.size(); ++k) c[k] = numbers[k];
  return point_from<P>(c);
}

// ---- Shared checks and errors ------------------------------------------------

[[noreturn]] inline void throw_not_implemented() { throw std::runtime_error("not implemented"); }

// `i` must name one of `size` elements (a negative index never does).
template <class Index>
void require_index(Index i, std::size_t size) {
  bool negative = false;
  if constexpr (std::is_signed_v<Index>) negative = i < 0;
  if (negative || static_cast<std::size_t>(i) >= size) {
    throw std::out_of_range("Index out of range");
  }
}

// A polygon's ConvexHull: `by_make` (Make of its hull), where the polygon
// was made by Make at the calling thread's precision (`accepted`) falling
// back on `own` where Make refuses that hull, whose errors otherwise pass.
// `own` may rethrow the refusal (`throw;`). Make refuses by
// std::runtime_error; anything else (a failed allocation, a std::logic_error
// from a broken invariant) is no refusal and passes.
template <class ByMake, class Own>
auto hull_of(bool accepted, ByMake&& by_make, Own&& own) -> decltype(by_make()) {
  if (!accepted) return by_make();
  try {
    return by_make();
  } catch (const std::runtime_error&) {
    return own();
  }
}

// "<head><DECIMAL_PRECISION> decimals precision": the factories' errors for a
// ring or chain that is too small once cleaned.
inline std::runtime_error too_few_points(std::string_view head) {
  return std::runtime_error(std::string(head) + std::to_string(DECIMAL_PRECISION) +
                            " decimals precision");
}

// ---- Chains (polylines) ------------------------------------------------------
// Segment i joins points[i] to points[i + 1] and is made by Segment::Make at
// every use.

template <class Segment, class P>
Segment chain_segment(const std::vector<P>& points, std::size_t i) {
  return Segment::Make(points[i], points[i + 1]);
}

template <class Segment, class P>
double chain_length(const std::vector<P>& points) {
  double length = 0.0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    length += chain_segment<Segment>(points, i).Length();
  }
  return length;
}

// The plain minimum, without tolerance.
template <class Segment, class P>
double chain_distance(const std::vector<P>& points, const P& p) {
  if (points.size() < 2) return std::numeric_limits<double>::max();
  // From infinity, so that a point at infinity is infinitely far rather than
  // at the largest finite double; a NaN distance (a NaN point) makes it NaN.
  double best = std::numeric_limits<double>::infinity();
  bool undefined = false;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double d = chain_segment<Segment>(points, i).DistanceTo(p);
    undefined |= std::isnan(d);
    if (d < best) best = d;
  }
  return undefined ? std::numeric_limits<double>::quiet_NaN() : best;
}

// A later segment wins only when it is nearer by more than the tolerance.
template <class Segment, class P>
P chain_project(const std::vector<P>& points, const P& p) {
  if (points.empty()) throw std::runtime_error("cannot project onto a polyline without points");
  P result = points.front();
  double best = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const P c = chain_segment<Segment>(points, i).ProjectOnto(p);
    const double d = (p - c).Length();
    if (compare(d, best, DOUBLE_EPSILON) == -1) {
      result = c;
      best = d;
    }
  }
  return result;
}

// Walks the segments measured by P::DistanceTo (rounded in 3D) against the
// stored length. Near a vertex the earlier segment ends the walk.
template <class P>
P chain_interpolate(const std::vector<P>& points, double length, double pct) {
  const double eps = DOUBLE_EPSILON;
  if (compare(pct, 0.0, eps) == -1 || compare(pct, 1.0, eps) == 1) {
    throw std::invalid_argument("pct must be in [0, 1]");
  }
  if (points.empty()) throw std::runtime_error("cannot interpolate a polyline without points");
  const double target = pct * length;
  double walked = 0.0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double s = points[i].DistanceTo(points[i + 1]);
    // A 3D segment shorter than half a unit of the last decimal (possible
    // once the precision is lowered) measures 0 and would give 0 / 0; it
    // adds nothing to the walk. 2D lengths are unrounded and never 0 here.
    if (s == 0.0) continue;
    const double next = walked + s;
    if (compare(target, next, eps) != 1) {
      return points[i] + (points[i + 1] - points[i]) * ((target - walked) / s);
    }
    walked = next;
  }
  return points.back();
}

template <class Segment, class P>
bool chain_contains(const std::vector<P>& points, const P& p) {
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    if (chain_segment<Segment>(points, i).Contains(p)) return true;
  }
  return false;
}

// On the first segment that holds p; +infinity off the chain. A segment
// holds a point within the tolerance of an end point even off its line
// (where its Location is +infinity): such a point lies at that end.
template <class Segment, class P>
double chain_location(const std::vector<P>& points, double length, const P& p) {
  if (!chain_contains<Segment>(points, p)) return std::numeric_limits<double>::infinity();
  double walked = 0.0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Segment s = chain_segment<Segment>(points, i);
    if (s.Contains(p)) {
      double along = s.Location(p);
      if (std::isinf(along)) along = p.AlmostEquals(s.First(), DOUBLE_EPSILON) ? 0.0 : 1.0;
      return (walked + along * s.Length()) / length;
    }
    walked += s.Length();
  }
  return walked / length;
}

// Nothing, one point, or every point in the order found.
template <class P>
std::optional<std::variant<P, std::vector<P>>> point_or_list(std::vector<P>&& found) {
  if (found.empty()) return std::nullopt;
  if (found.size() == 1) return found.front();
  return std::move(found);
}

// `cross`(segment i) is the crossing of the argument with segment i of the
// chain, as the argument's own Intersection computes it.
template <class Segment, class P, class Cross>
std::optional<std::variant<P, std::vector<P>>> chain_crossings(const std::vector<P>& points,
                                                               Cross&& cross) {
  std::vector<P> found;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    if (const auto r = cross(chain_segment<Segment>(points, i))) found.push_back(std::get<P>(*r));
  }
  return point_or_list(std::move(found));
}

// Every segment of `a` against every segment of `b`, `a`'s in the outer loop.
template <class Segment, class P>
std::optional<std::variant<P, std::vector<P>>> chain_crossings(const std::vector<P>& a,
                                                               const std::vector<P>& b) {
  std::vector<P> found;
  for (std::size_t i = 0; i + 1 < a.size(); ++i) {
    const Segment s = chain_segment<Segment>(a, i);
    for (std::size_t j = 0; j + 1 < b.size(); ++j) {
      if (const auto r = s.Intersection(chain_segment<Segment>(b, j))) {
        found.push_back(std::get<P>(*r));
      }
    }
  }
  return point_or_list(std::move(found));
}

template <class P>
bool same_points(const std::vector<P>& a, const std::vector<P>& b, double tolerance) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a[i].AlmostEquals(b[i], tolerance)) return false;
  }
  return true;
}

template <class P>
bool same_chains(const std::vector<P>& a, double length_a, const std::vector<P>& b, double length_b,
                 double tolerance) {
  return compare(length_a, length_b, tolerance) == 0 && same_points(a, b, tolerance);
}

// ---- Rings (polygons) --------------------------------------------------------
// A ring is stored open and read as closed.

// The closed ring's length by P::DistanceTo (rounded in 3D).
template <class P>
double ring_perimeter(const std::vector<P>& ring) {
  double perimeter = 0.0;
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) perimeter += ring[i].DistanceTo(ring[(i + 1) % n]);
  return perimeter;
}

// Ring sizes first, then every vertex at the same index; no rotation.
template <class P>
bool same_rings(const std::vector<P>& outer_a, const std::vector<std::vector<P>>& holes_a,
                const std::vector<P>& outer_b, const std::vector<std::vector<P>>& holes_b,
                double tolerance) {
  if (outer_a.size() != outer_b.size() || holes_a.size() != holes_b.size()) return false;
  for (std::size_t h = 0; h < holes_a.size(); ++h) {
    if (holes_a[h].size() != holes_b[h].size()) return false;
  }
  if (!same_points(outer_a, outer_b, tolerance)) return false;
  for (std::size_t h = 0; h < holes_a.size(); ++h) {
    if (!same_points(holes_a[h], holes_b[h], tolerance)) return false;
  }
  return true;
}

// The ring areas of a polygon as wide_range::Wide, outer ring first.
template <class P, class AreaOf>
std::vector<wide_range::Wide> ring_areas(const std::vector<P>& outer,
                                         const std::vector<std::vector<P>>& holes,
                                         AreaOf&& area_of) {
  std::vector<wide_range::Wide> areas{area_of(outer)};
  for (const auto& hole : holes) areas.push_back(area_of(hole));
  return areas;
}

// The outer area plus the (negative) hole areas, by the unit's
// signed_area_wide. When one of them lies beyond the range of double, or
// their sum overflows, the sum is taken at a common scale: an outer area
// beyond the range less a hole that brings it back is finite.
template <class P, class AreaOf>
double rings_area(const std::vector<P>& outer, const std::vector<std::vector<P>>& holes,
                  AreaOf&& area_of) {
  double area = area_of(outer).Unscaled();
  for (const auto& hole : holes) area += area_of(hole).Unscaled();
  if (std::isfinite(area)) [[likely]] {
    return area;
  }
  return wide_range::sum(ring_areas(outer, holes, area_of)).Unscaled();
}

// The ring centroids weighted by their areas, with the areas brought to the
// exponent of the largest and the centroids scaled per axis, where the plain
// weighted sums overflow.
template <class P, class AreaOf, class CentroidOf>
P scaled_rings_centroid(const std::vector<P>& outer, const std::vector<std::vector<P>>& holes,
                        AreaOf&& area_of, CentroidOf&& centroid_of) {
  const std::vector<wide_range::Wide> areas = ring_areas(outer, holes, area_of);
  std::vector<Coords<P>> centres{coords_of(centroid_of(outer))};
  for (const auto& hole : holes) centres.push_back(coords_of(centroid_of(hole)));
  const int top = wide_range::top_exponent(areas);
  Coords<P> largest{};
  for (const Coords<P>& c : centres) {
    for (std::size_t k = 0; k < c.size(); ++k) largest[k] = std::max(largest[k], std::fabs(c[k]));
  }
  std::array<int, kDim<P>> exponent{};
  for (std::size_t k = 0; k < exponent.size(); ++k)
    exponent[k] = wide_range::exponent_of(largest[k]);
  Coords<P> sum{};
  double area = 0.0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const double weight = std::ldexp(areas[i].value, areas[i].exponent - top);
    for (std::size_t k = 0; k < sum.size(); ++k) {
      sum[k] += std::ldexp(centres[i][k], -exponent[k]) * weight;
    }
    area += weight;
  }
  if (compare(area, 0.0, std::ldexp(DOUBLE_EPSILON, -top)) == 0) {
    throw std::runtime_error("centroid of a polygon with zero area");
  }
  for (std::size_t k = 0; k < sum.size(); ++k) sum[k] = std::ldexp(sum[k] / area, exponent[k]);
  return point_from<P>(sum);
}

// The ring centroids weighted by their signed areas (the unit's
// signed_area_wide). `centre_of`(ring, ref) is the ring's
// wide_range::CentroidAbout: the weights go to the rings' offsets from the
// outer ring's first vertex, which is added back once, as the weighted sums
// of centroids at map coordinates cancel in digits the result needs. A total
// area within the tolerance of 0 would divide into NaN or a far point:
// refused.
template <class P, class AreaOf, class CentreOf>
P rings_centroid(const std::vector<P>& outer, const std::vector<std::vector<P>>& holes,
                 AreaOf&& area_of, CentreOf&& centre_of) {
  // An empty outer ring fails in centre_of before the reference is used.
  const P ref = outer.empty() ? P::Zero() : outer.front();
  const auto c0 = centre_of(outer, ref);
  if (holes.empty()) return c0.point;
  const double a0 = area_of(outer).Unscaled();
  Coords<P> sum = coords_of(c0.offset);
  for (double& s : sum) s *= a0;
  double area = a0;
  for (const auto& hole : holes) {
    const double ah = area_of(hole).Unscaled();
    const Coords<P> ch = coords_of(centre_of(hole, ref).offset);
    for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += ch[k] * ah;
    area += ah;
  }
  // Offsets near 1e103 times areas near 1e206, or areas beyond the range.
  if (!std::isfinite(area) ||
      !std::all_of(sum.begin(), sum.end(), [](double s) { return std::isfinite(s); })) {
    return scaled_rings_centroid(outer, holes, area_of, [&](const std::vector<P>& ring) {
      return centre_of(ring, ref).point;
    });
  }
  if (compare(area, 0.0, DOUBLE_EPSILON) == 0) {
    throw std::runtime_error("centroid of a polygon with zero area");
  }
  Coords<P> centre = coords_of(ref);
  for (std::size_t k = 0; k < centre.size(); ++k) centre[k] += sum[k] / area;
  return point_from<P>(centre);
}

// ---- Bounding boxes ----------------------------------------------------------

template <class P>
struct Bounds {
  Coords<P> min;
  Coords<P> max;

  // No point yet: every bound at the far end of its axis.
  static Bounds Empty() {
    Bounds b;
    b.min.fill(std::numeric_limits<double>::infinity());
    b.max.fill(-std::numeric_limits<double>::infinity());
    return b;
  }
  // Takes in p by exact comparisons; a NaN coordinate changes no bound.
  void Take(const P& p) {
    const Coords<P> c = coords_of(p);
    for (std::size_t k = 0; k < c.size(); ++k) {
      if (c[k] < min[k]) min[k] = c[k];
      if (c[k] > max[k]) max[k] = c[k];
    }
  }
};

// Starts at the first point; a coordinate replaces a bound only when it lies
// beyond the tolerance, so the earliest of the coordinates within the
// tolerance of a bound stays. The points must not be empty.
template <class P>
Bounds<P> bounds_keeping_first(std::span<const P> points) {
  const double eps = DOUBLE_EPSILON;
  Bounds<P> b{coords_of(points.front()), coords_of(points.front())};
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Coords<P> c = coords_of(points[i]);
    for (std::size_t k = 0; k < c.size(); ++k) {
      if (compare(c[k], b.max[k], eps) == 1) b.max[k] = c[k];
    }
    for (std::size_t k = 0; k < c.size(); ++k) {
      if (compare(c[k], b.min[k], eps) == -1) b.min[k] = c[k];
    }
  }
  return b;
}

// Each bound is the last coordinate, in point order, that lies within the
// tolerance of the true extreme on its axis. A running "within the tolerance
// replaces" rule would let the bound creep inwards by up to the tolerance at
// every such point (y = 1, 0.9995, 0.999, ... ends far below 1); this keeps
// every bound within the tolerance of the extreme, so every point is
// contained, and agrees with that rule wherever it does not creep. NaN
// coordinates are passed over unless an axis holds nothing else. The points
// must not be empty.
template <class P>
Bounds<P> bounds_keeping_last(std::span<const P> points) {
  const double eps = DOUBLE_EPSILON;
  Bounds<P> extreme{coords_of(points.front()), coords_of(points.front())};
  for (const P& p : points) {
    const Coords<P> c = coords_of(p);
    for (std::size_t k = 0; k < c.size(); ++k) {
      if (c[k] > extreme.max[k] || extreme.max[k] != extreme.max[k]) extreme.max[k] = c[k];
      if (c[k] < extreme.min[k] || extreme.min[k] != extreme.min[k]) extreme.min[k] = c[k];
    }
  }
  Bounds<P> b = extreme;
  for (const P& p : points) {
    const Coords<P> c = coords_of(p);
    for (std::size_t k = 0; k < c.size(); ++k) {
      if (compare(c[k], extreme.max[k], eps) == 0) b.max[k] = c[k];
      if (compare(c[k], extreme.min[k], eps) == 0) b.min[k] = c[k];
    }
  }
  return b;
}

// Which end point's coordinate both bounds of an axis take when the two
// agree within the tolerance (the 2D box takes the first, the 3D the last).
enum class Tie { kFirst, kLast };

template <class P>
Bounds<P> segment_bounds(const P& first, const P& last, Tie tie) {
  const double eps = DOUBLE_EPSILON;
  const Coords<P> f = coords_of(first);
  const Coords<P> l = coords_of(last);
  Bounds<P> b{};
  for (std::size_t k = 0; k < f.size(); ++k) {
    const std::int8_t c = compare(f[k], l[k], eps);
    const double tied = tie == Tie::kFirst ? f[k] : l[k];
    b.max[k] = c == 0 ? tied : (c == 1 ? f[k] : l[k]);
    b.min[k] = c == 0 ? tied : (c == -1 ? f[k] : l[k]);
  }
  return b;
}

// The box `box` joined with the extremes widened by `margin` on every side;
// without extremes, or for a NaN margin, the whole space. A NaN bound of the
// box stays (it rejects every point, as the box did).
template <class P>
Bounds<P> widened_by(const Bounds<P>& box,
                     const std::optional<std::type_identity_t<Bounds<P>>>& extremes,
                     double margin) {
  Bounds<P> b = box;
  for (std::size_t k = 0; k < b.min.size(); ++k) {
    if (!extremes || std::isnan(margin)) {
      b.min[k] = -std::numeric_limits<double>::infinity();
      b.max[k] = std::numeric_limits<double>::infinity();
    } else {
      b.min[k] = std::min(b.min[k], extremes->min[k] - margin);
      b.max[k] = std::max(b.max[k], extremes->max[k] + margin);
    }
  }
  return b;
}

// The boundary test's answer for a point that a polygon's box rejects: its
// edges may hold points beyond the box, and a polygon contains the points of
// its boundary. The box rejected such points before the boundary test could
// refuse the rings (an edge whose ends lie within the tolerance, rings that
// do not flatten), so where that test throws they stay outside.
template <class Test>
bool held_beyond_box(Test&& on_boundary) {
  try {
    return on_boundary();
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Inclusive within the tolerance on every bound; NaN is never inside.
template <class P>
bool box_contains(const P& min, const P& max, const P& p, double eps) {
  const Coords<P> lo = coords_of(min);
  const Coords<P> hi = coords_of(max);
  const Coords<P> c = coords_of(p);
  for (std::size_t k = 0; k < c.size(); ++k) {
    if (compare(c[k], lo[k], eps) == -1 || compare(c[k], hi[k], eps) == 1) return false;
  }
  return true;
}

template <class P>
bool box_contains(const P& min, const P& max, const P& p) {
  return box_contains(min, max, p, DOUBLE_EPSILON);
}

// What the boxes of a polygon's Contains decide about p: false beyond the
// box of the boundary's reach, what the boundary test holds between that box
// and the polygon's, and nothing within the polygon's box, where the full
// test follows. `measured` (what the factory kept at the calling thread's
// precision, or null) holds both boxes, tested here with one read of the
// tolerance, far points first; without it `box`() builds the polygon's box,
// and only for a point outside it `in_reach`(box) tells whether the point
// lies within the reach.
template <class Measured, class MakeBox, class InReach, class P, class Test>
std::optional<bool> decided_by_boxes(const Measured* measured, MakeBox&& box, InReach&& in_reach,
                                     const P& p, Test&& on_boundary) {
  if (measured) {
    const double eps = DOUBLE_EPSILON;
    if (!box_contains(measured->reach.min(), measured->reach.max(), p, eps)) return false;
    if (!box_contains(measured->box.min(), measured->box.max(), p, eps)) {
      return held_beyond_box(on_boundary);
    }
    return std::nullopt;
  }
  const auto polygon_box = box();
  if (polygon_box.Contains(p)) return std::nullopt;
  return in_reach(polygon_box) && held_beyond_box(on_boundary);
}

}  // namespace kelvra::shape_twins
