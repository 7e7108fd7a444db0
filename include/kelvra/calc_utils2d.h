// Shared 2D algorithms over many points and segments: the sweep-line search
// for segment crossings and the monotone-chain convex hull.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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

// Hull of 2D points as indices into `points`, by the chain above with the
// tolerant turn test: a point is on the line of its neighbours only where
// their cross product is within the tolerance and it lies within the
// tolerance of that line as a distance. No point lies farther than the
// tolerance outside the result: where the chain's drops would together
// leave one farther out, the result is the exact hull thinned only as far
// as that allows. Throws std::invalid_argument for a point with a NaN or
// infinite coordinate (when there are 3 or more).
std::vector<std::size_t> convex_hull_indices(const std::vector<Point2D>& points);

// ---- End of convex hull ----------------------------------------------------

// ---- Segment sweep (events, queue, sweep line, crossing test and search) ---
//
// The crossing test and the crossing search are has_intersections_impl and
// find_intersections_impl, behind has_intersections and find_intersections
// of line_segment2d. Their sweep is in src/sweep_search.cpp, with its own
// order of the segments and its own events.
//
// Event2D, EventQueue2D, SweepLineComparator and SweepLine2D are a standalone
// sweep-line toolkit with the interfaces, orders, messages and log lines
// documented below; no search runs on them. They are built plainly (a heap
// with a scanning Contains, a vector of active ids) and are not meant for
// large inputs.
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

// The pending events: a binary min-heap kept with the standard heap
// algorithms under std::greater<Event2D>, so equal events leave it in the
// order those algorithms give.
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
  // Scans the queued events in storage order for one of the same type,
  // segment and other at the same point (within the tolerance), or a queued
  // crossing of the same pair named in the other order at the same point.
  bool Contains(const Event2D& event) const;

 private:
  std::vector<Event2D> heap_;
};

// Result of SweepLine2D::Get, Add and Remove; each neighbour is its index and
// a copy of the segment. `above` is the next active entry, `below` the one
// before.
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

// The segments that the sweep line crosses at x, from bottom to top in
// SweepLineComparator order. An id is found at its lower bound under the
// comparator at the current x or, when the tolerance places it elsewhere, by
// a scan for its first occurrence.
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
  const std::vector<std::size_t>& Active() const { return active_; }

 private:
  double x_;
  const T* segments_;
  std::vector<std::size_t> active_;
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
