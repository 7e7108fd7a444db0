// Internal: the validating factories' errors that the lines, rays and
// segments of both dimensions and the 2D polyline and polygon share. Both name
// the current DECIMAL_PRECISION.
#pragma once

#include <stdexcept>
#include <string>

#include "kelvra/constants.h"

namespace kelvra {

// Two points equal within the tolerance; takes the WKT texts of the points.
inline std::runtime_error too_close_error(const std::string& wkt1, const std::string& wkt2) {
  return std::runtime_error("point " + wkt1 + " and " + wkt2 + " are too close with " +
                            std::to_string(DECIMAL_PRECISION) + " decimals precision");
}

inline std::runtime_error zero_direction_error() {
  return std::runtime_error("the direction is almost zero with " +
                            std::to_string(DECIMAL_PRECISION) + " decimals precision");
}

}  // namespace kelvra
