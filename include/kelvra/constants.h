// Per-thread precision settings that every tolerance and every WKT writer reads.
#pragma once

#include "kelvra/detail/epsilon_cache.h"

namespace kelvra {

// Number of decimals for output rounding and for the default tolerance.
// Starts at 3 in every thread; any int is accepted. Point equality compares
// coordinates with the tolerance, but most other tests compare the quantity
// they compute, often a cross product (twice a triangle's area) that grows
// with the square of the lengths, not a distance.
extern thread_local constinit int DECIMAL_PRECISION;

// Stateless: converts to 10^-DECIMAL_PRECISION of the calling thread at the
// moment of use, so a change of precision takes effect at the next read. The
// power is computed once per change of precision: a read costs a compare.
struct DoubleEpsilon {
  operator double() const noexcept {
    const detail::EpsilonCache& cache = detail::epsilon_cache;
    if (cache.precision == DECIMAL_PRECISION) [[likely]] {
      return cache.value;
    }
    return detail::refresh_epsilon();
  }
};

extern thread_local constinit DoubleEpsilon DOUBLE_EPSILON;

}  // namespace kelvra
