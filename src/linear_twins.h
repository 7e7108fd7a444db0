// Internal: the members that the 2D and 3D segments and rays compute the same
// way, written once over the point and vector types of either dimension.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "factory_errors.h"
#include "kelvra/constants.h"
#include "kelvra/utils.h"

namespace kelvra::linear_twins {

// The two-point factories refuse end points equal within the current tolerance.
template <class P>
void require_apart(const P& first, const P& last) {
  if (first.AlmostEquals(last, DOUBLE_EPSILON)) throw too_close_error(first.ToWkt(), last.ToWkt());
}

// Equal end points in the same or in the reversed order.
template <class P>
bool same_ends(const P& a0, const P& a1, const P& b0, const P& b1, double tolerance) {
  return (a0.AlmostEquals(b0, tolerance) && a1.AlmostEquals(b1, tolerance)) ||
         (a0.AlmostEquals(b1, tolerance) && a1.AlmostEquals(b0, tolerance));
}

// The foot on the segment, clamped to its ends. For coinciding end points the
// unit vector and the parameter are NaN and both tests rank +1: `last`.
template <class P>
P project_onto_segment(const P& first, const P& last, const P& p) {
  const auto u = (last - first).Normalize();
  const double along = (p - first).Dot(u);
  const double eps = DOUBLE_EPSILON;
  if (compare(along, 0.0, eps) != 1) return first;
  if (compare(along, (last - first).Length(), eps) != -1) return last;
  return first + u * along;
}

// A distance ratio, not a projection parameter: a point off the line by less
// than the tolerance gets the ratio of its true distance from `first`; a point
// off the line gives +infinity. The sign is that of the dot product itself:
// the product scales with the length, so on a segment shorter than 1 a point
// well before `first` has one within the tolerance of 0, and taking that as
// "not before" put such points after `first`, inside the segment.
template <class P>
double location_on_line(const P& first, const P& last, bool on_line, const P& p) {
  if (!on_line) return std::numeric_limits<double>::infinity();
  const auto offset = p - first;
  const double before = offset.Dot(last - first) < 0.0 ? -1.0 : 1.0;
  return before * offset.Length() / (last - first).Length();
}

// The same, with the segment's line deciding whether p lies on it.
template <class P, class Line>
double location_on_segment(const P& first, const P& last, const Line& line, const P& p) {
  return location_on_line(first, last, line.Contains(p), p);
}

// The location (of p) within [0, 1] up to the tolerance, which applies to the
// fraction, so the slack along a segment is the tolerance times its length;
// or p equal to an end point within the tolerance, as point equality says. On
// a segment shorter than 1 the fraction's slack is shorter than the
// tolerance, and without the second test a point that equals `last` would
// lie off the segment.
template <class P>
bool segment_holds(const P& first, const P& last, double location, const P& p) {
  const double eps = DOUBLE_EPSILON;
  if (compare(location, 0.0, eps) != -1 && compare(location, 1.0, eps) != 1) return true;
  // P::AlmostEquals, inline: most segments that a polyline or a ring tries
  // hold nothing, and come here.
  const auto equal = [eps](const P& a, const P& b) {
    const auto near = [eps](double u, double v) { return eps >= std::fabs(u - v); };
    if constexpr (requires { a.z(); }) {
      if (!near(a.z(), b.z())) return false;
    }
    return near(a.x(), b.x()) && near(a.y(), b.y());
  };
  return equal(p, first) || equal(p, last);
}

template <class P>
P interpolate_segment(const P& first, const P& last, double t) {
  const double eps = DOUBLE_EPSILON;
  if (compare(t, 0.0, eps) == -1) return first;
  if (compare(t, 1.0, eps) == 1) return last;
  return first + (last - first) * t;
}

// Lines and rays refuse a direction whose length is within the tolerance of 0.
template <class V>
void require_direction(const V& v) {
  if (compare(v.Length(), 0.0, DOUBLE_EPSILON) == 0) throw zero_direction_error();
}

// Level with the origin counts as ahead; a NaN direction has every point ahead.
template <class P, class V>
bool ahead_of(const P& origin, const V& direction, const P& p) {
  return compare(direction.Dot(p - origin), 0.0, DOUBLE_EPSILON) != -1;
}

template <class P, class V>
P project_onto_ray(const P& origin, const V& direction, const P& p) {
  const double along = (p - origin).Dot(direction);
  if (compare(along, 0.0, DOUBLE_EPSILON) != 1) return origin;
  return origin + direction * along;
}

// A ray's line runs through its origin and origin + direction, which carries
// the direction only to the spacing of doubles at the origin: a crossing 3e6
// from an origin near 1e6 moves by about 1e-4, and from about 4.5e15 the
// direction is lost. So the rays' crossings and connections are computed
// along the unit direction itself (`exact`). The result on the line
// (`plain`) is kept where the line carries the direction exactly or where
// both agree within this share of the tolerance, so that results that lost
// nothing that shows stay as they were.
inline constexpr double kDirectionShare = 0x1p-10;

// The result of the plain computation where it agrees with the exact one
// within that share of the tolerance, otherwise the exact one, also where the
// plain computation refuses its input. `moved(plain, exact, tolerance)` tells
// whether the results differ by more than the tolerance; as result_moved, it
// must tell an empty result from any other, so an empty exact result stands
// without the plain one.
template <class Plain, class Exact, class Moved>
auto plain_unless_moved(Plain&& plain, Exact&& exact, Moved&& moved) {
  auto precise = exact();
  if (!precise) return precise;
  try {
    auto kept = plain();
    if (!moved(kept, precise, kDirectionShare * DOUBLE_EPSILON)) return kept;
  } catch (const std::runtime_error&) {
  }
  return precise;
}

// plain_unless_moved, or the plain result alone where the line carries the
// direction exactly. The plain computation may refuse a line whose
// direction rounded away entirely (a zero difference vector), which the
// exact one does not have.
template <class Plain, class Exact, class Moved>
auto along_direction(bool carried, Plain&& plain, Exact&& exact, Moved&& moved) {
  if (carried) return plain();
  return plain_unless_moved(plain, exact, moved);
}

// The vectors are the same bit for bit.
template <class V>
bool identical(const V& a, const V& b) {
  if constexpr (requires { a.z(); }) {
    if (a.z() != b.z()) return false;
  }
  return a.x() == b.x() && a.y() == b.y();
}

// A coordinate differs by more than the tolerance; NaN differs from nothing.
template <class P>
bool point_moved(const P& a, const P& b, double tolerance) {
  const auto beyond = [tolerance](double u, double v) { return std::fabs(u - v) > tolerance; };
  if constexpr (requires { a.z(); }) {
    if (beyond(a.z(), b.z())) return true;
  }
  return beyond(a.x(), b.x()) || beyond(a.y(), b.y());
}

// Two results differ: one is empty and the other not, they hold different
// alternatives, or a point or an end of a segment moved. Only points and
// segments are compared: another alternative counts as moved.
struct ResultMoved {
  template <class T>
  bool operator()(const std::optional<T>& a, const std::optional<T>& b, double tolerance) const {
    if (a.has_value() != b.has_value()) return true;
    return a && moved(*a, *b, tolerance);
  }

  template <class... T>
  static bool moved(const std::variant<T...>& a, const std::variant<T...>& b, double tolerance) {
    if (a.index() != b.index()) return true;
    return std::visit(
        [&](const auto& x) { return moved(x, std::get<std::decay_t<decltype(x)>>(b), tolerance); },
        a);
  }

  template <class S>
  static bool moved(const S& a, const S& b, double tolerance) {
    if constexpr (requires { a.First(); }) {
      return point_moved(a.First(), b.First(), tolerance) ||
             point_moved(a.Last(), b.Last(), tolerance);
    } else if constexpr (requires { a.x(); }) {
      return point_moved(a, b, tolerance);
    } else {
      return true;
    }
  }
};
inline constexpr ResultMoved result_moved{};

}  // namespace kelvra::linear_twins
