// Not for users: the holder in which Polygon2D and Polygon3D keep what their
// factories measured; their layout needs its definition.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "kelvra/constants.h"

namespace kelvra::detail {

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

}  // namespace kelvra::detail
