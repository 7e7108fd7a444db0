#include "sweep_search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <queue>
#include <stdexcept>
#include <utility>
#include <variant>

#include "kelvra/utils.h"

namespace kelvra::sweep {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// ---- The sweep line's order ----------------------------------------------

// Segment ids from bottom to top in blocks of bounded size. Each id knows its
// block and its slot, so neighbours, removal and the exchange of two
// neighbours cost no search; an insertion searches the blocks' last entries,
// then one block.
class SweepOrder {
 public:
  explicit SweepOrder(std::size_t ids) : block_of_(ids, kNone), slot_of_(ids, 0) {}

  // Inserts id before the first entry e for which before(e) is false.
  template <class Before>
  void Insert(std::uint32_t id, Before&& before) {
    Place at{0, 0};
    if (order_.empty()) {
      order_.push_back(NewBlock());
      rank_[order_[0]] = 0;
    } else {
      at = LowerBound(before);
    }
    const std::uint32_t b = order_[at.rank];
    Block& block = blocks_[b];
    std::copy_backward(block.ids + at.slot, block.ids + block.size, block.ids + block.size + 1);
    block.ids[at.slot] = id;
    ++block.size;
    block_of_[id] = b;
    Renumber(b, at.slot);
    if (block.size == kCapacity) Split(at.rank);
  }

  void Erase(std::uint32_t id) {
    const std::uint32_t b = block_of_[id];
    Block& block = blocks_[b];
    const std::uint32_t slot = slot_of_[id];
    std::copy(block.ids + slot + 1, block.ids + block.size, block.ids + slot);
    --block.size;
    block_of_[id] = kNone;
    Renumber(b, slot);
    if (block.size == 0) {
      RemoveBlock(rank_[b]);
    } else if (block.size < kSmall) {
      MergeAround(rank_[b]);
    }
  }

  // The entry directly below or above id; kNone at either end.
  std::uint32_t Below(std::uint32_t id) const {
    const std::uint32_t b = block_of_[id];
    if (const std::uint32_t slot = slot_of_[id]; slot > 0) return blocks_[b].ids[slot - 1];
    const std::uint32_t rank = rank_[b];
    if (rank == 0) return kNone;
    const Block& lower = blocks_[order_[rank - 1]];
    return lower.ids[lower.size - 1];
  }
  std::uint32_t Above(std::uint32_t id) const {
    const std::uint32_t b = block_of_[id];
    if (const std::uint32_t slot = slot_of_[id]; slot + 1 < blocks_[b].size) {
      return blocks_[b].ids[slot + 1];
    }
    const std::uint32_t rank = rank_[b] + 1;
    return rank < order_.size() ? blocks_[order_[rank]].ids[0] : kNone;
  }

  // Exchanges lo with the entry directly above it.
  void SwapUp(std::uint32_t lo) {
    const std::uint32_t up = Above(lo);
    blocks_[block_of_[lo]].ids[slot_of_[lo]] = up;
    blocks_[block_of_[up]].ids[slot_of_[up]] = lo;
    std::swap(block_of_[lo], block_of_[up]);
    std::swap(slot_of_[lo], slot_of_[up]);
  }

  // The first entry e for which before(e) is false; kNone if there is none.
  template <class Before>
  std::uint32_t First(Before&& before) const {
    if (order_.empty()) return kNone;
    const Place at = LowerBound(before);
    const Block& block = blocks_[order_[at.rank]];
    return at.slot < block.size ? block.ids[at.slot] : kNone;
  }

 private:
  static constexpr std::uint32_t kCapacity = 128;  // split when full
  static constexpr std::uint32_t kSmall = 24;      // merge below this
  static constexpr std::uint32_t kMerged = 96;     // largest block a merge makes

  struct Block {
    std::uint32_t size = 0;
    std::uint32_t ids[kCapacity];
  };
  struct Place {
    std::size_t rank;  // of the block in order_
    std::uint32_t slot;
  };

  // A binary search over the whole sequence: first over the blocks' last
  // entries, then inside the block found.
  template <class Before>
  Place LowerBound(Before& before) const {
    std::size_t low = 0;
    std::size_t high = order_.size();
    while (low < high) {
      const std::size_t mid = (low + high) / 2;
      const Block& block = blocks_[order_[mid]];
      if (before(block.ids[block.size - 1])) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    if (low == order_.size()) return {low - 1, blocks_[order_[low - 1]].size};
    const Block& block = blocks_[order_[low]];
    const std::uint32_t* slot = std::partition_point(block.ids, block.ids + block.size, before);
    return {low, static_cast<std::uint32_t>(slot - block.ids)};
  }

  void Renumber(std::uint32_t b, std::uint32_t from) {
    const Block& block = blocks_[b];
    for (std::uint32_t s = from; s < block.size; ++s) slot_of_[block.ids[s]] = s;
  }

  void RenumberRanks(std::size_t from) {
    for (std::size_t r = from; r < order_.size(); ++r) {
      rank_[order_[r]] = static_cast<std::uint32_t>(r);
    }
  }

  std::uint32_t NewBlock() {
    std::uint32_t b;
    if (!free_.empty()) {
      b = free_.back();
      free_.pop_back();
    } else {
      b = static_cast<std::uint32_t>(blocks_.size());
      blocks_.emplace_back();
      rank_.push_back(0);
    }
    blocks_[b].size = 0;
    return b;
  }

  void Split(std::size_t rank) {
    const std::uint32_t upper = NewBlock();  // may move blocks_: no reference held
    const std::uint32_t b = order_[rank];
    Block& from = blocks_[b];
    Block& to = blocks_[upper];
    const std::uint32_t half = from.size / 2;
    std::copy(from.ids + half, from.ids + from.size, to.ids);
    to.size = from.size - half;
    from.size = half;
    for (std::uint32_t s = 0; s < to.size; ++s) block_of_[to.ids[s]] = upper;
    Renumber(upper, 0);
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(rank) + 1, upper);
    RenumberRanks(rank + 1);
  }

  void RemoveBlock(std::size_t rank) {
    free_.push_back(order_[rank]);
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(rank));
    RenumberRanks(rank);
  }

  // Moves the block after `rank` into the one at `rank`.
  void MergeNext(std::size_t rank) {
    const std::uint32_t b = order_[rank];
    Block& into = blocks_[b];
    const Block& from = blocks_[order_[rank + 1]];
    const std::uint32_t start = into.size;
    std::copy(from.ids, from.ids + from.size, into.ids + start);
    into.size += from.size;
    for (std::uint32_t s = start; s < into.size; ++s) block_of_[into.ids[s]] = b;
    Renumber(b, start);
    RemoveBlock(rank + 1);
  }

  void MergeAround(std::size_t rank) {
    const auto size_at = [&](std::size_t r) { return blocks_[order_[r]].size; };
    if (rank + 1 < order_.size() && size_at(rank) + size_at(rank + 1) <= kMerged) {
      MergeNext(rank);
    } else if (rank > 0 && size_at(rank - 1) + size_at(rank) <= kMerged) {
      MergeNext(rank - 1);
    }
  }

  std::vector<Block> blocks_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> order_;     // blocks from bottom to top
  std::vector<std::uint32_t> rank_;      // block -> its index in order_
  std::vector<std::uint32_t> block_of_;  // id -> block, kNone when not active
  std::vector<std::uint32_t> slot_of_;   // id -> index in its block
};

// ---- Segments as the sweep reads them --------------------------------------

// The supporting line: the left end point (the lower one of a vertical
// segment) and the slope. Read for every height, so kept small.
struct SweptLine {
  double x;
  double y;
  double slope;
};

struct Reach {
  // The swept range: the segment extended at both ends by the fraction of
  // its length that the pair test accepts beyond an end.
  double x0;
  double x1;
  double y0;  // of a vertical segment, in y
  double y1;
  double dx;    // right.x - left.x
  double size;  // |dx| + |dy|
  bool vertical;
  bool point;  // end points within the tolerance: no line can be made
};

// The fraction of its length by which a segment is swept beyond each end.
// LineSegment2D::Intersection accepts a fraction up to eps outside [0, 1];
// the small excess covers the rounding of that fraction. Beyond a tolerance
// of 1 the extension stays at one length: touches that far beyond an end are
// not looked for.
double extension_of(double eps) { return std::min(eps, 1.0) * (1.0 + 1e-6) + 1e-12; }

bool share_end_point(const LineSegment2D& p, const LineSegment2D& q, double eps) {
  return p.First().AlmostEquals(q.First(), eps) || p.First().AlmostEquals(q.Last(), eps) ||
         p.Last().AlmostEquals(q.First(), eps) || p.Last().AlmostEquals(q.Last(), eps);
}

// The end points in exact x-then-y order.
std::pair<Point2D, Point2D> left_right(const LineSegment2D& s) {
  const Point2D& a = s.First();
  const Point2D& b = s.Last();
  if (b.x() < a.x() || (b.x() == a.x() && b.y() < a.y())) return {b, a};
  return {a, b};
}

// The segments in the order in which the sweep meets them, so that segments
// near each other in the sweep line lie near each other in memory too;
// `original` holds each one's index in the caller's list.
struct SweptList {
  std::vector<LineSegment2D> segments;
  std::vector<std::uint32_t> original;
};

// A key whose unsigned order is the order of the (non-NaN) doubles, -0.0 and
// 0.0 alike, as operator< compares them.
std::uint64_t ordered_bits(double x) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x + 0.0);  // -0.0 -> 0.0
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

// Below this many items a comparison sort is the quicker one (a radix pass
// clears and sums 65,536 counters).
constexpr std::size_t kRadixFrom = 16384;

// Stable least-significant-digit radix sort of the items by the low `bits`
// bits of key(item), 16 bits a pass. Sorting by a minor key first and a major
// one after gives the lexicographic order in linear time; at 100,000
// segments the comparison sorts' n log n, with their cache misses, were the
// largest single cost of a sweep.
template <class T, class Key>
void radix_sort(std::vector<T>& items, std::vector<T>& spare, Key&& key, int bits) {
  constexpr int kDigit = 16;
  constexpr std::uint64_t kMask = (std::uint64_t{1} << kDigit) - 1;
  std::vector<std::size_t> count(std::size_t{1} << kDigit);
  spare.resize(items.size());
  for (int shift = 0; shift < bits; shift += kDigit) {
    std::fill(count.begin(), count.end(), 0);
    for (const T& item : items) ++count[(key(item) >> shift) & kMask];
    // A digit that all items share moves nothing.
    if (count[(key(items.front()) >> shift) & kMask] == items.size()) continue;
    std::size_t sum = 0;
    for (std::size_t& c : count) sum += std::exchange(c, sum);
    for (const T& item : items) spare[count[(key(item) >> shift) & kMask]++] = item;
    items.swap(spare);
  }
}

// (x, index) pairs listed by increasing index, into increasing (x, index)
// order: the order std::sort gives them.
void sort_starts(std::vector<std::pair<double, std::uint32_t>>& starts) {
  if (starts.size() < kRadixFrom) {
    std::sort(starts.begin(), starts.end());
    return;
  }
  std::vector<std::pair<double, std::uint32_t>> spare;
  radix_sort(
      starts, spare, [](const auto& s) { return ordered_bits(s.first); }, 64);
}

SweptList in_sweep_order(const std::vector<LineSegment2D>& segments, double eps) {
  if (segments.size() >= kNone) throw std::length_error("too many segments for the sweep");
  const double extension = extension_of(eps);
  std::vector<std::pair<double, std::uint32_t>> starts;
  starts.reserve(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const auto [l, r] = left_right(segments[i]);
    starts.emplace_back(l.x() - extension * (r.x() - l.x()), static_cast<std::uint32_t>(i));
  }
  sort_starts(starts);
  SweptList list;
  list.segments.reserve(segments.size());
  list.original.reserve(segments.size());
  for (const auto& [x, i] : starts) {
    list.segments.push_back(segments[i]);
    list.original.push_back(i);
  }
  return list;
}

// ---- Events ---------------------------------------------------------------

// At one x: crossings first, then segments enter, vertical segments are
// tested, and segments leave last, so that every segment whose swept range
// reaches that x is in the sweep line for the vertical ones.
enum class Kind : std::uint64_t { kEnter = 0, kVertical = 1, kLeave = 2 };

struct Event {
  double x;
  std::uint64_t key;  // kind in the high half, segment in the low half

  Kind kind() const { return static_cast<Kind>(key >> 32); }
  std::uint32_t id() const { return static_cast<std::uint32_t>(key); }
  bool operator<(const Event& o) const { return x < o.x || (x == o.x && key < o.key); }
};

// Where the lines of two neighbours meet: `lo` directly below `up`.
struct Crossing {
  double x;
  std::uint32_t lo;
  std::uint32_t up;

  bool operator>(const Crossing& o) const {
    if (x != o.x) return x > o.x;
    return lo != o.lo ? lo > o.lo : up > o.up;
  }
};

// ---- The sweep ------------------------------------------------------------

// Pairs is told about every pair the sweep brings together and says whether
// to stop: Adjacent(lo, up) for two segments that have just become
// neighbours, Near(a, b) for a segment within the band of another or a
// vertical segment across one, Crossed(lo, up) when the lines of two
// neighbours meet (they are then exchanged) or when one of them has left
// first.
template <class Pairs>
class Sweep {
 public:
  Sweep(const std::vector<LineSegment2D>& segments, double eps, Pairs& pairs)
      : pairs_(pairs), order_(segments.size()), active_(segments.size(), false) {
    Prepare(segments, eps);
  }

  // True when Pairs asked to stop.
  bool Run() {
    std::size_t next = 0;
    while (next < events_.size() || !crossings_.empty()) {
      if (!crossings_.empty() &&
          (next == events_.size() || crossings_.top().x <= events_[next].x)) {
        const Crossing c = crossings_.top();
        crossings_.pop();
        if (OnCrossing(c)) return true;
        continue;
      }
      const Event& e = events_[next++];
      x_ = e.x;
      const bool stop = e.kind() == Kind::kEnter      ? OnEnter(e.id())
                        : e.kind() == Kind::kVertical ? OnVertical(e.id())
                                                      : OnLeave(e.id());
      if (stop) return true;
    }
    return false;
  }

 private:
  void Prepare(const std::vector<LineSegment2D>& segments, double eps) {
    const double largest = Fill<false>(segments, eps, 0);
    // Beyond this the sweep's own arithmetic could overflow (the margin is
    // cubic in the coordinates, near 1e107). It then sweeps the coordinates
    // scaled by a power of two, which keeps every order of heights and every
    // meeting of lines; the pair tests still see the segments as given.
    constexpr double kLargestPlain = 0x1p300;
    if (largest >= kLargestPlain) {
      Fill<true>(segments, eps, std::ilogb(largest) - std::ilogb(kLargestPlain) + 1);
    }
    std::sort(events_.begin(), events_.end());
  }

  // The lines, reaches and events of the segments with every coordinate
  // scaled by 2^-exponent, and the tolerance's lengths and areas alike.
  // Returns the largest magnitude of a coordinate (at least 1), unscaled.
  template <bool kScaled>
  double Fill(const std::vector<LineSegment2D>& segments, double eps, int exponent) {
    const double unit = std::ldexp(1.0, -exponent);
    const double extension = extension_of(eps);
    const double tolerance = eps * unit;
    lines_.clear();
    reach_.clear();
    events_.clear();
    lines_.reserve(segments.size());
    reach_.reserve(segments.size());
    events_.reserve(2 * segments.size());
    double scale = unit;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      auto [l, r] = left_right(segments[i]);
      if constexpr (kScaled) {
        l = {l.x() * unit, l.y() * unit};
        r = {r.x() * unit, r.y() * unit};
      }
      const double dx = r.x() - l.x();
      const double dy = r.y() - l.y();
      const double slope = dy / dx;
      // A slope beyond double (a rise over a step below the spacing of
      // doubles) has no usable height: such a segment is tested as vertical.
      const bool vertical = !(dx > 0.0) || !std::isfinite(slope);
      lines_.push_back({l.x(), l.y(), vertical ? 0.0 : slope});
      reach_.push_back({l.x() - extension * dx, r.x() + extension * dx, l.y() - extension * dy,
                        r.y() + extension * dy, dx, std::fabs(dx) + std::fabs(dy), vertical,
                        l.AlmostEquals(r, tolerance)});
      const auto id = static_cast<std::uint64_t>(i);
      if (vertical) {
        events_.push_back({l.x(), static_cast<std::uint64_t>(Kind::kVertical) << 32 | id});
      } else {
        events_.push_back({reach_.back().x0, static_cast<std::uint64_t>(Kind::kEnter) << 32 | id});
        events_.push_back({reach_.back().x1, static_cast<std::uint64_t>(Kind::kLeave) << 32 | id});
      }
      scale =
          std::max({scale, std::fabs(l.x()), std::fabs(l.y()), std::fabs(r.x()), std::fabs(r.y())});
    }
    scale_ = scale;
    eps_ = std::ldexp(eps, -2 * exponent);
    // Heights tied within rounding can stand in either order; the tolerance
    // band is far wider than that rounding.
    band_ = std::min(eps, 1.0) * unit + 0x1p-40 * scale;
    return scale / unit;
  }

  double Height(std::uint32_t id, double x) const {
    const SweptLine& l = lines_[id];
    return l.y + l.slope * (x - l.x);
  }

  bool OnEnter(std::uint32_t s) {
    const double y = Height(s, x_);
    const double slope = lines_[s].slope;
    order_.Insert(s, [&](std::uint32_t e) {
      const double h = Height(e, x_);
      if (h != y) return h < y;
      const double other = lines_[e].slope;
      return other != slope ? other < slope : e < s;
    });
    active_[s] = true;
    const std::uint32_t below = order_.Below(s);
    const std::uint32_t above = order_.Above(s);
    if (below != kNone && Neighbours(below, s)) return true;
    if (above != kNone && Neighbours(s, above)) return true;
    return Band(s, y, below, above);
  }

  // The segments next to s beyond its neighbours whose heights lie within
  // the band around y.
  bool Band(std::uint32_t s, double y, std::uint32_t below, std::uint32_t above) {
    for (std::uint32_t t = below; t != kNone && Height(t, x_) >= y - band_; t = order_.Below(t)) {
      if (t != below && pairs_.Near(t, s)) return true;
    }
    for (std::uint32_t t = above; t != kNone && Height(t, x_) <= y + band_; t = order_.Above(t)) {
      if (t != above && pairs_.Near(s, t)) return true;
    }
    return false;
  }

  // A vertical segment sits in no order: it is tested against every segment
  // whose height at its x lies across its swept height.
  bool OnVertical(std::uint32_t v) {
    const Reach& r = reach_[v];
    const double low = r.y0 - band_;
    const double high = r.y1 + band_;
    for (std::uint32_t t = order_.First([&](std::uint32_t e) { return Height(e, x_) < low; });
         t != kNone && Height(t, x_) <= high; t = order_.Above(t)) {
      if (pairs_.Near(t, v)) return true;
    }
    return false;
  }

  bool OnLeave(std::uint32_t s) {
    const std::uint32_t below = order_.Below(s);
    const std::uint32_t above = order_.Above(s);
    order_.Erase(s);
    active_[s] = false;
    return below != kNone && above != kNone && Neighbours(below, above);
  }

  bool OnCrossing(const Crossing& c) {
    x_ = c.x;
    if (!active_[c.lo] || !active_[c.up]) return pairs_.Crossed(c.lo, c.up);
    // Something came between them since: they meet again as neighbours.
    if (order_.Above(c.lo) != c.up) return false;
    if (pairs_.Crossed(c.lo, c.up)) return true;
    const std::uint32_t below = order_.Below(c.lo);
    const std::uint32_t above = order_.Above(c.up);
    order_.SwapUp(c.lo);
    if (below != kNone && Neighbours(below, c.up)) return true;
    return above != kNone && Neighbours(c.lo, above);
  }

  // Two segments that have just become neighbours, lo directly below up.
  bool Neighbours(std::uint32_t lo, std::uint32_t up) {
    if (pairs_.Adjacent(lo, up)) return true;
    Schedule(lo, up);
    return false;
  }

  // Neighbours whose lines meet ahead, before either leaves, are exchanged
  // there; neighbours standing in the order their lines have already passed
  // (within rounding) are exchanged at once. Only a lower segment that
  // rises faster meets the upper one, so each pair is exchanged at most once
  // and the sweep always ends.
  void Schedule(std::uint32_t lo, std::uint32_t up) {
    const double rise = lines_[lo].slope - lines_[up].slope;
    if (!(rise > 0.0)) return;
    const double meet = x_ + (Height(up, x_) - Height(lo, x_)) / rise;
    const double end = std::min(reach_[lo].x1, reach_[up].x1);
    if (!(meet <= end) && !(meet <= end + Margin(lo, up, rise))) return;
    crossings_.push({std::max(meet, x_), lo, up});
  }

  // How far the pair test's crossing of two nearly parallel segments can
  // stray along them by rounding: the error of its fraction grows with the
  // coordinates and both lengths over their cross product. Pairs whose cross
  // product is within the tolerance are parallel to the test: no margin.
  double Margin(std::uint32_t lo, std::uint32_t up, double rise) const {
    const Reach& a = reach_[lo];
    const Reach& b = reach_[up];
    const double cross = a.dx * b.dx * rise;
    if (!(cross > eps_)) return 0.0;
    return 16.0 * std::numeric_limits<double>::epsilon() * scale_ * (a.size + b.size) *
           std::max(a.dx, b.dx) / cross;
  }

  Pairs& pairs_;
  std::vector<SweptLine> lines_;
  std::vector<Reach> reach_;
  std::vector<Event> events_;
  std::priority_queue<Crossing, std::vector<Crossing>, std::greater<Crossing>> crossings_;
  SweepOrder order_;
  std::vector<bool> active_;
  double x_ = -std::numeric_limits<double>::infinity();
  double eps_ = 0.0;
  double scale_ = 1.0;
  double band_ = 0.0;
};

// ---- The two pair tests -----------------------------------------------------

// The test: stops at the first pair that shares no end point and that
// intersect says meets.
class MeetingPairs {
 public:
  MeetingPairs(const SweptList& list, double eps) : segments_(list.segments), eps_(eps) {}

  bool Adjacent(std::uint32_t lo, std::uint32_t up) const { return Meet(lo, up); }
  bool Near(std::uint32_t a, std::uint32_t b) const { return Meet(a, b); }
  // Tested when they became neighbours.
  bool Crossed(std::uint32_t, std::uint32_t) const { return false; }

 private:
  bool Meet(std::uint32_t a, std::uint32_t b) const {
    const LineSegment2D& p = segments_[a];
    const LineSegment2D& q = segments_[b];
    // The pair test first: it rejects most pairs at less cost.
    return intersect(p, q) && !share_end_point(p, q, eps_);
  }

  const std::vector<LineSegment2D>& segments_;
  double eps_;
};

struct PointBefore {
  double eps;
  bool operator()(const Point2D& a, const Point2D& b) const {
    const std::int8_t by_x = compare(a.x(), b.x(), eps);
    return (by_x != 0 ? by_x : compare(a.y(), b.y(), eps)) == -1;
  }
};

// The search: records every crossing in a single point, keyed by place
// within the tolerance; a record keeps its first point.
class CrossingPairs {
 public:
  CrossingPairs(const SweptList& list, double eps)
      : segments_(list.segments), original_(list.original), eps_(eps), found_(PointBefore{eps}) {
    point_.reserve(segments_.size());
    for (const LineSegment2D& s : segments_) {
      point_.push_back(s.First().AlmostEquals(s.Last(), eps));
    }
  }

  // A segment without a line fails its first test with a neighbour, as the
  // pair test fails for it.
  bool Adjacent(std::uint32_t lo, std::uint32_t up) {
    if (point_[lo] || point_[up]) Record(lo, up);
    return false;
  }
  bool Near(std::uint32_t a, std::uint32_t b) {
    Record(a, b);
    return false;
  }
  bool Crossed(std::uint32_t lo, std::uint32_t up) {
    Record(lo, up);
    return false;
  }

  std::vector<IntersectionEvent2D> Result() {
    std::vector<IntersectionEvent2D> result;
    result.reserve(found_.size());
    for (auto& [point, ids] : found_) result.push_back({point, std::move(ids)});
    return result;
  }

 private:
  // The point is computed on a's line.
  void Record(std::uint32_t a, std::uint32_t b) {
    const LineSegment2D& p = segments_[a];
    const LineSegment2D& q = segments_[b];
    if (share_end_point(p, q, eps_)) return;
    const PointIntersection2D crossing = p.Intersection(q);
    if (!crossing) return;
    const std::size_t first = original_[a];
    const std::size_t second = original_[b];
    const auto [it, inserted] =
        found_.try_emplace(std::get<Point2D>(*crossing), std::vector<std::size_t>{first, second});
    if (inserted) return;
    std::vector<std::size_t>& ids = it->second;
    for (const std::size_t id : {first, second}) {
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
  }

  const std::vector<LineSegment2D>& segments_;
  const std::vector<std::uint32_t>& original_;
  double eps_;
  std::vector<bool> point_;
  std::map<Point2D, std::vector<std::size_t>, PointBefore> found_;
};

}  // namespace

bool any_meeting(const std::vector<LineSegment2D>& segments, double eps) {
  const SweptList list = in_sweep_order(segments, eps);
  MeetingPairs pairs(list, eps);
  return Sweep<MeetingPairs>(list.segments, eps, pairs).Run();
}

std::vector<IntersectionEvent2D> all_crossings(const std::vector<LineSegment2D>& segments,
                                               double eps) {
  const SweptList list = in_sweep_order(segments, eps);
  CrossingPairs pairs(list, eps);
  Sweep<CrossingPairs>(list.segments, eps, pairs).Run();
  return pairs.Result();
}

}  // namespace kelvra::sweep
