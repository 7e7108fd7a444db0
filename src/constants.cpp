/*
 * Holds each thread's decimal precision, default 3, and caches its epsilon: refresh_epsilon
 * computes 10^-precision (precision 3 gives 0.001) and stores it with that precision.
 */
#include "kelvra/constants.h"

#include <climits>
#include <cmath>

namespace kelvra {

thread_local constinit int DECIMAL_PRECISION = 3;
thread_local constinit DoubleEpsilon DOUBLE_EPSILON{};

namespace detail {

// LLONG_MIN equals no int precision, so the cache starts out matching none.
thread_local constinit EpsilonCache epsilon_cache{LLONG_MIN, 0.0};

double refresh_epsilon() noexcept {
  const int precision = DECIMAL_PRECISION;
  const double value = std::pow(10.0, -static_cast<double>(precision));
  epsilon_cache = {precision, value};
  return value;
}

}  // namespace detail

}  // namespace kelvra
