// Not for users: the slot in which a polygon keeps the index of its edges
// that its point tests use; Polygon2D's layout needs its definition.
#pragma once

#include <atomic>
#include <cstdint>

namespace kelvra::detail {

// Empty until the point tests have asked for the index a few times (until
// then they walk every edge), then holding it, immutable. Copies of a slot
// that holds an index share it (the copied polygon has the same rings); a
// slot copied before that counts and builds on its own. A move takes the
// index from the source. Several threads may ask one slot at once: the
// index is built once.
class EdgeIndexSlot {
 public:
  struct Holder;

  EdgeIndexSlot() noexcept = default;
  EdgeIndexSlot(const EdgeIndexSlot& other) noexcept
      : holder_(Share(other.holder_.load(std::memory_order_acquire))) {}
  EdgeIndexSlot& operator=(const EdgeIndexSlot& other) noexcept {
    if (this != &other) {
      Release(holder_.exchange(Share(other.holder_.load(std::memory_order_acquire)),
                               std::memory_order_acq_rel));
    }
    return *this;
  }
  EdgeIndexSlot(EdgeIndexSlot&& other) noexcept
      : holder_(other.holder_.exchange(nullptr, std::memory_order_acq_rel)) {}
  EdgeIndexSlot& operator=(EdgeIndexSlot&& other) noexcept {
    if (this != &other) {
      Release(holder_.exchange(other.holder_.exchange(nullptr, std::memory_order_acq_rel),
                               std::memory_order_acq_rel));
    }
    return *this;
  }
  ~EdgeIndexSlot() { Release(holder_.load(std::memory_order_acquire)); }

  // The holder, or null before the first Get.
  Holder* Peek() const noexcept { return holder_.load(std::memory_order_acquire); }
  // The holder, made on the first call (by one thread where several race).
  Holder& Get() const;
  // How many times the index was asked for before this time.
  std::uint32_t Asked() const noexcept { return asked_.fetch_add(1, std::memory_order_relaxed); }

 private:
  // One more user of the holder, or none; one fewer, the last deleting it.
  static Holder* Share(Holder* holder) noexcept {
    if (holder) AddUser(*holder);
    return holder;
  }
  static void Release(Holder* holder) noexcept {
    if (holder) DropUser(*holder);
  }
  static void AddUser(Holder& holder) noexcept;
  static void DropUser(Holder& holder) noexcept;

  mutable std::atomic<Holder*> holder_{nullptr};
  mutable std::atomic<std::uint32_t> asked_{0};
};

}  // namespace kelvra::detail
