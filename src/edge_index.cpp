#include "edge_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <utility>

namespace kelvra {

// Below or above the band:
// - both ends lie farther than eps above p's height (or both below), so
//   the counts pass the edge;
// - the edge does not hold p: a point it holds lies on its line within eps
//   (the cross product within eps is eps / L from a line L long, L >= 1;
//   shorter, the distance itself) at a fraction within eps of [0, 1], so
//   within eps * L beyond an end along the line (the fraction is the
//   point's distance from `first` over L), or equals an end within eps on
//   each axis: in all, within eps * L + eps of the edge's heights, with
//   a = |dx| + |dy| >= L;
// - p is not within eps of the edge as a distance, which the tolerant count
//   asks.
// The margin takes a quarter of eps (a + 1) more, a share of a and of the
// heights' magnitude against the rounding of the tests' differences, cross
// products and fractions (each some units in the last place of these).
EdgeIndex::Band EdgeIndex::BandOf(const Point2D& v, const Point2D& u, double eps) {
  const double a = std::fabs(u.x() - v.x()) + std::fabs(u.y() - v.y());
  const double magnitude = std::max(std::fabs(v.y()), std::fabs(u.y()));
  const double margin = 1.25 * eps * (a + 1.0) + 0x1p-40 * a + 0x1p-48 * magnitude;
  return {std::min(v.y(), u.y()) - margin, std::max(v.y(), u.y()) + margin};
}

namespace {

// Each bucket holds about as many edges as cross its heights plus twice the
// edges per bucket: the buckets are as many as the edges, fewer where the
// edges' bands are tall, so that the lists hold at most about three times
// as many entries as there are edges.
constexpr double kListsPerEdge = 2.0;

}  // namespace

// The build touches little memory beyond the index itself (whose first
// touch costs about as much as the computing): the bands are computed again
// in each pass rather than kept.
std::unique_ptr<const EdgeIndex> EdgeIndex::Build(const std::vector<Point2D>& outer,
                                                  const std::vector<std::vector<Point2D>>& holes,
                                                  double eps) {
  std::size_t total = 0;
  const auto count = [&](const std::vector<Point2D>& ring) {
    if (!ring.empty()) total += ring.size() + 1;
  };
  count(outer);
  for (const auto& hole : holes) count(hole);
  if (total < 2 || total >= std::numeric_limits<std::uint32_t>::max()) return nullptr;

  std::unique_ptr<EdgeIndex> index(new EdgeIndex);
  std::vector<Point2D>& points = index->points_;
  points.reserve(total);
  // Where each ring starts in points, and where the last one ends.
  std::vector<std::uint32_t> rings;
  const auto take = [&](const std::vector<Point2D>& ring) {
    if (ring.empty()) return;
    rings.push_back(static_cast<std::uint32_t>(points.size()));
    points.insert(points.end(), ring.begin(), ring.end());
    points.push_back(ring.front());
  };
  take(outer);
  for (const auto& hole : holes) take(hole);
  rings.push_back(static_cast<std::uint32_t>(points.size()));
  const auto band = [&](std::uint32_t e) { return BandOf(points[e], points[e + 1], eps); };
  // Each edge e (from points[e] to points[e + 1]) in ring order, or backwards.
  const auto each_edge = [&](auto&& visit) {
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
      for (std::uint32_t e = rings[r]; e + 1 < rings[r + 1]; ++e) visit(e);
    }
  };
  const auto each_edge_backwards = [&](auto&& visit) {
    for (std::size_t r = rings.size() - 1; r-- > 0;) {
      for (std::uint32_t e = rings[r + 1] - 1; e-- > rings[r];) visit(e);
    }
  };

  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  double tall = 0.0;
  std::size_t edges = 0;
  each_edge([&](std::uint32_t e) {
    const Band b = band(e);
    low = std::min(low, b.low);
    high = std::max(high, b.high);
    tall += b.high - b.low;
    ++edges;
  });
  const double span = high - low;
  if (!(span > 0.0 && tall > 0.0 && std::isfinite(tall))) return nullptr;
  const auto n = static_cast<double>(edges);
  const double wanted = std::min(n, kListsPerEdge * n * span / tall);
  const std::size_t buckets = std::max<std::size_t>(1, static_cast<std::size_t>(wanted));
  index->low_ = low;
  index->high_ = high;
  index->last_ = buckets - 1;
  index->scale_ = static_cast<double>(buckets) / span;
  const auto reach = [&](std::uint32_t e) {
    const Band b = band(e);
    return std::pair{index->BucketOf(b.low), index->BucketOf(b.high)};
  };

  // starts[k] counts the edges whose reach begins at bucket k less those
  // whose reach ended at k - 1 (modulo 2^32, as the running sum is), then
  // the end of bucket k's entries; the edges, put in backwards, move each
  // bucket's end down to its start and leave each bucket in ring order.
  std::vector<std::uint32_t>& starts = index->starts_;
  starts.assign(buckets + 1, 0);
  each_edge([&](std::uint32_t e) {
    const auto [first, last] = reach(e);
    ++starts[first];
    --starts[last + 1];
  });
  std::uint32_t running = 0;
  std::uint64_t entries = 0;
  for (std::size_t k = 0; k < buckets; ++k) {
    running += starts[k];
    entries += running;
    if (entries >= std::numeric_limits<std::uint32_t>::max()) return nullptr;
    starts[k] = static_cast<std::uint32_t>(entries);
  }
  starts[buckets] = static_cast<std::uint32_t>(entries);
  index->edges_.resize(entries);
  std::uint32_t* const to = index->edges_.data();
  each_edge_backwards([&](std::uint32_t e) {
    const auto [first, last] = reach(e);
    for (std::size_t k = first; k <= last; ++k) to[--starts[k]] = e;
  });
  return index;
}

std::size_t EdgeIndex::Bytes() const {
  return sizeof(EdgeIndex) + points_.capacity() * sizeof(Point2D) +
         (starts_.capacity() + edges_.capacity()) * sizeof(std::uint32_t);
}

// ---- The slot ------------------------------------------------------------------

struct detail::EdgeIndexSlot::Holder {
  std::atomic<long> users{1};
  std::once_flag once;
  // Set, with `index`, once the build has run.
  std::atomic<bool> built{false};
  std::unique_ptr<const EdgeIndex> index;
};

using Holder = detail::EdgeIndexSlot::Holder;

void detail::EdgeIndexSlot::AddUser(Holder& holder) noexcept {
  holder.users.fetch_add(1, std::memory_order_relaxed);
}

void detail::EdgeIndexSlot::DropUser(Holder& holder) noexcept {
  if (holder.users.fetch_sub(1, std::memory_order_acq_rel) == 1) delete &holder;
}

detail::EdgeIndexSlot::Holder& detail::EdgeIndexSlot::Get() const {
  Holder* holder = holder_.load(std::memory_order_acquire);
  if (holder) return *holder;
  Holder* fresh = new Holder;
  if (holder_.compare_exchange_strong(holder, fresh, std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
    return *fresh;
  }
  delete fresh;
  return *holder;
}

const EdgeIndex* index_in(const detail::EdgeIndexSlot& slot, const std::vector<Point2D>& outer,
                          const std::vector<std::vector<Point2D>>& holes, double eps) noexcept {
  try {
    Holder* holder = slot.Peek();
    if (!holder) {
      if (slot.Asked() < edge_index::kWalksFirst) return nullptr;
      holder = &slot.Get();
    }
    if (!holder->built.load(std::memory_order_acquire)) {
      std::call_once(holder->once, [&] {
        try {
          holder->index = EdgeIndex::Build(outer, holes, eps);
        } catch (const std::bad_alloc&) {
          // Without the memory the tests walk, with the same answers.
        }
        holder->built.store(true, std::memory_order_release);
      });
    }
    return holder->index.get();
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::atomic<bool> edge_index::walk_only{false};

}  // namespace kelvra
