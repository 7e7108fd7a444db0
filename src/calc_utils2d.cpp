#include "kelvra/calc_utils2d.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <variant>

#include "kelvra/constants.h"
#include "kelvra/kelvra_log.h"
#include "kelvra/polygon2d.h"
#include "kelvra/utils.h"

namespace kelvra {

// ---- Convex hull (Andrew's monotone chain) --------------------------------

namespace {

bool less_by_u_then_v(const HullVertex2D& a, const HullVertex2D& b) {
  return a.u < b.u || (a.u == b.u && a.v < b.v);
}

// The exact (u, v) order of the sort is a strict weak ordering only without
// NaN; std::sort under a broken order may read past the range. Infinities
// would sort, but their cross products are NaN and every turn would pass.
// Returns the range of u.
std::pair<double, double> check_finite(const std::vector<HullVertex2D>& vertices) {
  double low = vertices.front().u, high = low;
  for (const HullVertex2D& p : vertices) {
    if (!std::isfinite(p.u) || !std::isfinite(p.v)) {
      throw_non_finite_point(p.index);
    }
    low = std::min(low, p.u);
    high = std::max(high, p.u);
  }
  return {low, high};
}

// The vertices in exact (u, v) order. One counting pass scatters them into
// buckets of about eight by u, and each bucket is then sorted while it sits in
// cache: a fraction of the cost of one sort of the whole list. The bucket is a
// rounded, monotone function of u, so equal u share a bucket and the buckets
// follow the order. Points that do not spread out fall into few buckets and
// cost at worst one plain sort.
std::vector<HullVertex2D> sorted_by_u_then_v(const std::vector<HullVertex2D>& vertices) {
  const std::size_t n = vertices.size();
  const auto [low, high] = check_finite(vertices);
  const std::size_t buckets = n / 8;
  const double range = high - low;
  const double scale = static_cast<double>(buckets) / range;
  // One value of u, or a range beyond double (where u - low could overflow).
  if (buckets < 2 || !std::isfinite(range) || !std::isfinite(scale)) {
    std::vector<HullVertex2D> sorted = vertices;
    std::sort(sorted.begin(), sorted.end(), less_by_u_then_v);
    return sorted;
  }
  const auto bucket_of = [&](double u) {
    return std::min(static_cast<std::size_t>((u - low) * scale), buckets - 1);
  };
  std::vector<std::size_t> next(buckets + 1, 0);
  for (const HullVertex2D& p : vertices) ++next[bucket_of(p.u) + 1];
  for (std::size_t b = 1; b <= buckets; ++b) next[b] += next[b - 1];
  std::vector<std::size_t> begin = next;
  std::vector<HullVertex2D> sorted(n);
  for (const HullVertex2D& p : vertices) sorted[next[bucket_of(p.u)]++] = p;
  for (std::size_t b = 0; b < buckets; ++b) {
    std::sort(sorted.begin() + begin[b], sorted.begin() + begin[b + 1], less_by_u_then_v);
  }
  return sorted;
}

// Twice the signed area of a, b, c (scaled by `scale` squared): the hull's
// tolerance applies to this, not to a distance.
double cross_of_turn(const HullVertex2D& a, const HullVertex2D& b, const HullVertex2D& c,
                     double scale) {
  const double au = a.u * scale, av = a.v * scale;
  return (b.u * scale - au) * (c.v * scale - av) - (b.v * scale - av) * (c.u * scale - au);
}

// Walks the lower chain over the sorted vertices, then the upper chain back
// to the first one. `turn` gets three vertices; the result holds their caller
// indices. The chain reads the sorted copy of the coordinates in order instead
// of jumping through the caller's list.
template <class Turn>
std::vector<std::size_t> monotone_chain(const std::vector<HullVertex2D>& unsorted, Turn&& turn) {
  const std::size_t n = unsorted.size();
  if (n <= 2) return {};
  const std::vector<HullVertex2D> vertices = sorted_by_u_then_v(unsorted);

  std::vector<const HullVertex2D*> hull;
  hull.reserve(2 * n);
  const auto add = [&](const HullVertex2D& p, std::size_t keep) {
    while (hull.size() > keep && !turn(*hull[hull.size() - 2], *hull.back(), p)) hull.pop_back();
    hull.push_back(&p);
  };
  for (const HullVertex2D& p : vertices) add(p, 1);
  const std::size_t lower = hull.size();
  for (std::size_t i = n - 1; i-- > 0;) add(vertices[i], lower);
  hull.pop_back();  // the first vertex again

  std::vector<std::size_t> result;
  result.reserve(hull.size());
  for (const HullVertex2D* p : hull) result.push_back(p->index);
  return result;
}

}  // namespace

void throw_non_finite_point(std::size_t index) {
  throw std::invalid_argument("non-finite coordinate in point " + std::to_string(index));
}

std::vector<std::size_t> convex_hull_generic_impl_2D(
    std::size_t n, std::function<double(std::size_t)> x, std::function<double(std::size_t)> y,
    std::function<bool(std::size_t, std::size_t, std::size_t)> turn) {
  if (n <= 2) return {};
  std::vector<HullVertex2D> vertices;
  vertices.reserve(n);
  for (std::size_t i = 0; i < n; ++i) vertices.push_back({x(i), y(i), i});
  const auto by_index = [&turn](const HullVertex2D& a, const HullVertex2D& b,
                                const HullVertex2D& c) { return turn(a.index, b.index, c.index); };
  return monotone_chain(vertices, by_index);
}

std::vector<std::size_t> convex_hull_of_vertices(const std::vector<HullVertex2D>& vertices) {
  // The precision cannot change during the call, so the tolerance is read once.
  const double eps = DOUBLE_EPSILON;
  const auto left_turn = [eps](const HullVertex2D& a, const HullVertex2D& b,
                               const HullVertex2D& c) {
    const double d = cross_of_turn(a, b, c, 1.0);
    if (std::isfinite(d)) return compare(d, 0.0, eps) == 1;
    // Past the range of double (coordinates near 1e154 and beyond) the cross
    // product is far above any finite tolerance and only its sign counts; a
    // power-of-two scale keeps that sign, where inf - inf would be NaN and
    // pass for a left turn.
    return !std::isinf(eps) && cross_of_turn(a, b, c, 0x1p-600) > 0.0;
  };
  return monotone_chain(vertices, left_turn);
}

std::vector<std::size_t> convex_hull_indices(const std::vector<Point2D>& points) {
  if (points.size() <= 2) return {};
  std::vector<HullVertex2D> vertices;
  vertices.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    vertices.push_back({points[i].x(), points[i].y(), i});
  }
  return convex_hull_of_vertices(vertices);
}

// ---- End of convex hull ----------------------------------------------------

// ---- Segment sweep (events, queue, sweep line, crossing test and search) ---

namespace {

constexpr char kIdOutOfRange[] = "SegmentId is out of range of the segments list";

std::int8_t compare_points(const Point2D& a, const Point2D& b, double eps) {
  const std::int8_t by_x = compare(a.x(), b.x(), eps);
  return by_x != 0 ? by_x : compare(a.y(), b.y(), eps);
}

bool event_before(const Event2D& a, const Event2D& b, double eps) {
  if (const std::int8_t c = compare(a.point.x(), b.point.x(), eps); c != 0) return c == -1;
  if (const std::int8_t c = compare(a.point.y(), b.point.y(), eps); c != 0) return c == -1;
  return static_cast<std::int32_t>(a.type) < static_cast<std::int32_t>(b.type);
}

// std::greater<Event2D>, with the tolerance read once per queue operation.
struct EventAfter {
  double eps;
  bool operator()(const Event2D& a, const Event2D& b) const { return event_before(b, a, eps); }
};

struct PointBefore {
  double eps;
  bool operator()(const Point2D& a, const Point2D& b) const {
    return compare_points(a, b, eps) == -1;
  }
};

std::pair<std::size_t, std::size_t> pair_key(std::size_t a, std::size_t b) {
  return a < b ? std::pair{a, b} : std::pair{b, a};
}

bool is_crossing_with_pair(const Event2D& e) {
  return e.type == EventType2D::INTERSECTION && e.other.has_value();
}

bool same_bits(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool share_end_point(const LineSegment2D& p, const LineSegment2D& q, double eps) {
  return p.First().AlmostEquals(q.First(), eps) || p.First().AlmostEquals(q.Last(), eps) ||
         p.Last().AlmostEquals(q.First(), eps) || p.Last().AlmostEquals(q.Last(), eps);
}

detail::SweepSegment prepare(const LineSegment2D& s, double eps) {
  Point2D left = s.First();
  Point2D right = s.Last();
  if (compare_points(left, right, eps) == 1) std::swap(left, right);
  const bool vertical = compare(right.x(), left.x(), eps) == 0;
  return {s,
          left,
          right,
          std::min(s.First().x(), s.Last().x()),
          std::max(s.First().x(), s.Last().x()),
          std::min(s.First().y(), s.Last().y()),
          std::max(s.First().y(), s.Last().y()),
          vertical,
          left.AlmostEquals(right, eps),
          vertical ? 0.0 : (right.y() - left.y()) / (right.x() - left.x())};
}

// Smallest end-point x over the prepared list, exactly; +infinity when empty.
double min_sweep_x(const std::vector<detail::SweepSegment>& segments) {
  double x = std::numeric_limits<double>::infinity();
  for (const detail::SweepSegment& s : segments) x = std::min(x, s.min_x);
  return x;
}

double height_at(const detail::SweepSegment& s, double x, double eps) {
  const Point2D& l = s.left;
  const Point2D& r = s.right;
  if (compare(x, l.x(), eps) == -1) return l.y();
  if (compare(x, r.x(), eps) == 1) return r.y();
  // Within eps beyond either end this extends the line rather than clamping.
  if (!s.vertical) return s.slope * (x - l.x()) + l.y();
  return (l.y() + r.y()) * 0.5;
}

// After a swap both segments go back in at crossing x + eps, where their
// heights differ only by (difference of slopes) * eps and so often tie. The
// middle of their common x-range may lie before the crossing and would keep
// the old order. So two segments that have crossed more than eps / 2 behind x
// are ordered as they leave the crossing: the smaller slope below. Empty when
// that does not apply. A segment vertical within eps has no slope here (its
// height is its middle), and a sweep exactly at the crossing keeps the rule of
// the middle of the range.
std::optional<bool> order_past_crossing(const detail::SweepSegment& a, std::size_t ia,
                                        const detail::SweepSegment& b, std::size_t ib, double x,
                                        double eps) {
  if (a.vertical || b.vertical) return std::nullopt;
  // Whichever is asked first, the pair is tested in one order.
  const PointIntersection2D crossing =
      ia < ib ? a.segment.Intersection(b.segment) : b.segment.Intersection(a.segment);
  if (!crossing || !(std::get<Point2D>(*crossing).x() < x - 0.5 * eps)) return std::nullopt;
  if (a.slope == b.slope) return std::nullopt;
  return a.slope < b.slope;
}

// Whether a lies below b at x.
bool segment_below(const detail::SweepSegment& a, std::size_t ia, const detail::SweepSegment& b,
                   std::size_t ib, double x, double eps) {
  if (const std::int8_t c = compare(height_at(a, x, eps), height_at(b, x, eps), eps); c != 0) {
    return c == -1;
  }
  // The x-range both span, from the stored coordinates.
  const double lo = std::max(a.min_x, b.min_x);
  const double hi = std::min(a.max_x, b.max_x);
  if (!(hi > lo)) return ia < ib;
  if (const std::optional<bool> past = order_past_crossing(a, ia, b, ib, x, eps)) return *past;
  const double middle = 0.5 * (hi + lo);
  const std::int8_t c = compare(height_at(a, middle, eps), height_at(b, middle, eps), eps);
  return c == 0 ? ia < ib : c == -1;
}

// Where a segment's LEFT event sits, as the queue places it.
Point2D left_event_point(const LineSegment2D& s, double eps) {
  return compare_points(s.First(), s.Last(), eps) == -1 ? s.First() : s.Last();
}

// How far each segment has got. The tolerant event order is not transitive:
// among many events within eps in x, the heap can hand out a segment's RIGHT
// event (for one whose ends lie within eps in x) before its LEFT. That RIGHT
// then does the LEFT's work first, and the late LEFT is dropped.
enum class Stage : std::uint8_t { kWaiting, kActive, kDone };

// Whether no crossing of the two can pass LineSegment2D::Intersection: it
// accepts a fraction up to eps beyond either end of each, so its point lies
// in each segment's box grown by eps times the segment's extent. Rounding
// can move the computed point along nearly parallel lines by up to about
// machine epsilon * coordinates * both lengths / eps (their cross product
// exceeds eps), which widens the margin. Never for a segment whose ends lie
// within the tolerance: the test must still fail for it as it does.
bool apart(const detail::SweepSegment& a, const detail::SweepSegment& b, double eps) {
  if (a.point || b.point || !(eps > 0.0 && eps < 1.0)) return false;
  const double scale = std::max({std::fabs(a.min_x), std::fabs(a.max_x), std::fabs(a.min_y),
                                 std::fabs(a.max_y), std::fabs(b.min_x), std::fabs(b.max_x),
                                 std::fabs(b.min_y), std::fabs(b.max_y), 1.0});
  const double length_a = (a.max_x - a.min_x) + (a.max_y - a.min_y);
  const double length_b = (b.max_x - b.min_x) + (b.max_y - b.min_y);
  const double margin = 8.0 * std::numeric_limits<double>::epsilon() * scale *
                            std::max(length_a, 1.0) * std::max(length_b, 1.0) / eps +
                        1e-9 * scale;
  const auto gap = [&](double low_a, double high_a, double low_b, double high_b) {
    const double grow_a = eps * (high_a - low_a);
    const double grow_b = eps * (high_b - low_b);
    return high_a + grow_a + margin < low_b - grow_b || high_b + grow_b + margin < low_a - grow_a;
  };
  return gap(a.min_x, a.max_x, b.min_x, b.max_x) || gap(a.min_y, a.max_y, b.min_y, b.max_y);
}

template <class T>
void require_finite(const T& segments) {
  const auto finite = [](const Point2D& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const LineSegment2D s = segments[i];
    if (!finite(s.First()) || !finite(s.Last())) {
      throw std::invalid_argument("non-finite coordinate in segment " + std::to_string(i));
    }
  }
}

}  // namespace

std::size_t SegmentRange2D::size() const {
  const std::size_t n = points->size();
  if (n == 0) return 0;
  return closed ? n : n - 1;
}

LineSegment2D SegmentRange2D::operator[](std::size_t i) const {
  if (i >= size()) throw std::out_of_range("segment index out of range of the view");
  const std::vector<Point2D>& p = *points;
  return LineSegment2D::Make(p[i], p[(i + 1) % p.size()]);
}

std::int8_t compare_event_point(Point2D a, Point2D b) {
  return compare_points(a, b, DOUBLE_EPSILON);
}

bool Event2D::operator<(const Event2D& o) const { return event_before(*this, o, DOUBLE_EPSILON); }
bool Event2D::operator>(const Event2D& o) const { return o < *this; }

bool Event2D::operator==(const Event2D& o) const {
  return type == o.type && point == o.point && segment == o.segment && other == o.other;
}

bool IntersectionEvent2D::operator<(const IntersectionEvent2D& o) const {
  return compare_event_point(point, o.point) == -1;
}

bool IntersectionEvent2D::operator==(const IntersectionEvent2D& o) const {
  return compare_event_point(point, o.point) == 0;
}

// ---- Event queue ----

EventQueue2D::EventQueue2D(const std::vector<LineSegment2D>& segments) { Build(segments); }
EventQueue2D::EventQueue2D(const SegmentRange2D& segments) { Build(segments); }

template <class T>
void EventQueue2D::Build(const T& segments) {
  const double eps = DOUBLE_EPSILON;
  heap_.reserve(2 * segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const LineSegment2D s = segments[i];
    const bool first_is_left = compare_points(s.First(), s.Last(), eps) == -1;
    heap_.push_back({first_is_left ? EventType2D::LEFT : EventType2D::RIGHT, s.First(), i, {}});
    heap_.push_back({first_is_left ? EventType2D::RIGHT : EventType2D::LEFT, s.Last(), i, {}});
  }
  std::make_heap(heap_.begin(), heap_.end(), EventAfter{eps});
}

std::optional<Event2D> EventQueue2D::Top() const {
  if (heap_.empty()) return std::nullopt;
  return heap_.front();
}

std::optional<Event2D> EventQueue2D::Pop() { return Pop(DOUBLE_EPSILON); }
void EventQueue2D::Push(const Event2D& event) { Push(event, DOUBLE_EPSILON); }
bool EventQueue2D::Contains(const Event2D& event) const { return Contains(event, DOUBLE_EPSILON); }

std::optional<Event2D> EventQueue2D::Pop(double eps) {
  if (heap_.empty()) return std::nullopt;
  std::pop_heap(heap_.begin(), heap_.end(), EventAfter{eps});
  Event2D event = heap_.back();
  heap_.pop_back();
  Unindex(event);
  return event;
}

void EventQueue2D::Push(const Event2D& event, double eps) {
  heap_.push_back(event);
  std::push_heap(heap_.begin(), heap_.end(), EventAfter{eps});
  Index(event);
}

bool EventQueue2D::Empty() const { return heap_.empty(); }

void EventQueue2D::Index(const Event2D& event) {
  if (is_crossing_with_pair(event)) {
    crossings_.emplace(pair_key(event.segment, *event.other), event.point);
  }
}

void EventQueue2D::Unindex(const Event2D& event) {
  if (!is_crossing_with_pair(event)) return;
  auto [it, end] = crossings_.equal_range(pair_key(event.segment, *event.other));
  for (; it != end; ++it) {
    if (same_bits(it->second.x(), event.point.x()) && same_bits(it->second.y(), event.point.y())) {
      crossings_.erase(it);
      return;
    }
  }
}

bool EventQueue2D::Contains(const Event2D& event, double eps) const {
  // Only a queued crossing with a pair can match one with a pair, named in
  // either order: the index holds exactly those.
  if (is_crossing_with_pair(event)) {
    auto [it, end] = crossings_.equal_range(pair_key(event.segment, *event.other));
    for (; it != end; ++it) {
      if (it->second.AlmostEquals(event.point, eps)) return true;
    }
    return false;
  }
  for (const Event2D& q : heap_) {
    if (q.type == event.type && q.point.AlmostEquals(event.point, eps) &&
        q.segment == event.segment && q.other == event.other) {
      return true;
    }
  }
  return false;
}

// ---- Sweep line ----

template <class T>
bool SweepLineComparator<T>::operator()(std::size_t a, std::size_t b) const {
  if (std::max(a, b) >= segments_->size()) throw std::out_of_range(kIdOutOfRange);
  const double eps = DOUBLE_EPSILON;
  return segment_below(prepare((*segments_)[a], eps), a, prepare((*segments_)[b], eps), b, *x_,
                       eps);
}

template <class T>
double SweepLineComparator<T>::GetYAtX(const LineSegment2D& segment, double x) const {
  const double eps = DOUBLE_EPSILON;
  return height_at(prepare(segment, eps), x, eps);
}

namespace detail {

namespace {

constexpr std::size_t kMaxBlock = 256;  // split above this many entries
constexpr std::size_t kMinBlock = 32;   // merge with a neighbour below this
constexpr std::uint32_t kUnknown = std::numeric_limits<std::uint32_t>::max();

std::size_t lowest_bit(std::size_t i) { return i & (~i + 1); }

}  // namespace

BlockedIdList::BlockedIdList(std::size_t id_count)
    : count_(id_count, 0), home_(id_count, kUnknown) {}

std::size_t BlockedIdList::start_of(std::size_t slot) const {
  std::size_t sum = 0;
  for (std::size_t i = slot; i > 0; i -= lowest_bit(i)) sum += tree_[i];
  return sum;
}

void BlockedIdList::add_to_size(std::size_t slot, std::ptrdiff_t delta) {
  for (std::size_t i = slot + 1; i < tree_.size(); i += lowest_bit(i)) {
    tree_[i] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(tree_[i]) + delta);
  }
}

BlockedIdList::Located BlockedIdList::locate(std::size_t rank) const {
  // The last block whose start is not beyond rank (a block holding rank is
  // never empty, so empty blocks are stepped over).
  const std::size_t blocks = order_.size();
  std::size_t slot = 0;
  std::size_t rest = rank;
  for (std::size_t step = std::bit_floor(blocks); step > 0; step >>= 1) {
    if (slot + step <= blocks && tree_[slot + step] <= rest) {
      slot += step;
      rest -= tree_[slot];
    }
  }
  return {slot, rank - rest};
}

void BlockedIdList::renumber() {
  slot_of_.resize(blocks_.size());
  const std::size_t blocks = order_.size();
  tree_.assign(blocks + 1, 0);
  for (std::size_t i = 1; i <= blocks; ++i) {
    slot_of_[order_[i - 1]] = static_cast<std::uint32_t>(i - 1);
    tree_[i] += blocks_[order_[i - 1]].size();
    if (const std::size_t parent = i + lowest_bit(i); parent <= blocks) tree_[parent] += tree_[i];
  }
}

void BlockedIdList::move_home(std::uint32_t block) {
  for (const std::size_t id : blocks_[block]) {
    if (count_[id] == 1) home_[id] = block;
  }
}

std::uint32_t BlockedIdList::new_block() {
  if (!free_blocks_.empty()) {
    const std::uint32_t block = free_blocks_.back();
    free_blocks_.pop_back();
    return block;
  }
  blocks_.emplace_back();
  return static_cast<std::uint32_t>(blocks_.size() - 1);
}

std::size_t BlockedIdList::at(std::size_t rank) const {
  if (rank >= size_) throw std::out_of_range("rank out of range of the sweep line");
  const Located where = locate(rank);
  return blocks_[order_[where.slot]][rank - where.start];
}

void BlockedIdList::insert(std::size_t rank, std::size_t id) {
  if (rank > size_ || id >= count_.size()) throw std::out_of_range("bad sweep line insertion");
  if (order_.empty()) {
    order_.push_back(new_block());
    renumber();
  }
  // The end goes into the last block; any other rank into the block holding it.
  const Located where = rank == size_
                            ? Located{order_.size() - 1, size_ - blocks_[order_.back()].size()}
                            : locate(rank);
  const std::uint32_t block = order_[where.slot];
  std::vector<std::size_t>& entries = blocks_[block];
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(rank - where.start), id);
  add_to_size(where.slot, 1);
  ++size_;
  home_[id] = ++count_[id] == 1 ? block : kUnknown;
  if (entries.size() > kMaxBlock) split(where.slot);
}

void BlockedIdList::erase(std::size_t rank) {
  if (rank >= size_) throw std::out_of_range("rank out of range of the sweep line");
  const Located where = locate(rank);
  std::vector<std::size_t>& entries = blocks_[order_[where.slot]];
  const auto it = entries.begin() + static_cast<std::ptrdiff_t>(rank - where.start);
  const std::size_t id = *it;
  entries.erase(it);
  add_to_size(where.slot, -1);
  --size_;
  --count_[id];
  home_[id] = kUnknown;  // a remaining duplicate's block is found again by a scan
  if (size_ == 0) {
    for (const std::uint32_t block : order_) free_blocks_.push_back(block);
    order_.clear();
    renumber();
  } else if (entries.size() < kMinBlock && order_.size() > 1) {
    merge_small(where.slot);
  }
}

void BlockedIdList::split(std::size_t slot) {
  const std::uint32_t block = order_[slot];
  const std::uint32_t upper = new_block();  // may move blocks_: take references after it
  std::vector<std::size_t>& from = blocks_[block];
  const auto half = from.begin() + static_cast<std::ptrdiff_t>(from.size() / 2);
  blocks_[upper].assign(half, from.end());
  from.erase(half, from.end());
  move_home(upper);
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(slot) + 1, upper);
  renumber();
}

void BlockedIdList::merge_small(std::size_t slot) {
  const std::size_t lower = slot + 1 < order_.size() ? slot : slot - 1;
  const std::uint32_t keep = order_[lower];
  const std::uint32_t gone = order_[lower + 1];
  std::vector<std::size_t>& into = blocks_[keep];
  into.insert(into.end(), blocks_[gone].begin(), blocks_[gone].end());
  blocks_[gone].clear();
  free_blocks_.push_back(gone);
  order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(lower) + 1);
  move_home(keep);
  renumber();
  if (into.size() > kMaxBlock) split(lower);
}

std::optional<std::size_t> BlockedIdList::find_first(std::size_t id) const {
  if (id >= count_.size() || count_[id] == 0) return std::nullopt;
  if (count_[id] == 1 && home_[id] != kUnknown) {
    const std::vector<std::size_t>& entries = blocks_[home_[id]];
    const auto it = std::find(entries.begin(), entries.end(), id);
    return start_of(slot_of_[home_[id]]) + static_cast<std::size_t>(it - entries.begin());
  }
  std::size_t rank = 0;
  for (const std::uint32_t block : order_) {
    const std::vector<std::size_t>& entries = blocks_[block];
    const auto it = std::find(entries.begin(), entries.end(), id);
    if (it != entries.end()) {
      if (count_[id] == 1) home_[id] = block;
      return rank + static_cast<std::size_t>(it - entries.begin());
    }
    rank += entries.size();
  }
  return std::nullopt;
}

std::vector<std::size_t> BlockedIdList::to_vector() const {
  std::vector<std::size_t> ids;
  ids.reserve(size_);
  for (const std::uint32_t block : order_) {
    ids.insert(ids.end(), blocks_[block].begin(), blocks_[block].end());
  }
  return ids;
}

}  // namespace detail

template <class T>
SweepLine2D<T>::SweepLine2D(const T& segments)
    : x_(0.0), segments_(&segments), active_(segments.size()), prepared_eps_(DOUBLE_EPSILON) {
  prepared_.reserve(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    prepared_.push_back(prepare(segments[i], prepared_eps_));
  }
  x_ = min_sweep_x(prepared_);
}

template <class T>
const detail::SweepSegment& SweepLine2D<T>::Prepared(std::size_t id, double eps) const {
  if (eps != prepared_eps_) {
    for (detail::SweepSegment& s : prepared_) s = prepare(s.segment, eps);
    prepared_eps_ = eps;
  }
  return prepared_[id];
}

template <class T>
bool SweepLine2D<T>::Below(std::size_t a, std::size_t b, double eps) const {
  return segment_below(Prepared(a, eps), a, Prepared(b, eps), b, x_, eps);
}

template <class T>
std::size_t SweepLine2D<T>::LowerBound(std::size_t id, double eps) const {
  return active_.lower_bound([&](std::size_t e) { return Below(e, id, eps); });
}

template <class T>
std::optional<std::size_t> SweepLine2D<T>::Find(std::size_t id, double eps) const {
  const std::size_t p = LowerBound(id, eps);
  if (p < active_.size() && active_.at(p) == id) return p;
  // The tolerance can place an active segment away from its lower bound.
  return active_.find_first(id);
}

template <class T>
SweepLineNeighbors SweepLine2D<T>::At(std::size_t rank) const {
  const std::size_t n = segments_->size();
  const auto entry = [&](std::size_t id) { return std::pair{id, prepared_[id].segment}; };
  SweepLineNeighbors result;
  result.current = entry(active_.at(rank));
  if (rank + 1 < active_.size()) {
    const std::size_t a = active_.at(rank + 1);
    if (a >= n) throw std::out_of_range("SegmentId (above) is out of range of the segments list");
    result.above = entry(a);
  }
  if (rank > 0) {
    const std::size_t b = active_.at(rank - 1);
    if (b >= n) throw std::out_of_range("SegmentId (below) is out of range of the segments list");
    result.below = entry(b);
  }
  return result;
}

template <class T>
SweepLineNeighbors SweepLine2D<T>::Get(std::size_t id) const {
  return Get(id, DOUBLE_EPSILON);
}

template <class T>
SweepLineNeighbors SweepLine2D<T>::Add(std::size_t id) {
  return Add(id, DOUBLE_EPSILON);
}

template <class T>
SweepLineNeighbors SweepLine2D<T>::Remove(std::size_t id) {
  return Remove(id, DOUBLE_EPSILON);
}

template <class T>
SweepLineNeighbors SweepLine2D<T>::Get(std::size_t id, double eps) const {
  if (id >= segments_->size()) throw std::out_of_range(kIdOutOfRange);
  const std::optional<std::size_t> p = Find(id, eps);
  if (!p) {
    KELVRA_LOG(WARNING) << "requested a segment ID missing from the SweepLine active list";
    return {};
  }
  return At(*p);
}

template <class T>
SweepLineNeighbors SweepLine2D<T>::Add(std::size_t id, double eps) {
  if (id >= segments_->size()) throw std::out_of_range(kIdOutOfRange);
  const std::size_t p = LowerBound(id, eps);
  // Only this one position is compared: an id active elsewhere goes in again.
  if (p < active_.size() && active_.at(p) == id) {
    throw std::logic_error(
        "Attempted to insert a segment into the sweep line that is already active");
  }
  active_.insert(p, id);
  return Get(id, eps);
}

template <class T>
SweepLineNeighbors SweepLine2D<T>::Remove(std::size_t id, double eps) {
  if (id >= segments_->size()) throw std::out_of_range(kIdOutOfRange);
  const std::optional<std::size_t> p = Find(id, eps);
  if (!p) {
    KELVRA_LOG(ERROR) << "Attempted to remove a segment from the sweep line that is not active";
    return {};
  }
  SweepLineNeighbors result = At(*p);
  active_.erase(*p);
  result.current.reset();
  return result;
}

// ---- Crossing test and search ----

template <class T>
bool has_intersections_impl(const T& segments) {
  if (segments.size() < 2) {
    throw std::invalid_argument("provided less than 2 segments, cannot check for intersections");
  }
  EventQueue2D queue(segments);
  SweepLine2D<T> line(segments);
  require_finite(segments);
  const double eps = DOUBLE_EPSILON;
  const auto meet = [eps](const LineSegment2D& lower, const LineSegment2D& upper) {
    return !share_end_point(lower, upper, eps) && intersect(lower, upper);
  };
  std::vector<Stage> stage(segments.size(), Stage::kWaiting);
  // Each returns true for an intersecting pair.
  const auto enter = [&](std::size_t id, const Point2D& at) {
    line.SetX(at.x());
    stage[id] = Stage::kActive;
    const SweepLineNeighbors r = line.Add(id);
    if (!r.current) {
      throw std::logic_error(
          "Could not find the segment corresponding to the LEFT event in the sweep line");
    }
    return (r.above && meet(r.current->second, r.above->second)) ||
           (r.below && meet(r.below->second, r.current->second));
  };
  const auto leave = [&](std::size_t id, const Point2D& at) {
    line.SetX(at.x());
    stage[id] = Stage::kDone;
    const SweepLineNeighbors r = line.Remove(id);
    return r.above && r.below && meet(r.below->second, r.above->second);
  };
  while (!queue.Empty()) {
    const Event2D e = *queue.Pop();
    if (e.type == EventType2D::LEFT) {
      if (stage[e.segment] == Stage::kDone) continue;
      if (enter(e.segment, e.point)) return true;
    } else if (e.type == EventType2D::RIGHT) {
      if (stage[e.segment] == Stage::kWaiting &&
          enter(e.segment, left_event_point(segments[e.segment], eps))) {
        return true;
      }
      if (leave(e.segment, e.point)) return true;
    } else {
      line.SetX(e.point.x());
    }
  }
  return false;
}

template <class T>
std::vector<IntersectionEvent2D> find_intersections_impl(const T& segments) {
  if (segments.size() < 2) {
    throw std::invalid_argument("less than 2 segments provided, cannot check for intersections");
  }
  EventQueue2D queue(segments);
  SweepLine2D<T> line(segments);
  require_finite(segments);
  const double eps = DOUBLE_EPSILON;
  constexpr EventType2D kCrossing = EventType2D::INTERSECTION;

  const auto prepared = [&](std::size_t id) -> const detail::SweepSegment& {
    return line.Prepared(id, eps);
  };
  const auto rank_of = [&](std::size_t id) { return *line.Find(id, eps); };
  const auto id_at = [&](std::size_t rank) { return line.active_.at(rank); };
  const std::size_t none = std::numeric_limits<std::size_t>::max();

  // The crossing point computed on `on`'s line; none for a shared end point.
  const auto crossing = [&](std::size_t on, std::size_t with) -> std::optional<Point2D> {
    const detail::SweepSegment& a = prepared(on);
    const detail::SweepSegment& b = prepared(with);
    if (share_end_point(a.segment, b.segment, eps) || apart(a, b, eps)) return std::nullopt;
    const PointIntersection2D point = a.segment.Intersection(b.segment);
    if (!point) return std::nullopt;
    return std::get<Point2D>(*point);
  };
  const auto push = [&queue, eps](const Event2D& e) { queue.Push(e, eps); };
  const auto push_new = [&queue, eps](const Event2D& e) {
    if (!queue.Contains(e, eps)) queue.Push(e, eps);
  };

  // Keyed by point within the tolerance; a record keeps its first point.
  std::map<Point2D, std::vector<std::size_t>, PointBefore> found(PointBefore{eps});
  const auto record = [&found](const Point2D& point, std::size_t a, std::size_t b) {
    const auto [it, inserted] = found.try_emplace(point, std::vector<std::size_t>{a, b});
    if (inserted) return;
    std::vector<std::size_t>& ids = it->second;
    for (const std::size_t id : {a, b}) {
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
  };
  // Two segments cross once, so each pair is re-ordered at most once. (A
  // guard on x > crossing x instead skips crossings less than eps after an
  // earlier swap, and never holds where crossing x + eps rounds back to
  // crossing x.)
  std::unordered_set<std::pair<std::size_t, std::size_t>, detail::SegmentPairHash> reordered;
  reordered.reserve(2 * segments.size());

  // Queues the crossing of two segments that have passed each other outside a
  // swap of their own; the pair needs no re-ordering later.
  const auto passed = [&](std::size_t lower, std::size_t upper) {
    if (const auto p = crossing(lower, upper)) {
      reordered.insert(pair_key(lower, upper));
      push_new({kCrossing, *p, lower, upper});
    }
  };

  // A segment vertical within the tolerance (and not a point) sits in the
  // active list at its middle height, so its neighbours alone miss its
  // crossings with the other segments across its height: those lie in one run
  // of the list around it, whose heights at its x fall within its y-range.
  const auto is_upright = [&](std::size_t id) {
    const detail::SweepSegment& s = prepared(id);
    return s.vertical && !s.point;
  };
  // Tests `id` against the run below rank `down` and above rank `up`
  // (inclusive; none for no side) whose heights at x lie within [low, high],
  // only the segments `wanted` picks.
  const auto walk_run = [&](std::size_t id, std::size_t down, std::size_t up, double x, double low,
                            double high, const auto& wanted) {
    const auto inside = [&](std::size_t r) {
      const double y = height_at(prepared(id_at(r)), x, eps);
      return compare(y, low, eps) != -1 && compare(y, high, eps) != 1;
    };
    for (std::size_t r = down; r != none && inside(r); r = r > 0 ? r - 1 : none) {
      if (wanted(id_at(r))) passed(id_at(r), id);
    }
    for (std::size_t r = up; r != none && r < line.active_.size() && inside(r); ++r) {
      if (wanted(id_at(r))) passed(id, id_at(r));
    }
  };

  std::vector<Stage> stage(segments.size(), Stage::kWaiting);
  // x moves on LEFT and RIGHT events only, never backwards, and also to an
  // event less than eps ahead: a segment inserted at a position left of its
  // own start would be placed by its line extended backwards, off by slope *
  // eps, which for a steep segment puts it among segments it never crosses.
  const auto move_to = [&](const Point2D& at) {
    if (line.GetX() < at.x()) line.SetX(at.x());
  };
  const auto enter = [&](std::size_t id, const Point2D& at) {
    move_to(at);
    stage[id] = Stage::kActive;
    const SweepLineNeighbors r = line.Add(id, eps);
    if (!r.current) {
      throw std::logic_error(
          "Could not add the segment corresponding to the LEFT event in the sweep line");
    }
    if (r.above) {
      if (const auto p = crossing(id, r.above->first)) push({kCrossing, *p, id, r.above->first});
    }
    if (r.below) {
      if (const auto p = crossing(r.below->first, id)) push({kCrossing, *p, r.below->first, id});
    }
    if (line.GetX() > at.x() && !prepared(id).vertical) {
      // A swap has moved x up to eps past the start: the segment went in at
      // its height there and may already lie beyond segments it crosses
      // between its start and x. Test the run of segments whose heights lie
      // between those two heights (a steep segment's can be far apart).
      const double x = line.GetX();
      const double y_at_x = height_at(prepared(id), x, eps);
      const double low = std::min(at.y(), y_at_x);
      const double high = std::max(at.y(), y_at_x);
      const std::size_t p = rank_of(id);
      for (std::size_t q = p; q-- > 0;) {
        const std::size_t other = id_at(q);
        if (compare(height_at(prepared(other), x, eps), low, eps) == -1) break;
        if (q + 1 == p) continue;  // tested above
        if (const auto c = crossing(other, id)) push_new({kCrossing, *c, other, id});
      }
      for (std::size_t q = p + 1; q < line.active_.size(); ++q) {
        const std::size_t other = id_at(q);
        if (compare(height_at(prepared(other), x, eps), high, eps) == 1) break;
        if (q == p + 1) continue;  // tested above
        if (const auto c = crossing(id, other)) push_new({kCrossing, *c, id, other});
      }
    }
    if (is_upright(id)) {
      // Segments that end on it leave before it does; the others are tested
      // when it leaves. Its neighbours were tested above.
      const double x = prepared(id).left.x();
      const auto ends_here = [&](std::size_t other) {
        return (!r.below || other != r.below->first) && (!r.above || other != r.above->first) &&
               compare(prepared(other).right.x(), x, eps) == 0;
      };
      const detail::SweepSegment& v = prepared(id);
      const std::size_t p = rank_of(id);
      walk_run(id, p > 0 ? p - 1 : none, p + 1, x, v.left.y(), v.right.y(), ends_here);
    }
  };
  const auto leave = [&](std::size_t id, const Point2D& at) {
    move_to(at);
    stage[id] = Stage::kDone;
    const SweepLineNeighbors r = line.Get(id, eps);
    if (!r.current) {
      throw std::logic_error(
          "Could not find the segment corresponding to the RIGHT event in the sweep line");
    }
    line.Remove(id, eps);
    if (r.above && r.below) {
      if (const auto p = crossing(r.above->first, r.below->first)) {
        push_new({kCrossing, *p, r.below->first, r.above->first});
      }
    }
    // Events less than eps apart in x go by y, so a segment can leave before
    // crossings that lie within eps in x before its end are tested (for a
    // steep one such crossings span a long run of heights; for a vertical one
    // its whole height, segments that started on it included). Test it
    // against the segments still active across the heights it passes in
    // that last eps. These crossings lie behind the event and are taken next.
    const detail::SweepSegment& g = prepared(id);
    double low = g.left.y();
    double high = g.right.y();
    if (!is_upright(id)) {
      const double before_end = height_at(g, g.right.x() - eps, eps);
      low = std::min(before_end, g.right.y());
      high = std::max(before_end, g.right.y());
    }
    walk_run(id, r.below ? rank_of(r.below->first) : none, r.above ? rank_of(r.above->first) : none,
             is_upright(id) ? g.left.x() : line.GetX(), low, high,
             [](std::size_t) { return true; });
  };

  while (!queue.Empty()) {
    const std::optional<Event2D> popped = queue.Pop(eps);
    if (!popped) throw std::logic_error("Event queue is unexpectedly empty");
    const Event2D& e = *popped;
    if (e.type == EventType2D::LEFT) {
      if (stage[e.segment] != Stage::kDone) enter(e.segment, e.point);
    } else if (e.type == EventType2D::RIGHT) {
      if (stage[e.segment] == Stage::kWaiting) {
        enter(e.segment, left_event_point(prepared(e.segment).segment, eps));
      }
      leave(e.segment, e.point);
    } else {
      const std::size_t other = e.other.value();
      record(e.point, e.segment, other);
      if (reordered.count(pair_key(e.segment, other)) != 0) continue;
      const SweepLineNeighbors r = line.Get(e.segment, eps);
      if (!r.current || !r.above || r.above->first != other) continue;
      reordered.insert(pair_key(e.segment, other));
      // The segments just outside the pair, which keep their places.
      const std::size_t p = rank_of(e.segment);
      const std::size_t below = r.below ? r.below->first : none;
      const std::size_t above = p + 2 < line.active_.size() ? id_at(p + 2) : none;
      line.Remove(e.segment, eps);
      line.Remove(other, eps);
      if (compare(line.GetX(), e.point.x(), eps) != 1) line.SetX(e.point.x() + eps);
      const SweepLineNeighbors r1 = line.Add(e.segment, eps);
      if (!r1.current) {
        throw std::logic_error(
            "Could not add the segment corresponding NEW SEG1 in the sweep line");
      }
      const SweepLineNeighbors r2 = line.Add(other, eps);
      if (!r2.current) {
        throw std::logic_error(
            "Could not add the segment corresponding NEW SEG2 in the sweep line");
      }
      // r1 was taken before `other` went back in: the neighbour above
      // e.segment without it.
      if (r1.above) {
        if (const auto p1 = crossing(e.segment, r1.above->first)) {
          push_new({kCrossing, *p1, e.segment, r1.above->first});
        }
      }
      if (r2.below) {
        if (const auto p2 = crossing(r2.below->first, other)) {
          push_new({kCrossing, *p2, r2.below->first, other});
        }
      }
      // Going back in at crossing x + eps, a segment can pass segments it
      // crosses within that eps (a steep one, or three crossing near one
      // point); those crossings would never be tested. Such a segment now
      // lies beyond `below` or `above`: test it against every segment it
      // passed. (No search below changes the list, so ranks are found once.)
      const std::size_t below_at = below != none ? rank_of(below) : none;
      const std::size_t above_at = above != none ? rank_of(above) : none;
      const std::size_t moved_at[2] = {rank_of(e.segment), rank_of(other)};
      for (int i = 0; i < 2; ++i) {
        const std::size_t moved = i == 0 ? e.segment : other;
        const std::size_t partner = i == 0 ? other : e.segment;
        const std::size_t at = moved_at[i];
        if (above_at != none && at > above_at) {
          for (std::size_t q = above_at; q < at; ++q) {
            if (id_at(q) != partner) passed(id_at(q), moved);
          }
        }
        if (below_at != none && at < below_at) {
          for (std::size_t q = below_at; q > at; --q) {
            if (id_at(q) != partner) passed(moved, id_at(q));
          }
        }
      }
      // Every pair that has just become adjacent must be tested. After a
      // plain exchange these are the two pairs tested above; after a jump
      // also the moved segments' other neighbours and the two segments that
      // closed the gap they left.
      const auto tested = [&](std::size_t lower, std::size_t upper) {
        return (lower == e.segment && upper == other) ||
               (r1.above && lower == e.segment && upper == r1.above->first) ||
               (r2.below && lower == r2.below->first && upper == other);
      };
      std::size_t starts[6];  // ranks of the lower segment of each pair
      std::size_t count = 0;
      const auto pair_from = [&](std::size_t rank) {
        if (rank == none || rank + 1 >= line.active_.size()) return;
        for (std::size_t i = 0; i < count; ++i) {
          if (starts[i] == rank) return;
        }
        starts[count++] = rank;
      };
      for (const std::size_t at : moved_at) {
        pair_from(at > 0 ? at - 1 : none);
        pair_from(at);
      }
      pair_from(below_at);
      pair_from(above_at != none && above_at > 0 ? above_at - 1 : none);
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t lower = id_at(starts[i]);
        const std::size_t upper = id_at(starts[i] + 1);
        if (tested(lower, upper)) continue;
        if (const auto p3 = crossing(lower, upper)) {
          push_new({kCrossing, *p3, lower, upper});
        }
      }
    }
  }

  std::vector<IntersectionEvent2D> result;
  result.reserve(found.size());
  for (auto& [point, ids] : found) result.push_back({point, std::move(ids)});
  return result;
}

template class SweepLineComparator<std::vector<LineSegment2D>>;
template class SweepLineComparator<SegmentRange2D>;
template class SweepLine2D<std::vector<LineSegment2D>>;
template class SweepLine2D<SegmentRange2D>;
template bool has_intersections_impl(const std::vector<LineSegment2D>&);
template bool has_intersections_impl(const SegmentRange2D&);
template std::vector<IntersectionEvent2D> find_intersections_impl(
    const std::vector<LineSegment2D>&);
template std::vector<IntersectionEvent2D> find_intersections_impl(const SegmentRange2D&);

// ---- End of segment sweep --------------------------------------------------

// ---- Event queue of a polygon ---------------------------------------------

EventQueue2D::EventQueue2D(const Polygon2D& polygon) : EventQueue2D(polygon.ToSegments()) {}

}  // namespace kelvra
