#include "kelvra/calc_utils2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "kelvra/constants.h"
#include "kelvra/kelvra_log.h"
#include "kelvra/polygon2d.h"
#include "kelvra/utils.h"
#include "sweep_search.h"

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
  // Not a structured binding: the lambda below captures `low`, which clang
  // before 16 refuses for a binding.
  const std::pair<double, double> range_of_u = check_finite(vertices);
  const double low = range_of_u.first;
  const double high = range_of_u.second;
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

// The same event, or the same crossing with its pair named the other way.
bool same_queued_event(const Event2D& q, const Event2D& e, double eps) {
  if (!q.point.AlmostEquals(e.point, eps)) return false;
  if (q.type == e.type && q.segment == e.segment && q.other == e.other) return true;
  return q.type == EventType2D::INTERSECTION && e.type == EventType2D::INTERSECTION && q.other &&
         e.other && q.segment == *e.other && *q.other == e.segment;
}

// The two end events of every segment, as a heap.
template <class T>
std::vector<Event2D> end_event_heap(const T& segments) {
  const double eps = DOUBLE_EPSILON;
  std::vector<Event2D> events;
  events.reserve(2 * segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const LineSegment2D s = segments[i];
    const bool first_is_left = compare_points(s.First(), s.Last(), eps) == -1;
    events.push_back({first_is_left ? EventType2D::LEFT : EventType2D::RIGHT, s.First(), i, {}});
    events.push_back({first_is_left ? EventType2D::RIGHT : EventType2D::LEFT, s.Last(), i, {}});
  }
  std::make_heap(events.begin(), events.end(), EventAfter{eps});
  return events;
}

// A segment as the sweep line's order reads it: end points in event order
// (left, or lower for a vertical one) and the exact x-range.
struct SweptSegment {
  LineSegment2D segment;
  Point2D left;
  Point2D right;
  double min_x;
  double max_x;
  bool vertical;  // end x within the tolerance: the height is the middle one
  double slope;   // (right.y - left.y) / (right.x - left.x) when not vertical
};

SweptSegment swept(const LineSegment2D& s, double eps) {
  Point2D left = s.First();
  Point2D right = s.Last();
  if (compare_points(left, right, eps) == 1) std::swap(left, right);
  const bool vertical = compare(right.x(), left.x(), eps) == 0;
  return {s,
          left,
          right,
          std::min(s.First().x(), s.Last().x()),
          std::max(s.First().x(), s.Last().x()),
          vertical,
          vertical ? 0.0 : (right.y() - left.y()) / (right.x() - left.x())};
}

// Smallest end-point x over the list, exactly; +infinity when empty.
template <class T>
double min_sweep_x(const T& segments) {
  double x = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const LineSegment2D s = segments[i];
    x = std::min(x, std::min(s.First().x(), s.Last().x()));
  }
  return x;
}

double height_at(const SweptSegment& s, double x, double eps) {
  const Point2D& l = s.left;
  const Point2D& r = s.right;
  if (compare(x, l.x(), eps) == -1) return l.y();
  if (compare(x, r.x(), eps) == 1) return r.y();
  // Within eps beyond either end this extends the line rather than clamping.
  if (!s.vertical) return s.slope * (x - l.x()) + l.y();
  return (l.y() + r.y()) * 0.5;
}

// At a crossing x + eps, where a swap puts a pair back, two segments' heights
// differ only by (difference of slopes) * eps and so often tie, while the
// middle of their common x-range may lie before the crossing and would give
// the order they had before it. So two segments that crossed more than
// eps / 2 behind x are ordered as they leave the crossing: the smaller slope
// below. Empty when that does not apply. A segment vertical within eps has no
// slope here (its height is its middle), and a sweep exactly at the crossing
// keeps the rule of the middle of the range.
std::optional<bool> order_past_crossing(const SweptSegment& a, std::size_t ia,
                                        const SweptSegment& b, std::size_t ib, double x,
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
bool segment_below(const SweptSegment& a, std::size_t ia, const SweptSegment& b, std::size_t ib,
                   double x, double eps) {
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

EventQueue2D::EventQueue2D(const std::vector<LineSegment2D>& segments)
    : heap_(end_event_heap(segments)) {}
EventQueue2D::EventQueue2D(const SegmentRange2D& segments) : heap_(end_event_heap(segments)) {}

std::optional<Event2D> EventQueue2D::Top() const {
  if (heap_.empty()) return std::nullopt;
  return heap_.front();
}

std::optional<Event2D> EventQueue2D::Pop() {
  if (heap_.empty()) return std::nullopt;
  std::pop_heap(heap_.begin(), heap_.end(), EventAfter{DOUBLE_EPSILON});
  Event2D event = heap_.back();
  heap_.pop_back();
  return event;
}

void EventQueue2D::Push(const Event2D& event) {
  heap_.push_back(event);
  std::push_heap(heap_.begin(), heap_.end(), EventAfter{DOUBLE_EPSILON});
}

bool EventQueue2D::Empty() const { return heap_.empty(); }

bool EventQueue2D::Contains(const Event2D& event) const {
  const double eps = DOUBLE_EPSILON;
  return std::any_of(heap_.begin(), heap_.end(),
                     [&](const Event2D& q) { return same_queued_event(q, event, eps); });
}

// ---- Sweep line ----

template <class T>
bool SweepLineComparator<T>::operator()(std::size_t a, std::size_t b) const {
  if (std::max(a, b) >= segments_->size()) throw std::out_of_range(kIdOutOfRange);
  const double eps = DOUBLE_EPSILON;
  return segment_below(swept((*segments_)[a], eps), a, swept((*segments_)[b], eps), b, *x_, eps);
}

template <class T>
double SweepLineComparator<T>::GetYAtX(const LineSegment2D& segment, double x) const {
  const double eps = DOUBLE_EPSILON;
  return height_at(swept(segment, eps), x, eps);
}

namespace {

// The first position whose entry e gives comparator(e, id) = false.
template <class T>
std::size_t lower_bound_of(const std::vector<std::size_t>& active, const T& segments,
                           const double& x, std::size_t id) {
  const SweepLineComparator<T> below(&x, &segments);
  return static_cast<std::size_t>(std::lower_bound(active.begin(), active.end(), id, below) -
                                  active.begin());
}

// id's position: its lower bound when that holds id, else its first
// occurrence, since the tolerance can place an active segment away from its
// lower bound. Empty when id is not active.
template <class T>
std::optional<std::size_t> position_of(const std::vector<std::size_t>& active, const T& segments,
                                       const double& x, std::size_t id) {
  const std::size_t p = lower_bound_of(active, segments, x, id);
  if (p < active.size() && active[p] == id) return p;
  const auto it = std::find(active.begin(), active.end(), id);
  if (it == active.end()) return std::nullopt;
  return static_cast<std::size_t>(it - active.begin());
}

// The entry at position p with its neighbours.
template <class T>
SweepLineNeighbors neighbors_at(const std::vector<std::size_t>& active, const T& segments,
                                std::size_t p) {
  const auto entry = [&](std::size_t id) { return std::pair{id, segments[id]}; };
  SweepLineNeighbors result;
  result.current = entry(active[p]);
  if (p + 1 < active.size()) {
    const std::size_t a = active[p + 1];
    if (a >= segments.size()) {
      throw std::out_of_range("SegmentId (above) is out of range of the segments list");
    }
    result.above = entry(a);
  }
  if (p > 0) {
    const std::size_t b = active[p - 1];
    if (b >= segments.size()) {
      throw std::out_of_range("SegmentId (below) is out of range of the segments list");
    }
    result.below = entry(b);
  }
  return result;
}

}  // namespace

template <class T>
SweepLine2D<T>::SweepLine2D(const T& segments) : x_(min_sweep_x(segments)), segments_(&segments) {}

template <class T>
SweepLineNeighbors SweepLine2D<T>::Get(std::size_t id) const {
  if (id >= segments_->size()) throw std::out_of_range(kIdOutOfRange);
  const std::optional<std::size_t> p = position_of(active_, *segments_, x_, id);
  if (!p) {
    KELVRA_LOG(WARNING) << "requested a segment ID missing from the SweepLine active list";
    return {};
  }
  return neighbors_at(active_, *segments_, *p);
}

template <class T>
SweepLineNeighbors SweepLine2D<T>::Add(std::size_t id) {
  if (id >= segments_->size()) throw std::out_of_range(kIdOutOfRange);
  const std::size_t p = lower_bound_of(active_, *segments_, x_, id);
  // Only this one position is compared: an id active elsewhere goes in again.
  if (p < active_.size() && active_[p] == id) {
    throw std::logic_error(
        "Attempted to insert a segment into the sweep line that is already active");
  }
  active_.insert(active_.begin() + static_cast<std::ptrdiff_t>(p), id);
  return Get(id);
}

template <class T>
SweepLineNeighbors SweepLine2D<T>::Remove(std::size_t id) {
  if (id >= segments_->size()) throw std::out_of_range(kIdOutOfRange);
  const std::optional<std::size_t> p = position_of(active_, *segments_, x_, id);
  if (!p) {
    KELVRA_LOG(ERROR) << "Attempted to remove a segment from the sweep line that is not active";
    return {};
  }
  SweepLineNeighbors result = neighbors_at(active_, *segments_, *p);
  active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(*p));
  result.current.reset();
  return result;
}

// ---- Crossing test and search ----

namespace {

// The list as one vector: a view's segments are made (and checked) once.
template <class T>
const std::vector<LineSegment2D>& as_vector(const T& segments,
                                            std::vector<LineSegment2D>& storage) {
  if constexpr (std::is_same_v<T, std::vector<LineSegment2D>>) {
    return segments;
  } else {
    storage.reserve(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) storage.push_back(segments[i]);
    return storage;
  }
}

}  // namespace

template <class T>
bool has_intersections_impl(const T& segments) {
  if (segments.size() < 2) {
    throw std::invalid_argument("provided less than 2 segments, cannot check for intersections");
  }
  std::vector<LineSegment2D> storage;
  const std::vector<LineSegment2D>& list = as_vector(segments, storage);
  require_finite(list);
  return sweep::any_meeting(list, DOUBLE_EPSILON);
}

template <class T>
std::vector<IntersectionEvent2D> find_intersections_impl(const T& segments) {
  if (segments.size() < 2) {
    throw std::invalid_argument("less than 2 segments provided, cannot check for intersections");
  }
  std::vector<LineSegment2D> storage;
  const std::vector<LineSegment2D>& list = as_vector(segments, storage);
  require_finite(list);
  return sweep::all_crossings(list, DOUBLE_EPSILON);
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
