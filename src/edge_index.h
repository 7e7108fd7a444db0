// Internal: the edges of a polygon's closed rings, bucketed by the band of
// heights within which each can change a point test's answer, so that the
// tests of Polygon2D visit only the edges whose band holds the point's
// height. The tests' own edge code runs over those, and every other edge
// provably changes nothing (see BandOf in edge_index.cpp), so the answers
// are those of the walk over every edge, bit for bit.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kelvra/detail/edge_index_slot.h"
#include "kelvra/point2d.h"

namespace kelvra {

class EdgeIndex {
 public:
  // The index of the rings' edges for the point tests at tolerance eps; the
  // coordinates must be finite and below 2^500 in magnitude. Null where the
  // rings have more edges than 32-bit positions count.
  static std::unique_ptr<const EdgeIndex> Build(const std::vector<Point2D>& outer,
                                                const std::vector<std::vector<Point2D>>& holes,
                                                double eps);

  // The heights within which the edge v -> u can hold a point or change a
  // winding count of the point tests at tolerance eps.
  struct Band {
    double low;
    double high;
  };
  static Band BandOf(const Point2D& v, const Point2D& u, double eps);

  // The edges whose band holds the height y, in ring order: positions e in
  // Points(), the edge running from Points()[e] to Points()[e + 1].
  std::span<const std::uint32_t> Near(double y) const {
    if (!(y >= low_ && y <= high_)) return {};
    const std::size_t b = BucketOf(y);
    return {edges_.data() + starts_[b], edges_.data() + starts_[b + 1]};
  }
  const Point2D* Points() const { return points_.data(); }
  // The memory the index holds, in bytes.
  std::size_t Bytes() const;

 private:
  EdgeIndex() = default;

  // Monotone in y, so that an edge listed in the buckets of its band's ends
  // and all between is listed in the bucket of every height of its band.
  std::size_t BucketOf(double y) const {
    const double t = (y - low_) * scale_;
    return t < static_cast<double>(last_) ? static_cast<std::size_t>(t) : last_;
  }

  double low_ = 0.0;
  double high_ = -1.0;
  double scale_ = 0.0;
  std::size_t last_ = 0;  // the last bucket
  // The rings one after another, each closed by its first vertex again.
  std::vector<Point2D> points_;
  // Bucket b lists edges_[starts_[b]] up to edges_[starts_[b + 1]].
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> edges_;
};

// The index kept in `slot`, built from the rings once it has been asked for
// a few times; null before that and where it could not be built (the point
// tests then walk every edge).
const EdgeIndex* index_in(const detail::EdgeIndexSlot& slot, const std::vector<Point2D>& outer,
                          const std::vector<std::vector<Point2D>>& holes, double eps) noexcept;

namespace edge_index {

// The queries that walk every edge before the index is built: building
// costs about as much as these walks together (much of it the first touch
// of the index's memory), so a polygon asked a few times never pays for it,
// and one asked more pays at most about twice what walks alone would.
constexpr std::uint32_t kWalksFirst = 16;

// For tests: while true, the point tests walk every edge and ask no index.
extern std::atomic<bool> walk_only;

}  // namespace edge_index

}  // namespace kelvra
