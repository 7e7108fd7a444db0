// Shared 2D algorithms over many points and segments: the sweep-line search
// for segment crossings and the monotone-chain convex hull.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kelvra/line_segment2d.h"
#include "kelvra/point2d.h"

namespace kelvra {

class Polygon2D;

// ---- Convex hull (Andrew's monotone chain) --------------------------------

// Hull indices, counter-clockwise from the point with the smallest x (then y,
// both compared exactly), over points given through accessors. `turn`(i, j, k)
// must be true only for a strict left turn, so points on hull edges, inner
// points and repeated points are left out. Where `turn` fails, a point still
// stays if it turns left exactly and lies beyond its two neighbours along
// their line rather than between them (the between test allows the current
// tolerance as a distance), or if it is a corner of the exact hull at which
// `turn` passes with its neighbours on that hull: every result point lies
// between its neighbours only where the turn test puts it on their line, and
// the result turns left exactly at every vertex. Empty for n <= 2 (nothing is
// called); otherwise at least 2 indices, the first and the last in (x, y)
// order among them. Each accessor is called once per index. Throws
// std::invalid_argument "non-finite coordinate in point <i>" (i the first such
// index) when a coordinate is NaN or infinite: NaN has no place in the exact
// order of the sort, and infinities make every cross product NaN.
std::vector<std::size_t> convex_hull_generic_impl_2D(
    std::size_t n, std::function<double(std::size_t)> x, std::function<double(std::size_t)> y,
    std::function<bool(std::size_t, std::size_t, std::size_t)> turn);

// A point of the plane the hull is built in (the projected coordinates of a
// 3D point, or a 2D point itself) and its index in the caller's list.
struct HullVertex2D {
  double u;
  double v;
  std::size_t index;
};

// The monotone chain over `vertices` with the tolerant turn test of
// convex_hull_indices: a left turn when the cross product of the two edge
// vectors exceeds the current tolerance (a cross product beyond the range of
// double counts by its sign). Same result and errors as
// convex_hull_generic_impl_2D with that test, without the calls through
// function objects.
std::vector<std::size_t> convex_hull_of_vertices(const std::vector<HullVertex2D>& vertices);

// Throws std::invalid_argument "non-finite coordinate in point <index>", the
// hull's answer to a NaN or infinite coordinate.
[[noreturn]] void throw_non_finite_point(std::size_t index);

// Hull of 2D points as indices into `points`. Throws std::invalid_argument
// for a point with a NaN or infinite coordinate (when there are 3 or more).
std::vector<std::size_t> convex_hull_indices(const std::vector<Point2D>& points);

// The convex_hull rule shared by 2D and 3D: 3 points or fewer come back as
// they are; otherwise the points at the hull indices, in hull order.
template <class Point, class HullIndices>
std::vector<Point> select_hull_points(const std::vector<Point>& points, HullIndices&& indices_of) {
  if (points.size() <= 3) return points;
  const std::vector<std::size_t> hull = indices_of(points);
  std::vector<Point> result;
  result.reserve(hull.size());
  for (const std::size_t i : hull) result.push_back(points[i]);
  return result;
}

// ---- End of convex hull ----------------------------------------------------

// ---- Segment sweep (events, queue, sweep line, crossing test and search) ---
//
// Every comparison uses the calling thread's tolerance eps = DOUBLE_EPSILON,
// read at each call. The structures are made for one sweep over one segment
// list, which must outlive them unchanged.

// A non-owning view of a vertex list as consecutive segments: n segments when
// closed (the last from the last point to the first), n - 1 when open, none
// for no points. Each access makes the segment afresh with LineSegment2D::Make,
// so a repeated consecutive vertex makes that access throw.
struct SegmentRange2D {
  const std::vector<Point2D>* points;
  bool closed;

  std::size_t size() const;
  // Throws std::out_of_range for i not below size().
  LineSegment2D operator[](std::size_t i) const;
};

// The numeric values are part of the event order.
enum class EventType2D : std::int32_t { LEFT = 0, INTERSECTION = 1, RIGHT = 2 };

// -1, 0 or +1: x compared within the tolerance and, when equal, y.
std::int8_t compare_event_point(Point2D a, Point2D b);

struct Event2D {
  EventType2D type;
  Point2D point;
  // The segment of a LEFT or RIGHT event; the lower segment of a crossing.
  std::size_t segment;
  // The upper segment of an INTERSECTION event; empty otherwise.
  std::optional<std::size_t> other;

  // By x, then y (both within the tolerance), then type: at one place LEFT
  // comes before INTERSECTION before RIGHT. Not transitive under the
  // tolerance; the indices never take part.
  bool operator<(const Event2D& o) const;
  bool operator>(const Event2D& o) const;
  // Same type, points within the tolerance, same segment and other.
  bool operator==(const Event2D& o) const;
};

// One crossing found by the search: the first point recorded at that place
// and the segments recorded there, each once, in order of first mention.
struct IntersectionEvent2D {
  Point2D point;
  std::vector<std::size_t> segments;

  // compare_event_point of the points; the index lists never take part.
  bool operator<(const IntersectionEvent2D& o) const;
  bool operator==(const IntersectionEvent2D& o) const;
};

template <class T>
std::vector<IntersectionEvent2D> find_intersections_impl(const T& segments);

namespace detail {

struct SegmentPairHash {
  std::size_t operator()(const std::pair<std::size_t, std::size_t>& key) const {
    return (key.first * 0x9E3779B97F4A7C15ull) ^ key.second;
  }
};

}  // namespace detail

// The pending events: a binary min-heap kept with the standard heap
// algorithms under std::greater<Event2D>, so equal events leave it in the
// order those algorithms give. Contains answers from an index of the queued
// crossings by segment pair instead of a scan of the heap.
class EventQueue2D {
 public:
  // The LEFT and RIGHT events of every segment: LEFT at the end point that
  // comes first in the event order; a segment whose end points are equal
  // within the tolerance gets RIGHT at `first` and LEFT at `last`.
  explicit EventQueue2D(const std::vector<LineSegment2D>& segments);
  // The same over the view; a segment that cannot be made throws.
  explicit EventQueue2D(const SegmentRange2D& segments);
  // The same over the polygon's closed outer ring (ToSegments).
  explicit EventQueue2D(const Polygon2D& polygon);

  // Empty optionals on an empty queue.
  std::optional<Event2D> Top() const;
  std::optional<Event2D> Pop();
  void Push(const Event2D& event);
  bool Empty() const;
  // A queued event of the same type, segment and other at the same point
  // (within the tolerance), or a queued crossing of the same pair named in
  // the other order at the same point.
  bool Contains(const Event2D& event) const;

 private:
  // The tolerance is read once per public call.
  std::optional<Event2D> Pop(double eps);
  void Push(const Event2D& event, double eps);
  bool Contains(const Event2D& event, double eps) const;

  template <class T>
  void Build(const T& segments);
  void Index(const Event2D& event);
  void Unindex(const Event2D& event);

  std::vector<Event2D> heap_;
  // Points of the queued crossings, by unordered segment pair (smaller first).
  std::unordered_multimap<std::pair<std::size_t, std::size_t>, Point2D, detail::SegmentPairHash>
      crossings_;
};

// The segments the sweep line crosses at its current x, from bottom to top.
// Result of SweepLine2D::Get, Add and Remove; each neighbour is its index and
// a copy of the segment.
struct SweepLineNeighbors {
  std::optional<std::pair<std::size_t, LineSegment2D>> current;
  std::optional<std::pair<std::size_t, LineSegment2D>> above;
  std::optional<std::pair<std::size_t, LineSegment2D>> below;
};

// Whether segment a lies below segment b at the sweep position *x (read at
// every call). Heights are compared within the tolerance. On a tie, two
// segments whose crossing (as LineSegment2D::Intersection reports it) lies
// more than half the tolerance behind x are ordered as they leave it, by
// slope; other ties are decided by the heights at the middle of the x-range
// both segments span, then by index. T is std::vector<LineSegment2D> or
// SegmentRange2D.
template <class T>
class SweepLineComparator {
 public:
  SweepLineComparator(const double* x, const T* segments) : x_(x), segments_(segments) {}

  // Throws std::out_of_range "SegmentId is out of range of the segments list"
  // when an index is not below the list's size.
  bool operator()(std::size_t a, std::size_t b) const;
  // The height at x; clamped to the end heights beyond the tolerance, the
  // line extended within it; a vertical segment gives its middle height.
  double GetYAtX(const LineSegment2D& segment, double x) const;

 private:
  const double* x_;
  const T* segments_;
};

namespace detail {

// One segment as the sweep line reads it, prepared once: end points in event
// order (left, or lower for a vertical one) and the exact x-range.
struct SweepSegment {
  LineSegment2D segment;
  Point2D left;
  Point2D right;
  double min_x;
  double max_x;
  double min_y;
  double max_y;
  bool vertical;  // end x within the tolerance: the height is the middle one
  bool point;     // both ends within the tolerance: no line can be made
  double slope;   // (right.y - left.y) / (right.x - left.x) when not vertical
};

// A sequence of segment ids in blocks of bounded size, with a Fenwick tree of
// the block sizes: reading, inserting or erasing at a rank costs a logarithm
// plus one block, instead of the shift of one long vector. lower_bound makes
// exactly the probes std::lower_bound makes over the whole sequence, so even a
// predicate that the tolerance leaves unsorted gives the same position.
class BlockedIdList {
 public:
  // Ids must be below id_count.
  explicit BlockedIdList(std::size_t id_count);

  std::size_t size() const { return size_; }
  std::size_t at(std::size_t rank) const;
  void insert(std::size_t rank, std::size_t id);
  void erase(std::size_t rank);
  // The rank of the first occurrence, like a scan from the front.
  std::optional<std::size_t> find_first(std::size_t id) const;
  std::vector<std::size_t> to_vector() const;

  // The first rank whose entry e gives before(e) = false, found as
  // std::lower_bound finds it.
  template <class Before>
  std::size_t lower_bound(Before&& before) const {
    std::size_t first = 0;
    std::size_t count = size_;
    while (count > 0) {
      const std::size_t step = count / 2;
      const std::size_t probe = first + step;
      const Located at = locate(probe);
      const std::vector<std::size_t>& block = blocks_[order_[at.slot]];
      if (first >= at.start && first + count <= at.start + block.size()) {
        // The rest of the search stays in this block: std::lower_bound over
        // the same window makes the same probes.
        const auto begin = block.begin() + static_cast<std::ptrdiff_t>(first - at.start);
        const auto end = begin + static_cast<std::ptrdiff_t>(count);
        const auto found =
            std::lower_bound(begin, end, 0, [&](std::size_t e, int) { return before(e); });
        return at.start + static_cast<std::size_t>(found - block.begin());
      }
      if (before(block[probe - at.start])) {
        first = probe + 1;
        count -= step + 1;
      } else {
        count = step;
      }
    }
    return first;
  }

 private:
  struct Located {
    std::size_t slot;   // position of the block in order_
    std::size_t start;  // rank of the block's first entry
  };
  // The block holding `rank` (rank < size()).
  Located locate(std::size_t rank) const;
  std::size_t start_of(std::size_t slot) const;
  void add_to_size(std::size_t slot, std::ptrdiff_t delta);
  void renumber();
  void move_home(std::uint32_t block);
  std::uint32_t new_block();
  void split(std::size_t slot);
  void merge_small(std::size_t slot);

  std::vector<std::vector<std::size_t>> blocks_;  // by block id
  std::vector<std::uint32_t> free_blocks_;
  std::vector<std::uint32_t> order_;    // block ids, bottom to top
  std::vector<std::uint32_t> slot_of_;  // block id -> position in order_
  std::vector<std::size_t> tree_;       // Fenwick tree of block sizes over order_
  std::vector<std::uint32_t> count_;    // occurrences of each id
  // The block of an id that occurs once; kUnknown after a duplicate.
  mutable std::vector<std::uint32_t> home_;
  std::size_t size_ = 0;
};

}  // namespace detail

// The ordered list of the segments that the sweep line crosses at x.
// Positions are found by the lower bound under SweepLineComparator at the
// current x and, when the tolerance places the segment elsewhere, by a scan
// for its first occurrence.
template <class T>
class SweepLine2D {
 public:
  // x starts at the smallest end-point x (+infinity for an empty list); a
  // SegmentRange2D segment that cannot be made throws here.
  explicit SweepLine2D(const T& segments);

  // Throws std::out_of_range "SegmentId is out of range of the segments list"
  // for an id not below the list's size. For an inactive id logs a WARNING
  // and returns three empty fields.
  SweepLineNeighbors Get(std::size_t id) const;
  // Inserts id at its lower bound and returns Get(id). Throws
  // std::logic_error when id already sits at that position.
  SweepLineNeighbors Add(std::size_t id);
  // Erases id and returns the neighbours it had (current empty). For an
  // inactive id logs an ERROR and returns three empty fields.
  SweepLineNeighbors Remove(std::size_t id);

  void SetX(double x) { x_ = x; }
  double GetX() const { return x_; }
  // The active ids from bottom to top.
  std::vector<std::size_t> Active() const { return active_.to_vector(); }

 private:
  SweepLineNeighbors Get(std::size_t id, double eps) const;
  SweepLineNeighbors Add(std::size_t id, double eps);
  SweepLineNeighbors Remove(std::size_t id, double eps);
  const detail::SweepSegment& Prepared(std::size_t id, double eps) const;
  bool Below(std::size_t a, std::size_t b, double eps) const;
  std::size_t LowerBound(std::size_t id, double eps) const;
  std::optional<std::size_t> Find(std::size_t id, double eps) const;
  SweepLineNeighbors At(std::size_t rank) const;

  double x_;
  const T* segments_;
  detail::BlockedIdList active_;
  // Made once (the end order depends on the tolerance, so it is redone when
  // the precision changes between calls).
  mutable std::vector<detail::SweepSegment> prepared_;
  mutable double prepared_eps_;
};

// Shamos-Hoey: whether two segments that share no end point meet (the pair
// test of intersect), stopping at the first such pair the sweep brings
// together; true whenever two segments cross inside both, also where their
// heights tie within the tolerance. Throws std::invalid_argument "provided
// less than 2 segments, cannot check for intersections" and, for a NaN or
// infinite coordinate, "non-finite coordinate in segment <i>".
template <class T>
bool has_intersections_impl(const T& segments);

// Bentley-Ottmann: the places where two segments that share no end point
// cross in a single point (LineSegment2D::Intersection), once per place, in
// x-then-y order, with the segments recorded there in order of first mention.
// Every pair that LineSegment2D::Intersection says crosses is found, as an
// all-pairs search finds it, in general position as where heights tie within
// the tolerance (for a tolerance up to 1; beyond it, touches farther than one
// length beyond an end are not looked for). The sweep line is kept in the
// exact order of heights and each pair is re-ordered at most once, so the
// search always ends: n log n in general position, toward all pairs only
// with the number of segments tied at one place.
// Throws std::invalid_argument "less than 2 segments provided, cannot check
// for intersections" and, for a NaN or infinite coordinate, "non-finite
// coordinate in segment <i>"; a segment whose end points are equal within the
// tolerance makes the first crossing test with it throw Line2D::Make's error.
template <class T>
std::vector<IntersectionEvent2D> find_intersections_impl(const T& segments);

extern template class SweepLineComparator<std::vector<LineSegment2D>>;
extern template class SweepLineComparator<SegmentRange2D>;
extern template class SweepLine2D<std::vector<LineSegment2D>>;
extern template class SweepLine2D<SegmentRange2D>;
extern template bool has_intersections_impl(const std::vector<LineSegment2D>&);
extern template bool has_intersections_impl(const SegmentRange2D&);
extern template std::vector<IntersectionEvent2D> find_intersections_impl(
    const std::vector<LineSegment2D>&);
extern template std::vector<IntersectionEvent2D> find_intersections_impl(const SegmentRange2D&);

// ---- End of segment sweep --------------------------------------------------

}  // namespace kelvra
