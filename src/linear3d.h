// Internal to the units line3d, ray3d, line_segment3d and plane: the one
// scheme by which a 3D line, ray or segment meets or connects to another,
// and the spans along which the plane meets them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "kelvra/constants.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/utils.h"
#include "line_approach.h"
#include "linear_twins.h"

namespace kelvra::linear3d {

// The parameters along the supporting line that belong to the object.
enum class Extent { kLine, kRay, kSegment };

// An object as the closest-point functions see it: parameter 0 at p0 and 1 at
// p0 + d. A ray's d is its unit direction, so its parameter is a distance.
struct Span {
  Point3D p0;
  Vector3D d;
  Extent extent;

  Point3D At(double t) const { return p0 + d * t; }
};

inline Span span_of(const Line3D& line) {
  return {line.First(), line.Last() - line.First(), Extent::kLine};
}
inline Span span_of(const Ray3D& ray) { return {ray.Origin(), ray.Direction(), Extent::kRay}; }
inline Span span_of(const LineSegment3D& s) {
  return {s.First(), s.Last() - s.First(), Extent::kSegment};
}

// The span of the object's line through its two points, origin and
// origin + direction for a ray (see linear_twins::along_direction).
template <class T>
Span line_span_of(const T& object) {
  return span_of(object);
}
inline Span line_span_of(const Ray3D& ray) {
  return {ray.Origin(), (ray.Origin() + ray.Direction()) - ray.Origin(), Extent::kRay};
}

// Whether the line through the object's two points carries its direction
// exactly: always but for a ray.
template <class T>
bool carries_direction(const T&) {
  return true;
}
inline bool carries_direction(const Ray3D& ray) {
  return linear_twins::identical(line_span_of(ray).d, ray.Direction());
}

inline bool admits(Extent extent, double t, double eps) {
  switch (extent) {
    case Extent::kRay:
      return is_greater_or_equal(t, 0.0, eps);
    case Extent::kSegment:
      return is_in_range(t, 0.0, 1.0, eps);
    case Extent::kLine:
      break;
  }
  return true;
}

inline double clamp(Extent extent, double t, double eps) {
  if (extent == Extent::kLine) return t;
  if (compare(t, 0.0, eps) == -1) return 0.0;
  if (extent == Extent::kSegment && compare(t, 1.0, eps) == 1) return 1.0;
  return t;
}

// The 3D touch test: the rounded point distance is 0 within the tolerance.
inline bool touch(const Point3D& p, const Point3D& q) {
  return compare(p.DistanceTo(q), 0.0, DOUBLE_EPSILON) == 0;
}

// Where the supporting lines meet, if that point lies within both objects;
// the point is on a's line.
inline PointIntersection3D meet(const Span& a, const Span& b) {
  double sc = 0.0;
  double tc = 0.0;
  const auto p = line_approach::intersection(a.p0, a.d, b.p0, b.d, sc, tc);
  if (!p) return std::nullopt;
  const double eps = DOUBLE_EPSILON;
  if (!admits(a.extent, sc, eps) || !admits(b.extent, tc, eps)) return std::nullopt;
  return *p;
}

// The parameter inside the object nearest to t, without tolerance (NaN stays).
inline double confine(Extent extent, double t) {
  if (extent == Extent::kLine) return t;
  if (t < 0.0) return 0.0;
  if (extent == Extent::kSegment && t > 1.0) return 1.0;
  return t;
}

// The parameter of the object's point nearest to p.
inline double nearest(const Span& span, const Point3D& p) {
  const Vector3D& d = span.d;
  return confine(span.extent, (p - span.p0).Dot(d) / d.Dot(d));
}

// One candidate connection, from a.At(s) to b.At(t).
struct Link {
  Point3D from;
  Point3D to;
  double length;  // not rounded
  double scale;   // the largest coordinate magnitude of the two points
};

inline Link link(const Span& a, double s, const Span& b, double t) {
  const Point3D p = a.At(s);
  const Point3D q = b.At(t);
  const double scale = std::max({std::abs(p.x()), std::abs(p.y()), std::abs(p.z()), std::abs(q.x()),
                                 std::abs(q.y()), std::abs(q.z())});
  return {p, q, (q - p).Length(), scale};
}

// Connections of parallel objects measured from different points differ by
// rounding alone (a few units in the last place of the coordinates): within
// this share of the coordinates' magnitude they count as equally short.
inline constexpr double kTieShare = 1e-12;

// Below this squared sine of their angle two directions agree up to rounding,
// and crossing parameters computed from them would be noise.
inline constexpr double kParallelSine2 = 1e-24;

// The closest approach of the supporting lines when it lies inside both
// objects, for nearly parallel objects. The tolerant parallel test of
// distance_line_to_line compares a*c - b*b, of the fourth power of length,
// with an absolute tolerance, so it takes short or nearly parallel objects
// for parallel and misses where they cross, and just above it the formula
// loses most of its digits to cancellation. The cross product keeps its
// relative precision down to tiny angles; the error it leaves along the
// common direction would still differ between the two points, so the point
// on b is the foot of the one on a.
inline std::optional<Link> crossing_link(const Span& a, const Span& b) {
  const Vector3D& u = a.d;
  const Vector3D& v = b.d;
  const Vector3D n = u.Cross(v);
  const double nn = n.Dot(n);
  if (!(nn > kParallelSine2 * u.Dot(u) * v.Dot(v))) return std::nullopt;
  const double s = (b.p0 - a.p0).Cross(v).Dot(n) / nn;
  const double t = (a.At(s) - b.p0).Dot(v) / v.Dot(v);
  if (confine(a.extent, s) != s || confine(b.extent, t) != t) return std::nullopt;
  return link(a, s, b, t);
}

// The end parameters of an object (none for a line), the one nearest to t
// first.
struct Ends {
  std::array<double, 2> t;
  std::size_t count;
  const double* begin() const { return t.data(); }
  const double* end() const { return t.data() + count; }
};

inline Ends ends_of(Extent extent, double t) {
  switch (extent) {
    case Extent::kRay:
      return {{0.0, 0.0}, 1};
    case Extent::kSegment:
      return t > 0.5 ? Ends{{1.0, 0.0}, 2} : Ends{{0.0, 1.0}, 2};
    case Extent::kLine:
      break;
  }
  return {{0.0, 0.0}, 0};
}

// The shortest connection from a to b, given the closest approach (sc, tc)
// of the supporting lines. The squared distance is convex in the two
// parameters, so its minimum over both objects is either that closest
// approach, when it lies inside both, or lies on an edge of the parameter
// domain: an end of one object joined to its nearest point of the other.
// Projecting that point back onto the first object can only shorten the
// link. Of equally short connections (parallel objects) the first of this
// order wins: each parameter clamped on its own (exactly the closest
// approach when both lie inside; for parallel objects the perpendicular from
// a's first point), the links from a's ends (the end that clamp reached or is
// nearest first), those from b's ends, the crossing computed afresh.
inline std::pair<Point3D, Point3D> shortest_link(const Span& a, const Span& b, double sc,
                                                 double tc) {
  const double eps = DOUBLE_EPSILON;
  const double s0 = clamp(a.extent, sc, eps);
  const double t0 = clamp(b.extent, tc, eps);
  // At most: the clamped pair, two ends of each object, the crossing.
  std::array<std::optional<Link>, 6> links;
  std::size_t n = 0;
  links[n++] = link(a, s0, b, t0);
  // NaN input gives NaN parameters: the connection carries them.
  if (std::isnan(links[0]->length)) return {links[0]->from, links[0]->to};
  for (const double s : ends_of(a.extent, s0)) {
    const double t = nearest(b, a.At(s));
    links[n++] = link(a, nearest(a, b.At(t)), b, t);
  }
  for (const double t : ends_of(b.extent, t0)) {
    const double s = nearest(a, b.At(t));
    links[n++] = link(a, s, b, nearest(b, a.At(s)));
  }
  links[n++] = crossing_link(a, b);

  const Link* best = &*links[0];
  for (std::size_t i = 1; i < n; ++i) {
    if (links[i] && links[i]->length < best->length) best = &*links[i];
  }
  // The first that ties with the shortest; a NaN length never ties.
  std::size_t pick = 0;
  while (!links[pick] ||
         !(links[pick]->length <=
           best->length + kTieShare * (1.0 + std::max(links[pick]->scale, best->scale)))) {
    ++pick;  // ends at best at the latest
  }
  return {links[pick]->from, links[pick]->to};
}

// The connecting segment from a to b: the shortest connection between the
// two objects, empty when it is shorter than the touch distance. The
// parameters of the lines' closest approach come from
// distance_line_to_line, which also refuses degenerate objects. `ends_touch`
// holds the containment tests of the pairs that have them: asked only when
// that closest approach touches, it makes objects on one line that overlap or
// meet at an end give empty.
template <class EndsTouch>
std::optional<LineSegment3D> connect(const Span& a, const Span& b, EndsTouch&& ends_touch) {
  double sc = 0.0;
  double tc = 0.0;
  line_approach::distance(a.p0, a.d, b.p0, b.d, sc, tc);
  if (touch(a.At(sc), b.At(tc)) && ends_touch()) return std::nullopt;
  const auto [p, q] = shortest_link(a, b, sc, tc);
  if (touch(p, q)) return std::nullopt;
  return LineSegment3D::Make(p, q);
}

inline std::optional<LineSegment3D> connect(const Span& a, const Span& b) {
  return connect(a, b, [] { return false; });
}

// Where two of the objects meet (see meet); a ray's point is computed along
// its unit direction (see linear_twins::along_direction).
template <class A, class B>
PointIntersection3D meet_of(const A& a, const B& b) {
  return linear_twins::along_direction(
      carries_direction(a) && carries_direction(b),
      [&] { return meet(line_span_of(a), line_span_of(b)); },
      [&] { return meet(span_of(a), span_of(b)); }, linear_twins::result_moved);
}

// The connecting segment of two of the objects (see connect), a ray's
// computed along its unit direction.
template <class A, class B, class EndsTouch>
std::optional<LineSegment3D> connect_of(const A& a, const B& b, EndsTouch&& ends_touch) {
  return linear_twins::along_direction(
      carries_direction(a) && carries_direction(b),
      [&] { return connect(line_span_of(a), line_span_of(b), ends_touch); },
      [&] { return connect(span_of(a), span_of(b), ends_touch); }, linear_twins::result_moved);
}

template <class A, class B>
std::optional<LineSegment3D> connect_of(const A& a, const B& b) {
  return connect_of(a, b, [] { return false; });
}

inline std::optional<LineSegment3D> flipped(const std::optional<LineSegment3D>& s) {
  if (!s) return std::nullopt;
  return s->Flip();
}

inline double length_of(const std::optional<LineSegment3D>& s) { return s ? s->Length() : 0.0; }

inline Point3D point_of(const std::vector<double>& c) { return {c[0], c[1], c[2]}; }
inline Vector3D vector_of(const std::vector<double>& c) { return {c[0], c[1], c[2]}; }

}  // namespace kelvra::linear3d
