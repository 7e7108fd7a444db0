#include "kelvra/calc_utils2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "hull_twins.h"
#include "kelvra/constants.h"
#include "kelvra/polygon2d.h"
#include "kelvra/utils.h"
#include "line_tolerance.h"
#include "log_sites.h"
#include "sweep_search.h"
#include "wide_range.h"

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

// b - a and c - a, both scaled by `scale`.
struct TurnEdges {
  double bu, bv, cu, cv;
};

TurnEdges edges_of_turn(const HullVertex2D& a, const HullVertex2D& b, const HullVertex2D& c,
                        double scale) {
  const double au = a.u * scale, av = a.v * scale;
  return {b.u * scale - au, b.v * scale - av, c.u * scale - au, c.v * scale - av};
}

// Twice the signed area of a, b, c (scaled by `scale` squared): the hull's
// tolerance applies to this, not to a distance.
double cross_of_turn(const HullVertex2D& a, const HullVertex2D& b, const HullVertex2D& c,
                     double scale) {
  const TurnEdges e = edges_of_turn(a, b, c, scale);
  return e.bu * e.cv - e.bv * e.cu;
}

// Whether b falls between a and c along the line through them: its foot on
// that line lies no farther than eps (a distance) behind a or beyond c. The
// slack is a distance, not a product: for a and c closer together than eps a
// product tolerance would take every point nearby for one between them. Past
// the range of double only the order along the line counts.
bool lies_between(const HullVertex2D& a, const HullVertex2D& b, const HullVertex2D& c, double eps) {
  if (std::isinf(eps)) return true;  // everything lies on one line
  for (const double scale : {1.0, 0x1p-600}) {
    const TurnEdges e = edges_of_turn(a, c, b, scale);  // c - a, then b - a
    const double length_squared = e.bu * e.bu + e.bv * e.bv;
    const double along = e.bu * e.cu + e.bv * e.cv;  // |c - a| times the foot's distance from a
    if (!std::isfinite(length_squared) || !std::isfinite(along)) continue;
    const double slack = scale == 1.0 ? eps * std::sqrt(length_squared) : 0.0;
    return along >= -slack && along <= length_squared + slack;
  }
  return false;  // not reached: the scaled products are finite
}

// ---- Exact sign of a turn ----
// Long double spans the product of any two differences of doubles and that
// product's rounding error, so the error-free steps below hold for all finite
// input without scaling.
using Wide = long double;
static_assert(std::numeric_limits<Wide>::digits >= std::numeric_limits<double>::digits &&
                  std::numeric_limits<Wide>::max_exponent >= 2200 &&
                  std::numeric_limits<Wide>::min_exponent <= -2400,
              "the exact turn sign needs a long double of wider range than double");

struct WidePair {
  Wide value;  // the rounded result, or the high half of a split
  Wide error;  // what rounding left out (value + error is exact), or the low half
};

WidePair two_sum(Wide a, Wide b) {
  const Wide s = a + b;
  return {s, wide_range::sum_error(a, b, s)};
}

// Veltkamp's split of a into two halves of the significand, each short enough
// that the product of two halves is exact.
WidePair split(Wide a) {
  constexpr Wide kSplitter =
      static_cast<Wide>(1ULL << ((std::numeric_limits<Wide>::digits + 1) / 2)) + 1;
  const Wide c = kSplitter * a;
  const Wide high = c - (c - a);
  return {high, a - high};
}

// Dekker's product: value + error is a * b exactly.
WidePair two_product(Wide a, Wide b) {
  const Wide p = a * b;
  const WidePair x = split(a), y = split(b);
  const Wide rest = ((p - x.value * y.value) - x.error * y.value) - x.value * y.error;
  return {p, x.error * y.error - rest};
}

// Adds x to the expansion e[0, n): non-overlapping components, without zeros,
// in increasing magnitude, whose exact sum is its value. Returns the new
// length (at most n + 1); the largest component carries the sign of the sum.
std::size_t grow_expansion(Wide* e, std::size_t n, Wide x) {
  if (x == 0) return n;
  std::size_t m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const WidePair s = two_sum(x, e[i]);
    if (s.error != 0) e[m++] = s.error;
    x = s.value;
  }
  if (x != 0) e[m++] = x;
  return m;
}

// Adds sign * (x.value + x.error) * (y.value + y.error) to the expansion.
std::size_t add_product(Wide* e, std::size_t n, WidePair x, WidePair y, Wide sign) {
  for (const Wide xi : {x.value, x.error}) {
    for (const Wide yi : {y.value, y.error}) {
      if (xi == 0 || yi == 0) continue;
      const WidePair p = two_product(xi, yi);
      n = grow_expansion(e, n, sign * p.error);
      n = grow_expansion(e, n, sign * p.value);
    }
  }
  return n;
}

// The exact sign of t1 - t2 for t1 = x1 * y1, t2 = x2 * y2 in double, or 2
// where double cannot tell. Rounding keeps the order of the exact products,
// so the rounded ones decide unless they are equal; then their rounding
// errors do, which fma gives exactly while the products stay clear of
// underflow.
int sign_of_product_difference(double x1, double y1, double x2, double y2) {
  const double t1 = x1 * y1, t2 = x2 * y2;
  if (t1 != t2) return t1 > t2 ? 1 : -1;  // false for NaN: the differences are finite
  if (!std::isfinite(t1)) return 2;
  if (t1 == 0.0) {
    const bool zero1 = x1 == 0.0 || y1 == 0.0, zero2 = x2 == 0.0 || y2 == 0.0;
    return zero1 && zero2 ? 0 : 2;  // else an underflow
  }
  if (std::fabs(t1) < 0x1p-960) return 2;
  const double e = std::fma(x1, y1, -t1) - std::fma(x2, y2, -t2);  // rounding keeps the sign
  return (e > 0.0) - (e < 0.0);
}

// Sign of (b - a) x (c - a) = (bu - au)(cv - av) - (bv - av)(cu - au), exact.
// Points of a common grid have exact differences, and double settles most of
// them; the expansion in long double takes the rest.
int exact_turn_sign(const HullVertex2D& a, const HullVertex2D& b, const HullVertex2D& c) {
  const double bu = b.u - a.u, bv = b.v - a.v, cu = c.u - a.u, cv = c.v - a.v;
  // A difference is 0 only for equal coordinates, and its sign is exact: a
  // product with a zero factor, as along a vertical or horizontal run, is
  // settled by signs alone.
  const auto sign_of = [](double x) { return (x > 0.0) - (x < 0.0); };
  const bool left_zero = bu == 0.0 || cv == 0.0, right_zero = bv == 0.0 || cu == 0.0;
  if (left_zero || right_zero) {
    return (left_zero ? 0 : sign_of(bu) * sign_of(cv)) -
           (right_zero ? 0 : sign_of(bv) * sign_of(cu));
  }
  const auto exact = [](double x, double y, double d) {
    return std::isfinite(d) && wide_range::sum_error(x, -y, d) == 0.0;
  };
  if (exact(b.u, a.u, bu) && exact(b.v, a.v, bv) && exact(c.u, a.u, cu) && exact(c.v, a.v, cv)) {
    const int sign = sign_of_product_difference(bu, cv, bv, cu);
    if (sign != 2) return sign;
  }
  const auto difference = [](double x, double y) { return two_sum(x, -Wide(y)); };
  Wide e[17];
  std::size_t n = add_product(e, 0, difference(b.u, a.u), difference(c.v, a.v), 1);
  n = add_product(e, n, difference(b.v, a.v), difference(c.u, a.u), -1);
  return n == 0 ? 0 : (e[n - 1] > 0 ? 1 : -1);
}

// The rounding error of the floating-point (b - a) x (c - a) is at most
// kTurnErrorBound times the sum of the two products' magnitudes, while that
// sum stays above kTurnFilterFloor (no product near underflow).
constexpr double kUnitRoundoff = 0x1p-53;
constexpr double kTurnErrorBound = (3.0 + 16.0 * kUnitRoundoff) * kUnitRoundoff;
constexpr double kTurnFilterFloor = 0x1p-900;

// +1 or -1 where the floating-point (b - a) x (c - a) = t1 - t2, from its
// two rounded products, lies farther from 0 than its rounding error can reach
// (a bound that holds while no product leaves the normal range of double), so
// that its sign is the exact one; 0 where it cannot tell.
int sign_beyond_rounding(double t1, double t2) {
  const double magnitude = std::fabs(t1) + std::fabs(t2);
  if (!(magnitude >= kTurnFilterFloor)) return 0;  // underflow, overflow or NaN
  const double d = t1 - t2;
  const double bound = kTurnErrorBound * magnitude;
  return (d > bound) - (d < -bound);
}

int filtered_turn_sign(const HullVertex2D& a, const HullVertex2D& b, const HullVertex2D& c) {
  const TurnEdges e = edges_of_turn(a, b, c, 1.0);
  return sign_beyond_rounding(e.bu * e.cv, e.bv * e.cu);
}

// Sign of (b - a) x (c - a), without rounding error.
int turn_sign(const HullVertex2D& a, const HullVertex2D& b, const HullVertex2D& c) {
  const int sign = filtered_turn_sign(a, b, c);
  return sign != 0 ? sign : exact_turn_sign(a, b, c);
}

// One walk of the monotone chain over the sorted vertices: the lower chain
// from the first to the last, then the upper chain back. Before each vertex
// p is appended, the chain's last vertex b (a before it) is dropped while
// keeps(a, b, p) fails, but the upper chain never drops what the lower chain
// ends with. `hull` ends before the first vertex comes again; its first
// `lower` entries are the lower chain, the last vertex included.
struct ChainWalk {
  std::vector<const HullVertex2D*> hull;
  std::size_t lower = 0;
};

template <class Keeps>
ChainWalk walk_chain(const std::vector<HullVertex2D>& sorted, Keeps& keeps) {
  const std::size_t n = sorted.size();
  std::vector<const HullVertex2D*> hull;
  hull.reserve(2 * n);
  const auto add = [&](const HullVertex2D& p, std::size_t fixed) {
    while (hull.size() > fixed && !keeps(*hull[hull.size() - 2], *hull.back(), p)) hull.pop_back();
    hull.push_back(&p);
  };
  for (const HullVertex2D& p : sorted) add(p, 1);
  const std::size_t lower = hull.size();
  for (std::size_t i = n - 1; i-- > 0;) add(sorted[i], lower);
  hull.pop_back();  // the first vertex again
  return {std::move(hull), lower};
}

// The first answer on whether the last vertex of a chain stays: the turn
// test passes (kKeep), the three vertices turn right clearly (kDrop), or
// off_turn is to tell (kUnsure).
enum class Verdict { kKeep, kDrop, kUnsure };

// The exact hull of the sorted vertices (strict left turns of the rounded
// coordinates) and, by position in `sorted`, its firm corners: those at which
// `turn` passes with their two neighbours on that hull, which no tolerance
// may drop.
struct ExactHull {
  ChainWalk walk;
  std::vector<bool> firm;
};

template <class Turn>
ExactHull exact_hull(const std::vector<HullVertex2D>& sorted, Turn& turn) {
  const auto left = [](const HullVertex2D& a, const HullVertex2D& b, const HullVertex2D& c) {
    return turn_sign(a, b, c) > 0;
  };
  ExactHull exact{walk_chain(sorted, left), std::vector<bool>(sorted.size(), false)};
  const std::vector<const HullVertex2D*>& hull = exact.walk.hull;
  const std::size_t h = hull.size();
  for (std::size_t k = 0; h >= 3 && k < h; ++k) {
    const HullVertex2D& corner = *hull[k];
    exact.firm[&corner - sorted.data()] = turn(*hull[(k + h - 1) % h], corner, *hull[(k + 1) % h]);
  }
  return exact;
}

// ---- Distances in the points' plane ----

// x . y of two steps of the hull's plane, as the points' plane measures them.
double metric_dot(const HullMetric& m, double xu, double xv, double yu, double yv) {
  const double xw = m.a * xu + m.b * xv;
  const double yw = m.a * yu + m.b * yv;
  return xu * yu + xv * yv + xw * yw;
}

// Whether p lies within eps of the segment from a to c; false where the
// products leave the range of double, so that what cannot be measured is
// kept.
bool near_segment(const HullVertex2D& a, const HullVertex2D& c, const HullVertex2D& p,
                  const HullMetric& m, double eps) {
  const double du = c.u - a.u, dv = c.v - a.v;
  const double pu = p.u - a.u, pv = p.v - a.v;
  const double length_sq = metric_dot(m, du, dv, du, dv);
  const double along = metric_dot(m, du, dv, pu, pv);
  if (!std::isfinite(length_sq) || !std::isfinite(along)) return false;
  const double eps_sq = eps * eps;
  if (along <= 0.0) return metric_dot(m, pu, pv, pu, pv) <= eps_sq;
  if (along >= length_sq) {
    const double qu = p.u - c.u, qv = p.v - c.v;
    return metric_dot(m, qu, qv, qu, qv) <= eps_sq;
  }
  const double cross = (du * pv - dv * pu) * m.scale;
  return cross * cross <= eps_sq * length_sq;
}

// A convex polygon of hull vertices as its two chains from its smallest
// vertex in (u, v) order to its largest: the lower chain by rising u, the
// upper chain back by falling u.
class HullPolygon {
 public:
  HullPolygon(std::vector<const HullVertex2D*> lower, std::vector<const HullVertex2D*> upper)
      : lower_(std::move(lower)), upper_(std::move(upper)) {}

  explicit HullPolygon(const ChainWalk& walk)
      : lower_(walk.hull.begin(), walk.hull.begin() + walk.lower),
        upper_(walk.hull.begin() + walk.lower - 1, walk.hull.end()) {
    upper_.push_back(walk.hull.front());
  }

  // Whether p lies inside the polygon, told by the edge of each chain that
  // spans p's u; false where in doubt, also where the rounding cannot tell
  // p from that edge. Such a point is no corner of the exact hull, or a copy
  // of a vertex of the polygon.
  bool Holds(const HullVertex2D& p) const {
    const auto right = std::partition_point(lower_.begin(), lower_.end(),
                                            [&](const HullVertex2D* q) { return q->u <= p.u; });
    const auto left = std::partition_point(upper_.begin(), upper_.end(),
                                           [&](const HullVertex2D* q) { return q->u > p.u; });
    return HeldBetween(static_cast<std::size_t>(right - lower_.begin()),
                       static_cast<std::size_t>(left - upper_.begin()), p);
  }

  // The positions of `sorted` marked in `marked` whose points Holds may not
  // hold, in one pass along each chain rather than a search for each.
  std::vector<std::size_t> NotHeld(const std::vector<HullVertex2D>& sorted,
                                   const std::vector<char>& marked) const {
    std::vector<std::size_t> out;
    std::size_t right = 0, left = upper_.size();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      if (!marked[i]) continue;
      const HullVertex2D& p = sorted[i];
      while (right < lower_.size() && lower_[right]->u <= p.u) ++right;
      while (left > 0 && !(upper_[left - 1]->u > p.u)) --left;
      if (!HeldBetween(right, left, p)) out.push_back(i);
    }
    return out;
  }

  // Whether p lies within eps of the polygon or inside it, as a distance in
  // the points' plane: held, or near one of the edges whose u comes within
  // the tolerance of p's (no step in the points' plane is shorter than its
  // step in u). False where in doubt.
  bool Near(const HullVertex2D& p, const HullMetric& m, double eps) const {
    return Holds(p) || near_chain(lower_, true, p, m, eps) || near_chain(upper_, false, p, m, eps);
  }

 private:
  // The edges tried on each chain, beyond which a point counts as not near.
  static constexpr std::size_t kEdgesTried = 16;

  // Holds with the first lower vertex beyond p's u and the first upper
  // vertex not beyond it.
  bool HeldBetween(std::size_t right, std::size_t left, const HullVertex2D& p) const {
    if (right == 0 || right == lower_.size()) return false;
    if (filtered_turn_sign(*lower_[right - 1], *lower_[right], p) <= 0) return false;
    if (left == 0 || left == upper_.size()) return false;
    return filtered_turn_sign(*upper_[left - 1], *upper_[left], p) > 0;
  }

  static bool near_chain(const std::vector<const HullVertex2D*>& chain, bool rising,
                         const HullVertex2D& p, const HullMetric& m, double eps) {
    const double reach = 2 * eps;  // a margin over eps for the rounding of p.u +- eps
    const auto before = [&](const HullVertex2D* q) {
      return rising ? q->u < p.u - reach : q->u > p.u + reach;
    };
    const auto past = [&](const HullVertex2D* q) {
      return rising ? q->u > p.u + reach : q->u < p.u - reach;
    };
    std::size_t i = static_cast<std::size_t>(
        std::partition_point(chain.begin(), chain.end(), before) - chain.begin());
    if (i > 0) --i;
    for (std::size_t tried = 0; i + 1 < chain.size() && tried < kEdgesTried; ++i, ++tried) {
      if (near_segment(*chain[i], *chain[i + 1], p, m, eps)) return true;
      if (past(chain[i + 1])) break;
    }
    return false;
  }

  std::vector<const HullVertex2D*> lower_;
  std::vector<const HullVertex2D*> upper_;
};

// Whether every vertex of `ring` strictly between positions i and j lies
// within eps of the segment from ring[i] to ring[j]. The ring is strictly
// convex: those vertices lie on the chord's outer side, their distance from
// it rises to the vertex where the edges turn from running away from the
// chord to running back and falls after it, and where the first and the
// last of their edges run forward along the chord, all between do and every
// foot falls within the segment. `farthest` is that vertex for the last
// chord from i asked about, or less: the walk asks about chords from i with
// ends that only grow, which turn the chord one way, and the farthest vertex
// only moves on; found by galloping from there, it costs little each time.
bool sleeve_holds(const std::vector<const HullVertex2D*>& ring, std::size_t i, std::size_t j,
                  std::size_t& farthest, const HullMetric& m, double eps) {
  const HullVertex2D& a = *ring[i];
  const HullVertex2D& c = *ring[j];
  const double du = c.u - a.u, dv = c.v - a.v;
  const auto forward = [&](const HullVertex2D& from, const HullVertex2D& to) {
    return metric_dot(m, du, dv, to.u - from.u, to.v - from.v) >= 0.0;
  };
  if (!forward(a, *ring[i + 1]) || !forward(*ring[j - 1], c)) return false;
  const auto rises = [&](std::size_t t) {  // the edge from t runs away from the chord
    const HullVertex2D& p = *ring[t];
    const HullVertex2D& q = *ring[t + 1];
    return du * (q.v - p.v) - dv * (q.u - p.u) < 0.0;
  };
  // The first t from `farthest` on at which the edge from t no longer rises,
  // or j - 1 (the edge into c runs back): every edge before `low` rises,
  // and the edge from `high` does not, or high is j - 1.
  std::size_t low = std::max(farthest, i + 1), high = low, step = 1;
  while (high < j - 1 && rises(high)) {
    low = high + 1;
    high = std::min(high + step, j - 1);
    step *= 2;
  }
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (rises(middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  farthest = low;
  const HullVertex2D& far = *ring[low];
  const double cross = (du * (far.v - a.v) - dv * (far.u - a.u)) * m.scale;
  const double length_sq = metric_dot(m, du, dv, du, dv);
  if (!std::isfinite(cross * cross) || !std::isfinite(length_sq)) return false;
  return cross * cross <= eps * eps * length_sq;
}

// The exact hull thinned as the chain thins the points, over its vertices in
// hull order, where the chain's result left some vertex farther than eps
// outside: its last vertex b (a before it) goes before c comes only where b
// is no firm corner, the cross product of a, b, c is within eps, and every
// vertex of the exact hull from a to c, b among them, lies within eps of the
// segment from a to c (so b within eps of their line, between them: the
// turn test fails). The chords only grow, and every vertex that goes lies
// within eps of the final edge across it; with them every point, which lies
// in the exact hull.
ChainWalk bounded_walk(const ExactHull& exact, const std::vector<HullVertex2D>& sorted,
                       const HullMetric& m, double eps) {
  std::vector<const HullVertex2D*> ring = exact.walk.hull;
  const std::size_t h = ring.size();
  if (h < 3) return exact.walk;
  ring.push_back(ring.front());
  std::vector<std::size_t> farthest(h + 1, 0);  // by the chord's first vertex
  const auto drops = [&](std::size_t i, std::size_t k, std::size_t j) {
    const HullVertex2D& a = *ring[i];
    const HullVertex2D& b = *ring[k];
    const HullVertex2D& c = *ring[j];
    if (exact.firm[&b - sorted.data()]) return false;
    const TurnEdges e = edges_of_turn(a, b, c, 1.0);
    return compare(e.bu * e.cv - e.bv * e.cu, 0.0, eps) != 1 &&
           sleeve_holds(ring, i, j, farthest[i], m, eps);
  };
  std::vector<std::size_t> kept;
  kept.reserve(h + 1);
  const auto add = [&](std::size_t j, std::size_t fixed) {
    while (kept.size() > fixed && drops(kept[kept.size() - 2], kept.back(), j)) kept.pop_back();
    kept.push_back(j);
  };
  for (std::size_t j = 0; j < exact.walk.lower; ++j) add(j, 1);
  const std::size_t lower = kept.size();
  for (std::size_t j = exact.walk.lower; j <= h; ++j) add(j, lower);
  kept.pop_back();  // the first vertex again
  ChainWalk walk{{}, lower};
  walk.hull.reserve(kept.size());
  for (const std::size_t k : kept) walk.hull.push_back(ring[k]);
  return walk;
}

// Where b lies when the turn test from a over b to c failed: a, b, c turn
// right (kRight) or do not turn left exactly (kStraight); b lies between a
// and c along their line (kBetween); or a, b, c turn left exactly and b lies
// beyond a or c along their line (kBeyond), an extreme point of a run that
// the turn test takes for straight, as where sorting by x scrambles the
// order along a near-vertical line. Out of line: the chain's loop stays
// small, and this is the rare branch.
enum class OffTurn { kRight, kStraight, kBetween, kBeyond };

[[gnu::noinline]] OffTurn off_turn(const HullVertex2D& a, const HullVertex2D& b,
                                   const HullVertex2D& c, double eps) {
  const int sign = filtered_turn_sign(a, b, c);
  if (sign < 0) return OffTurn::kRight;
  if (lies_between(a, b, c, eps)) return OffTurn::kBetween;
  return sign > 0 || exact_turn_sign(a, b, c) > 0 ? OffTurn::kBeyond : OffTurn::kStraight;
}

// Whether a point with the coordinates of sorted[i] is marked; equal points
// sit next to each other in the sorted order.
bool marked_alike(const std::vector<HullVertex2D>& sorted, const std::vector<bool>& marked,
                  std::size_t i) {
  const auto same = [&](std::size_t j) {
    return sorted[j].u == sorted[i].u && sorted[j].v == sorted[i].v;
  };
  for (std::size_t j = i; j < sorted.size() && same(j); ++j) {
    if (marked[j]) return true;
  }
  for (std::size_t j = i; j-- > 0 && same(j);) {
    if (marked[j]) return true;
  }
  return false;
}

// The monotone chain; the result holds the caller indices. `judge`(a, b, c)
// gives the Verdict on the chain's last vertex b (a before it) before c is
// appended; its kKeep is the turn test. Where that fails, b stays if it lies
// beyond a and c, or if it is a firm corner that lies between them: an inner
// point, or one of the other chain, within the tolerance of the edge from a
// would otherwise drop a corner that it does not cover. Finding the firm
// corners takes a walk of its own, and few inputs need them: the first walk
// goes without them, and only where it dropped a point that its polygon does
// not hold, and that point is a firm corner, is the chain walked again,
// keeping them. The chain reads the sorted copy of the coordinates in order
// instead of jumping through the caller's list.
//
// With a `bound`, no point may end farther than the tolerance outside the
// result, as a distance in the points' plane. Each drop is within the
// tolerance of the line that replaces it, but the chords that replace
// those lines move on. Only a corner of the exact hull can end farther out
// than any point, and such a corner goes only as a point that turns left
// exactly; where one of those that the polygon does not hold lies farther
// out, the exact hull is thinned under the bound instead (bounded_walk).
template <class Judge>
std::vector<std::size_t> monotone_chain(const std::vector<HullVertex2D>& unsorted, Judge&& judge,
                                        const HullMetric* bound) {
  const std::size_t n = unsorted.size();
  if (n <= 2) return {};
  const std::vector<HullVertex2D> vertices = sorted_by_u_then_v(unsorted);
  const auto position = [&](const HullVertex2D& p) { return std::size_t(&p - vertices.data()); };
  // The precision cannot change during the call, so the tolerance is read once.
  const double eps = DOUBLE_EPSILON;
  std::vector<bool> firm;            // empty until needed
  std::vector<std::size_t> dropped;  // straight or between, by the last walk
  const auto keeps = [&](const HullVertex2D& a, const HullVertex2D& b, const HullVertex2D& c) {
    const Verdict verdict = judge(a, b, c);
    if (verdict != Verdict::kUnsure) return verdict == Verdict::kKeep;
    const OffTurn where = off_turn(a, b, c, eps);
    if (where == OffTurn::kRight) return false;
    if (where == OffTurn::kBeyond) return true;
    // A firm corner turns left exactly; a kStraight point does not and goes.
    if (!firm.empty() && where == OffTurn::kBetween && firm[position(b)]) return true;
    dropped.push_back(position(b));
    return false;
  };
  // The points dropped by the walk that its polygon may not hold.
  const auto loose_after = [&](const ChainWalk& walk) {
    std::vector<char> marked(n, 0);
    for (const std::size_t i : dropped) marked[i] = 1;
    return HullPolygon(walk).NotHeld(vertices, marked);
  };

  ChainWalk walk = walk_chain(vertices, keeps);
  if (!dropped.empty()) {
    std::vector<std::size_t> loose = loose_after(walk);
    if (!loose.empty()) {
      const auto turn = [&](const HullVertex2D& a, const HullVertex2D& b, const HullVertex2D& c) {
        return judge(a, b, c) == Verdict::kKeep;
      };
      const ExactHull exact = exact_hull(vertices, turn);
      firm = exact.firm;
      std::vector<bool> kept(n, false);
      for (const HullVertex2D* p : walk.hull) kept[position(*p)] = true;
      const auto lost = [&](std::size_t i) { return firm[i] && !marked_alike(vertices, kept, i); };
      if (std::any_of(dropped.begin(), dropped.end(), lost)) {
        dropped.clear();
        walk = walk_chain(vertices, keeps);
        loose = loose_after(walk);
      }
      if (bound != nullptr) {
        const HullPolygon polygon(walk);
        const auto near = [&](std::size_t i) { return polygon.Near(vertices[i], *bound, eps); };
        if (!std::all_of(loose.begin(), loose.end(), near)) {
          walk = bounded_walk(exact, vertices, *bound, eps);
        }
      }
    }
  }

  std::vector<std::size_t> result;
  result.reserve(walk.hull.size());
  for (const HullVertex2D* p : walk.hull) result.push_back(p->index);
  return result;
}

// Whether b, whose turn from a to c is within the tolerance as the cross
// product d (of the edges `e`; `sign` its sign where the rounding tells it,
// else 0), lies farther than the tolerance from the line through a and c as
// a distance in the points' plane, and turns left exactly: a corner then,
// not a point on that line. Only a line shorter than 1 in the points' plane
// can hold such a point where the plane is the hull's own. Out of line, as
// the rare branch.
[[gnu::noinline]] bool beside_line(const HullVertex2D& a, const HullVertex2D& b,
                                   const HullVertex2D& c, const TurnEdges& e, double d, int sign,
                                   const HullMetric& m, double eps) {
  if (!(d > 0.0)) return false;
  const double base_sq = metric_dot(m, e.cu, e.cv, e.cu, e.cv);
  if (line_tolerance::on_line_seen(d, m.scale, base_sq, eps)) return false;
  return sign > 0 || exact_turn_sign(a, b, c) > 0;
}

// The vertices of points in the plane, their indices those in the list.
std::vector<HullVertex2D> plane_vertices(const std::vector<Point2D>& points) {
  std::vector<HullVertex2D> vertices;
  vertices.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    vertices.push_back({points[i].x(), points[i].y(), i});
  }
  return vertices;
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
                                const HullVertex2D& c) {
    return turn(a.index, b.index, c.index) ? Verdict::kKeep : Verdict::kUnsure;
  };
  return monotone_chain(vertices, by_index, nullptr);
}

std::vector<std::size_t> convex_hull_of_vertices(const std::vector<HullVertex2D>& vertices,
                                                 const HullMetric& metric) {
  const double eps = DOUBLE_EPSILON;
  const auto left_turn = [eps, &metric](const HullVertex2D& a, const HullVertex2D& b,
                                        const HullVertex2D& c) {
    const TurnEdges e = edges_of_turn(a, b, c, 1.0);
    const double t1 = e.bu * e.cv, t2 = e.bv * e.cu;
    const double d = t1 - t2;
    if (std::isfinite(d)) {
      if (compare(d, 0.0, eps) == 1) return Verdict::kKeep;
      const int sign = sign_beyond_rounding(t1, t2);
      if (sign < 0) return Verdict::kDrop;
      return beside_line(a, b, c, e, d, sign, metric, eps) ? Verdict::kKeep : Verdict::kUnsure;
    }
    // Past the range of double (coordinates near 1e154 and beyond) the cross
    // product is far above any finite tolerance and only its sign counts; a
    // power-of-two scale keeps that sign, where inf - inf would be NaN and
    // pass for a left turn.
    if (!std::isinf(eps) && cross_of_turn(a, b, c, 0x1p-600) > 0.0) return Verdict::kKeep;
    return Verdict::kUnsure;
  };
  return monotone_chain(vertices, left_turn, &metric);
}

bool hull_holds_all(const std::vector<HullVertex2D>& points, const std::vector<HullVertex2D>& hull,
                    const HullMetric& metric) {
  if (hull.empty()) return points.empty();
  const std::size_t h = hull.size();
  const auto at = [&](std::size_t k) { return &hull[k % h]; };
  std::size_t first = 0, last = 0;
  for (std::size_t k = 1; k < h; ++k) {
    if (less_by_u_then_v(hull[k], hull[first])) first = k;
    if (less_by_u_then_v(hull[last], hull[k])) last = k;
  }
  if (last < first) last += h;
  std::vector<const HullVertex2D*> lower, upper;
  for (std::size_t k = first; k <= last; ++k) lower.push_back(at(k));
  for (std::size_t k = last; k <= first + h; ++k) upper.push_back(at(k));
  const HullPolygon polygon(std::move(lower), std::move(upper));
  const double eps = DOUBLE_EPSILON;
  return std::all_of(points.begin(), points.end(),
                     [&](const HullVertex2D& p) { return polygon.Near(p, metric, eps); });
}

bool hull_holds_all(const std::vector<Point2D>& points, const std::vector<Point2D>& hull) {
  return hull_holds_all(plane_vertices(points), plane_vertices(hull), HullMetric{});
}

std::vector<std::size_t> convex_hull_indices(const std::vector<Point2D>& points) {
  if (points.size() <= 2) return {};
  return convex_hull_of_vertices(plane_vertices(points));
}

std::vector<std::size_t> hull_of_accepted_ring(const std::vector<Point2D>& ring) {
  std::vector<std::size_t> hull = convex_hull_indices(ring);
  if (hull.size() >= 3 || ring.size() < 3) return hull;
  return convex_hull_generic_impl_2D(
      ring.size(), [&](std::size_t i) { return ring[i].x(); },
      [&](std::size_t i) { return ring[i].y(); },
      [&](std::size_t i, std::size_t j, std::size_t k) {
        return wide_range::cross_of_turn(ring[i], ring[j], ring[k]).value > 0.0;
      });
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
  if (const std::int8_t c = compare_points(a.point, b.point, eps); c != 0) return c == -1;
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
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const LineSegment2D s = segments[i];
    if (!wide_range::finite(s.First()) || !wide_range::finite(s.Last())) {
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
