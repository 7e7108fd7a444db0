#include "kelvra/calc_utils2d.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "kelvra/constants.h"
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

}  // namespace kelvra
