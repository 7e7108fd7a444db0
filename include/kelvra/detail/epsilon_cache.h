// Not for users: the per-thread cache behind the inline conversion of
// DOUBLE_EPSILON (constants.h), which must see it to stay a compare per read.
#pragma once

namespace kelvra::detail {

// The tolerance of the precision it was last computed for, per thread. The
// precision is kept as a long long so that the initial value matches no int
// and the first read computes it.
struct EpsilonCache {
  long long precision;
  double value;
};
extern thread_local constinit EpsilonCache epsilon_cache;

// Computes 10^-DECIMAL_PRECISION (the precision negated as a double, so
// INT_MIN does not overflow), stores it in the cache and returns it.
double refresh_epsilon() noexcept;

}  // namespace kelvra::detail
