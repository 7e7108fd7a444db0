// Internal: the point-list algorithms that the 2D and 3D point units share.
// Each unit supplies its own collinearity test and the length of the offset
// from the anchor that remove_collinear compares (2D unrounded, 3D rounded).
#pragma once

#include <algorithm>
#include <cmath>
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

// Whether the triangle a, b, c, whose cross product `twice` (twice its area,
// from u = b - a and w = c - a) is within the tolerance, also lies within it
// of one line as a distance: its height over its longest side. The cross
// product alone takes a corner with two short legs for collinear however far
// the middle lies from the line (at 3 decimals a right angle with legs of
// 0.03), so a ring's cleaning asks for both. Only a triangle whose sides are
// all shorter than 1 can fail, and only such a one is measured, as squares:
// twice^2 against eps^2 times its longest side squared. Out of line: inlined
// into the cleaning's loop it took registers from the test of every triple,
// and Make of a ring of 8 vertices took 13 % longer; a digitised ring, whose
// triples nearly all come here, pays 3 % for the call.
template <class P, class V>
[[gnu::noinline]] bool within_one_line(const P& b, const P& c, const V& u, const V& w, double twice,
                                       double eps) {
  const double ww = w.Dot(w);
  if (!(ww < 1.0)) return true;
  const double uu = u.Dot(u);
  if (!(uu < 1.0)) return true;
  const V v = c - b;
  const double vv = v.Dot(v);
  if (!(vv < 1.0)) return true;
  return twice * twice <= eps * eps * std::max({uu, ww, vv});
}

// The rings' collinearity test of a, b, c: collinear as the unit's
// are_collinear tells, its cross product (`twice_area` of the offsets from
// a) within the tolerance, or `wide` where that product is not finite (the
// sides are then longer than 1, or a coordinate is not a number), and
// within_one_line. Inlined, and the tolerance read once by the caller: as a
// call that read it, the cleaning of a digitised ring took a third longer.
template <class P, class TwiceArea, class Wide>
[[gnu::always_inline]] inline bool collinear_on_ring(const P& a, const P& b, const P& c, double eps,
                                                     TwiceArea&& twice_area, Wide&& wide) {
  const auto u = b - a;
  const auto w = c - a;
  const double twice = twice_area(u, w);
  if (!std::isfinite(twice)) [[unlikely]] {
    return wide(a, b, c, eps);
  }
  return compare(twice, 0.0, eps) == 0 && within_one_line(b, c, u, w, twice, eps);
}

// The cleaning of a polygon's rings, with `collinear`(a, m, p, eps) the
// rings' collinearity test. A vertex goes only where its going
// leaves the ring's signed area as given: a repeat within the tolerance of
// the vertex kept before it (or, last, of the first vertex), and the middle
// of a collinear triple, where the ring goes straight on or turns back at it
// (a spike's tip). Either way the triangle of the three has a cross product
// within the tolerance, so each such drop moves the area by at most half the
// tolerance, and lies within the tolerance of one line (`collinear` of a
// ring asks for both, see within_one_line), so the ring passes within the
// tolerance of a straight-on middle it drops. The window of remove_collinear
// drops the point after a tip instead, a real corner, which moves area into
// or out of the ring.
//
// The kept vertices are a stack, and each point p is tested with the last
// two (anchor and middle). Where they are collinear the middle goes, and the
// vertex kept before the anchor, the anchor and p are tested again, until a
// triple turns or two vertices are left: dropping a vertex makes a new
// triple, and one left untested could hide a tip (a spike whose way back
// has a vertex near its line, or whose tip has a companion within a few
// tolerances). So no three consecutive vertices of the open list are
// collinear. Without a collinear triple or a repeat nothing goes, and such
// rings keep their vertices bit for bit.
//
// Across the join of the last vertex to the first a spike goes (a tip the
// last or the first vertex), and so does a vertex where the ring goes
// straight on across the join when its going leaves a tip there (a spike's
// way back that ends the ring, with the tip before it), again until none is
// left: from whichever vertex a ring starts, no tip survives. A vertex where
// the ring goes straight on across the join and hides no tip stays, as the
// open list keeps its ends.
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
      if (repeat || kept.size() < 2 || !collinear(points[anchor], points[middle], p, eps)) break;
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
  // The middle m of a, m, p is a tip, or the ring goes straight on at it.
  const auto tip = [&](const P& a, const P& m, const P& p) {
    return lies_behind(a, m, p, eps) || lies_between(a, m, p, reach, eps);
  };
  const auto spike = [&](const P& a, const P& m, const P& p) {
    return collinear(a, m, p, eps) && tip(a, m, p);
  };
  const auto spike_at = [&](std::size_t a, std::size_t m, std::size_t p) {
    return spike(at(a), at(m), at(p));
  };
  // Of a vertex and its copies within the tolerance the first in the ring's
  // order stays, and decides whether the ring turns back there: from any
  // other start the open list keeps it and drops the copies. Started at a
  // copy, that vertex comes last and goes as a repeat of the first; the
  // first vertex is then judged as it (a spike's tip and its companion, one
  // collinear with the spike and one not), and gives way to it where only
  // the copy turns back.
  if (n < points.size() && kept.size() >= 3) {
    const P& earliest = points[n];
    const P& before = at(kept.size() - 1);
    const P& after = at(1);
    if (spike(before, earliest, after)) {
      first = 1;
    } else if (spike(before, at(0), after)) {
      kept[0] = n;
    }
  }
  for (bool dropped = true; dropped;) {
    dropped = false;
    while (kept.size() - first >= 2 && at(kept.size() - 1).AlmostEquals(at(first), eps)) {
      kept.pop_back();
    }
    if (kept.size() - first < 3) break;
    const std::size_t last = kept.size() - 1;
    // The two triples across the join, each tested once.
    const bool at_last = collinear(at(last - 1), at(last), at(first), eps);
    if (at_last && tip(at(last - 1), at(last), at(first))) {
      kept.pop_back();
      dropped = true;
      continue;
    }
    const bool at_first = collinear(at(last), at(first), at(first + 1), eps);
    if (at_first && tip(at(last), at(first), at(first + 1))) {
      ++first;
      dropped = true;
      continue;
    }
    if (kept.size() - first < 4) break;
    // A vertex where the ring goes straight on, and the triples across the
    // join that its neighbours make without it.
    if (at_last && (spike_at(last - 2, last - 1, first) || spike_at(last - 1, first, first + 1))) {
      kept.pop_back();
      dropped = true;
    } else if (at_first &&
               (spike_at(last, first + 1, first + 2) || spike_at(last - 1, last, first + 1))) {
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
// with the collinearity test of remove_collinear and within_one_line;
// Polyline2D::Make and Polyline3D::Make their points with clean_path, with
// the test of remove_collinear alone. Paths take its reach too;
// rings take the unrounded length in 3D as in 2D, so that a ring in a world
// plane keeps in Polygon3D the vertices it keeps in Polygon2D (lengths
// rounded to the precision differ by a step of the tolerance, or by none,
// where their difference lies between one and two tolerances).
std::vector<Point2D> clean_ring(const std::vector<Point2D>& ring);
std::vector<Point3D> clean_ring(const std::vector<Point3D>& ring);
// The collinearity test of the rings' cleaning at the calling thread's
// tolerance: are_collinear and within_one_line.
bool ring_collinear(const Point2D& a, const Point2D& b, const Point2D& c);
bool ring_collinear(const Point3D& a, const Point3D& b, const Point3D& c);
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
