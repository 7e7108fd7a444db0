// Per-thread precision settings that every tolerance and every WKT writer reads.
#pragma once

#include <cmath>  // kept for the units that reach it through this header
#include <optional>
#include <type_traits>
#include <utility>

namespace kelvra {

// Number of decimals for output rounding and for the default tolerance.
// Starts at 3 in every thread; any int is accepted.
extern thread_local constinit int DECIMAL_PRECISION;

namespace detail {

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

}  // namespace detail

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

// A value that a factory measured at the calling thread's precision, kept
// with that precision: Here() gives it only while the calling thread's
// precision is the same. Copies keep it; a move takes it from the source,
// whose vertices went with the move, and a self-move drops it.
template <class T>
class MeasuredAt {
 public:
  MeasuredAt() = default;
  explicit MeasuredAt(T value) : stored_(Stored{DECIMAL_PRECISION, std::move(value)}) {}
  MeasuredAt(const MeasuredAt&) = default;
  MeasuredAt& operator=(const MeasuredAt&) = default;
  MeasuredAt(MeasuredAt&& other) noexcept(std::is_nothrow_move_constructible_v<T>)
      : stored_(std::exchange(other.stored_, std::nullopt)) {}
  MeasuredAt& operator=(MeasuredAt&& other) noexcept(std::is_nothrow_move_assignable_v<T>) {
    if (this == &other) {
      stored_.reset();
    } else {
      stored_ = std::exchange(other.stored_, std::nullopt);
    }
    return *this;
  }

  const T* Here() const {
    return stored_ && stored_->precision == DECIMAL_PRECISION ? &stored_->value : nullptr;
  }

 private:
  struct Stored {
    int precision;
    T value;
  };
  std::optional<Stored> stored_;
};

}  // namespace kelvra
