// Per-thread precision settings that every tolerance and every WKT writer reads.
#pragma once

#include <cmath>

namespace kelvra {

// Number of decimals for output rounding and for the default tolerance.
// Starts at 3 in every thread; any int is accepted.
extern thread_local constinit int DECIMAL_PRECISION;

// Stateless: converts to 10^-DECIMAL_PRECISION of the calling thread at the
// moment of use, so a change of precision takes effect at once. The precision
// is negated as a double, so INT_MIN does not overflow.
struct DoubleEpsilon {
  operator double() const noexcept {
    return std::pow(10.0, -static_cast<double>(DECIMAL_PRECISION));
  }
};

extern thread_local constinit DoubleEpsilon DOUBLE_EPSILON;

}  // namespace kelvra
