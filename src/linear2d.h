// Internal to the units ray2d and line_segment2d: how a 2D ray or segment
// narrows the crossing of its line to its own extent.
#pragma once

#include <optional>

#include "kelvra/line2d.h"

namespace kelvra {

// The crossing of `line` with `other`, kept only when accept(sc, tc) holds
// (sc along `line`, tc along `other`).
template <class Accept>
PointIntersection2D filtered_intersection(const Line2D& line, const Line2D& other,
                                          Accept&& accept) {
  double sc = 0.0;
  double tc = 0.0;
  PointIntersection2D point = line.Intersection(other, sc, tc);
  if (point && accept(sc, tc)) return point;
  return std::nullopt;
}

}  // namespace kelvra
