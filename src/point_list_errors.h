// Internal: the errors that the 2D and 3D point-list measures share.
#pragma once

#include <stdexcept>
#include <string>

#include "kelvra/constants.h"

namespace kelvra::point_sets {

// Fewer than 3 points left after remove_collinear; names the precision that
// made them collapse.
inline std::runtime_error too_few_area_points_error() {
  return std::runtime_error(
      "cannot compute area of a set of points with less than 3 unique points; points are too "
      "close with " +
      std::to_string(DECIMAL_PRECISION) + " decimals precision");
}

// A NaN area would pass every orientation test (compare gives +1) and reach
// the shapes as a counter-clockwise ring.
inline std::runtime_error non_finite_area_error() {
  return std::runtime_error("cannot compute area of a set of points with non-finite coordinates");
}

}  // namespace kelvra::point_sets
