// Internal: when a point counts as on a line. The tolerance eps bounds both
// the cross product d x (p - a) of the line's direction d with the point's
// offset from a point a of the line, and the point's distance from the line,
// |d x (p - a)| / |d|. Where |d| is 1 or more the first bound implies the
// second, so the rule narrows the cross-product test only along directions
// shorter than 1, where eps / |d| would reach far off the line. Every test of
// "on the line", "collinear", "a side of 0" or "a turn within the tolerance"
// that compares a cross product with eps goes through here.
#pragma once

#include <cmath>
#include <cstdint>

namespace kelvra::line_tolerance {

// `cross` = d x (p - a) and `base_sq` = d . d; NaN is never on the line.
inline bool on_line(double cross, double base_sq, double eps) {
  if (!(eps >= std::fabs(cross))) return false;
  return base_sq >= 1.0 || cross * cross <= eps * eps * base_sq;
}

// The rule's second half alone, for a caller whose cross product is known to
// lie within eps already: the distance |cross| / |d| is within eps too.
// Always true where |d| is 1 or more, whatever the cross product; otherwise
// false for NaN.
inline bool distance_within(double cross, double base_sq, double eps) {
  return base_sq >= 1.0 || cross * cross <= eps * eps * base_sq;
}

// The side of p: 0 on the line by the rule above, otherwise the sign of the
// cross product (+1 to the left of d, -1 to the right; +1 for NaN, as
// compare gives it).
inline std::int8_t side(double cross, double base_sq, double eps) {
  if (on_line(cross, base_sq, eps)) return 0;
  return cross < 0.0 ? -1 : 1;
}

// on_line for a line seen in a projection (a plane seen from a world axis)
// that shrinks the plane's cross products by 1 / `scale`: `cross` is the
// projection's and the tolerance bounds it as it is, while the point's
// distance from the line is |cross| * scale / |d|, with `base_sq` = d . d
// measured in the plane itself. At scale 1 it answers as on_line.
inline bool on_line_seen(double cross, double scale, double base_sq, double eps) {
  if (!(eps >= std::fabs(cross))) return false;
  const double in_plane = cross * scale;
  return in_plane * in_plane <= eps * eps * base_sq;
}

}  // namespace kelvra::line_tolerance
