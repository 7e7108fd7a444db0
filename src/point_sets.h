// Internal: the point-list algorithms that the 2D and 3D point units share.
// Each unit supplies its own collinearity test and the length of the offset
// from the anchor that remove_collinear compares (2D unrounded, 3D rounded).
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "kelvra/constants.h"
#include "kelvra/utils.h"

namespace kelvra {
class Point2D;
class Point3D;
}  // namespace kelvra

namespace kelvra::point_sets {

template <class P>
std::vector<P> remove_consecutive_duplicates(const std::vector<P>& points) {
  if (points.size() <= 1) return points;
  const double eps = DOUBLE_EPSILON;
  std::vector<P> kept;
  kept.reserve(points.size());
  kept.push_back(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (!points[i].AlmostEquals(kept.back(), eps)) kept.push_back(points[i]);
  }
  return kept;
}

// Each run of points equal to the run's first point is reduced to that point;
// the scan jumps past the run, so every position is looked at once.
template <class P>
std::vector<P> remove_duplicates(const std::vector<P>& points) {
  const double eps = DOUBLE_EPSILON;
  std::vector<P> kept;
  kept.reserve(points.size());
  std::size_t i = 0;
  while (i < points.size()) {
    kept.push_back(points[i]);
    std::size_t j = i + 1;
    while (j < points.size() && points[j].AlmostEquals(points[i], eps)) ++j;
    i = j;
  }
  return kept;
}

// What the window does with a collinear candidate that does not lie beyond
// the middle, seen from the anchor (it lies behind the anchor, or between
// anchor and middle). remove_collinear drops the candidate. A path turns
// back at the middle there: it keeps the middle and moves the anchor on.
// Repeats go in both (a middle within the tolerance of the anchor or of the
// candidate). Polygon rings have a cleaning of their own (clean_ring).
enum class TurnBack { drop_candidate, keep_middle };

// The turn tests of a collinear triple: anchor a, middle m, candidate p.
// p lies on the other side of a from m.
template <class P>
bool lies_behind(const P& a, const P& m, const P& p, double eps) {
  return compare((m - a).Dot(p - a), 0.0, eps) == -1;
}

// p lies strictly between a and m, by the reach of their offsets from a.
template <class P, class Reach>
bool lies_between(const P& a, const P& m, const P& p, Reach&& reach, double eps) {
  return compare(reach(p - a), reach(m - a), eps) == -1;
}

// One pass of a window (anchor i, middle j, candidate k) with a budget of n
// collinearity tests. Only the anchor is looked up in the removed set, so a
// restarted window may hold a point removed earlier; when the budget runs out
// the points not yet examined stay.
template <TurnBack turn_back, class P, class Collinear, class Reach>
std::vector<P> remove_collinear(const std::vector<P>& points, Collinear&& collinear,
                                Reach&& reach) {
  const std::size_t n = points.size();
  if (n <= 2) return points;
  const double eps = DOUBLE_EPSILON;
  std::vector<char> removed(n, 0);
  std::size_t i = 0;
  std::size_t j = 1;
  std::size_t k = 2;
  std::size_t budget = n;
  // The window's moves: past a turn, past a dropped candidate, past a
  // dropped middle.
  const auto move_anchor = [&] {
    ++i;
    j = i + 1;
    k = i + 2;
  };
  const auto drop_candidate = [&] { removed[k++] = 1; };
  const auto drop_middle = [&] {
    removed[j++] = 1;
    ++k;
  };
  constexpr bool path = turn_back == TurnBack::keep_middle;
  while (j < n - 1 && k < n && budget > 0) {
    if (removed[i]) {
      ++i;
      ++j;
      ++k;
    } else {
      --budget;
      const P& anchor = points[i];
      const auto turns_at_middle = [&] {
        return path && !points[j].AlmostEquals(anchor, eps) &&
               !points[j].AlmostEquals(points[k], eps);
      };
      if (!collinear(anchor, points[j], points[k])) {
        move_anchor();
      } else if (lies_behind(anchor, points[j], points[k], eps)) {
        // The candidate lies on the other side of the anchor from the middle.
        if (turns_at_middle()) {
          move_anchor();
        } else if (path && points[j].AlmostEquals(anchor, eps)) {
          // The middle repeats the anchor: on a path the repeat goes rather
          // than the real point behind the anchor, which becomes the middle.
          removed[j] = 1;
          j = k++;
        } else {
          drop_candidate();
        }
      } else if (lies_between(anchor, points[j], points[k], reach, eps)) {
        // The candidate lies strictly between anchor and middle.
        if (turns_at_middle()) {
          move_anchor();
        } else {
          drop_candidate();
        }
      } else {
        drop_middle();
      }
    }
    if (i >= n - 2) break;
  }
  std::vector<P> kept;
  kept.reserve(n);
  for (std::size_t m = 0; m < n; ++m) {
    if (!removed[m]) kept.push_back(points[m]);
  }
  return kept;
}

// The cleaning of a polygon's rings. A vertex goes only where its going
// leaves the ring's signed area as given: a repeat within the tolerance of
// the vertex kept before it (or, last, of the first vertex), and the middle
// of a collinear triple, where the ring goes straight on or turns back at it
// (a spike's tip). Either way the triangle of the three has a cross product
// within the tolerance, so each such drop moves the area by at most half the
// tolerance. The window of remove_collinear drops the point after a tip
// instead, a real corner, which moves area into or out of the ring.
//
// The kept vertices are a stack, and each point p is tested with the last
// two (anchor and middle). Where they are collinear the middle goes, and the
// vertex kept before the anchor, the anchor and p are tested again, until a
// triple turns or two vertices are left: dropping a vertex makes a new
// triple, and one left untested could hide a tip (a spike whose way back
// has a vertex near its line, or whose tip has a companion within a few
// tolerances). So no three consecutive vertices of the open list are
// collinear, which also leaves nothing for the window of remove_collinear to
// drop: the measures take the ring as it is. Without a collinear triple or a
// repeat nothing goes, and such rings keep their vertices bit for bit.
//
// Across the join of the last vertex to the first only spikes go (a tip the
// last or the first vertex), again until none is left, so that where a ring
// starts does not decide whether its spike goes; a vertex where the ring
// goes straight on across the join stays, as the open list keeps its ends.
//
// The stack holds indices, and the last two are kept in locals as well: a
// test that read the index or the point just stored would wait on that
// store, which made the pass three times as slow.
template <class P, class Collinear, class Reach>
std::vector<P> clean_ring(const std::vector<P>& points, Collinear&& collinear, Reach&& reach) {
  const double eps = DOUBLE_EPSILON;
  std::size_t n = points.size();
  while (n >= 2 && points[n - 1].AlmostEquals(points[0], eps)) --n;
  std::vector<std::size_t> kept;
  kept.reserve(n);
  std::size_t anchor = 0;
  std::size_t middle = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const P& p = points[i];
    bool repeat = false;
    while (!kept.empty()) {
      repeat = p.AlmostEquals(points[middle], eps);
      if (repeat || kept.size() < 2 || !collinear(points[anchor], points[middle], p)) break;
      kept.pop_back();
      middle = anchor;
      if (kept.size() >= 2) anchor = kept[kept.size() - 2];
    }
    if (!repeat) {
      kept.push_back(i);
      anchor = middle;
      middle = i;
    }
  }
  // Across the join; the ring then starts at kept[first].
  std::size_t first = 0;
  const auto at = [&](std::size_t k) -> const P& { return points[kept[k]]; };
  const auto spike_at = [&](std::size_t a, std::size_t m, std::size_t p) {
    return collinear(at(a), at(m), at(p)) &&
           (lies_behind(at(a), at(m), at(p), eps) || lies_between(at(a), at(m), at(p), reach, eps));
  };
  for (bool dropped = true; dropped;) {
    dropped = false;
    while (kept.size() - first >= 2 && at(kept.size() - 1).AlmostEquals(at(first), eps)) {
      kept.pop_back();
    }
    if (kept.size() - first < 3) break;
    const std::size_t last = kept.size() - 1;
    if (spike_at(last - 1, last, first)) {
      kept.pop_back();
      dropped = true;
    } else if (spike_at(last, first, first + 1)) {
      ++first;
      dropped = true;
    }
  }
  // Dropping vertices from either end leaves the other triples as tested.
  std::vector<P> ring;
  ring.reserve(kept.size() - first);
  for (std::size_t k = first; k < kept.size(); ++k) ring.push_back(at(k));
  return ring;
}

// Whether some point lies within the tolerance of the one before it.
template <class P>
bool has_consecutive_duplicates(const std::vector<P>& points, double eps) {
  return std::adjacent_find(points.begin(), points.end(), [eps](const P& a, const P& b) {
           return b.AlmostEquals(a, eps);
         }) != points.end();
}

// The cleaning of a polyline's points: a point within the tolerance of the
// point kept before it goes wherever it comes (after a corner a repeat is
// no collinear triple, and the window would keep it), then the window of
// remove_collinear under TurnBack::keep_middle. With fewer than two distinct
// points the window's own answer stands, so that Make's errors still name
// the points that coincide. Where the window drops a point it can bring two
// points together that were apart; the later goes, as a repeat. The scans
// copy nothing where there is no repeat.
template <class P, class Thin>
std::vector<P> clean_path(const std::vector<P>& points, Thin&& thin) {
  const double eps = DOUBLE_EPSILON;
  std::vector<P> path;
  std::size_t given = points.size();
  if (!has_consecutive_duplicates(points, eps)) {
    path = thin(points);
  } else {
    const std::vector<P> distinct = remove_consecutive_duplicates(points);
    if (distinct.size() < 2) return thin(points);
    given = distinct.size();
    path = thin(distinct);
  }
  if (path.size() < given && has_consecutive_duplicates(path, eps)) {
    path = remove_consecutive_duplicates(path);
  }
  return path;
}

// Polygon2D::Make and Polygon3D::Make clean their rings with clean_ring,
// Polyline2D::Make and Polyline3D::Make their points with clean_path, each
// with the collinearity test of remove_collinear. Paths take its reach too;
// rings take the unrounded length in 3D as in 2D, so that a ring in a world
// plane keeps in Polygon3D the vertices it keeps in Polygon2D (lengths
// rounded to the precision differ by a step of the tolerance, or by none,
// where their difference lies between one and two tolerances).
std::vector<Point2D> clean_ring(const std::vector<Point2D>& ring);
std::vector<Point3D> clean_ring(const std::vector<Point3D>& ring);
std::vector<Point2D> clean_path(const std::vector<Point2D>& points);
std::vector<Point3D> clean_path(const std::vector<Point3D>& points);

// Summed in list order from 0; the weights are used as given.
template <class P>
P linear_combination(const std::vector<P>& points, const std::vector<double>& weights) {
  if (points.empty()) throw std::runtime_error("average of zero points");
  if (points.size() != weights.size()) {
    throw std::runtime_error("weights and points' vectors have different sizes");
  }
  P sum = P::Zero();
  for (std::size_t i = 0; i < points.size(); ++i) sum += points[i].ToVector() * weights[i];
  return sum;
}

// Each point scaled by 1/n, not the sum divided by n.
template <class P>
P average(const std::vector<P>& points) {
  if (points.empty()) throw std::runtime_error("average of zero points");
  return linear_combination(points, std::vector<double>(points.size(), 1.0 / points.size()));
}

}  // namespace kelvra::point_sets
