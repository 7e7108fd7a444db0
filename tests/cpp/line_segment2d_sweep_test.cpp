// The sweeps over lists of segments: the test has_intersections (with its
// pair test intersect) and the search find_intersections, over vectors and
// over polygon-ring views, checked against an all-pairs search.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kelvra/calc_utils2d.h"
#include "kelvra/constants.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/utils.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::captured_stderr;
using testing::error_of;
using testing::PrecisionGuard;

using Segments = std::vector<LineSegment2D>;

LineSegment2D Seg(double x1, double y1, double x2, double y2) {
  return LineSegment2D(Point2D(x1, y1), Point2D(x2, y2));
}

bool share_end_point(const LineSegment2D& p, const LineSegment2D& q) {
  return p.First() == q.First() || p.First() == q.Last() || p.Last() == q.First() ||
         p.Last() == q.Last();
}

// Every crossing of every pair that shares no end point, with the pair, in
// exact x-then-y order.
struct PairCrossing {
  Point2D point;
  std::size_t a;
  std::size_t b;
};
std::vector<PairCrossing> all_pairs(const Segments& s) {
  std::vector<PairCrossing> found;
  for (std::size_t i = 0; i < s.size(); ++i) {
    for (std::size_t j = i + 1; j < s.size(); ++j) {
      if (share_end_point(s[i], s[j])) continue;
      if (const auto p = s[i].Intersection(s[j])) found.push_back({std::get<Point2D>(*p), i, j});
    }
  }
  std::sort(found.begin(), found.end(), [](const PairCrossing& u, const PairCrossing& v) {
    return u.point.x() < v.point.x() || (u.point.x() == v.point.x() && u.point.y() < v.point.y());
  });
  return found;
}

// The search finds each place once; in general position each place is one
// pair, so both lists must match point by point (the search computes a point
// on either segment's line, hence the small slack) and pair by pair.
// The search orders places within eps in x by y; this sorts them in exact
// x-then-y order for comparisons.
std::vector<IntersectionEvent2D> in_exact_order(std::vector<IntersectionEvent2D> found) {
  std::sort(found.begin(), found.end(), [](const auto& u, const auto& v) {
    return u.point.x() < v.point.x() || (u.point.x() == v.point.x() && u.point.y() < v.point.y());
  });
  return found;
}

void expect_same_as_all_pairs(const Segments& s) {
  const std::vector<IntersectionEvent2D> sweep = in_exact_order(find_intersections_impl(s));
  const std::vector<PairCrossing> pairs = all_pairs(s);
  ASSERT_EQ(sweep.size(), pairs.size());
  for (std::size_t i = 0; i < sweep.size(); ++i) {
    SCOPED_TRACE(pairs[i].point.ToWkt());
    EXPECT_NEAR(sweep[i].point.x(), pairs[i].point.x(), 1e-9);
    EXPECT_NEAR(sweep[i].point.y(), pairs[i].point.y(), 1e-9);
    std::vector<std::size_t> ids = sweep[i].segments;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::size_t>{pairs[i].a, pairs[i].b}));
  }
}

// Checks of one coordinate: within 1e-9 for coordinates of ordinary size,
// within 4 ulps where a fixed slack means nothing.
using CoordinateCheck = void (*)(double got, double want);
void near_1e9(double got, double want) { EXPECT_NEAR(got, want, 1e-9); }
void within_4_ulps(double got, double want) { EXPECT_DOUBLE_EQ(got, want); }

// The points in order, each coordinate checked by `same`.
void expect_points(const std::vector<Point2D>& got, const std::vector<Point2D>& want,
                   CoordinateCheck same = near_1e9) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    same(got[i].x(), want[i].x());
    same(got[i].y(), want[i].y());
  }
}

struct SweepCase {
  const char* name;
  Segments segments;
  bool has;
  std::vector<Point2D> found;
};

// What has_intersections and find_intersections give for the case.
void expect_case(const SweepCase& c, CoordinateCheck same = near_1e9) {
  SCOPED_TRACE(c.name);
  EXPECT_EQ(has_intersections(c.segments), c.has);
  expect_points(find_intersections(c.segments), c.found, same);
}

TEST(SegmentSweep, TouchingOverlapAndCrossingCases) {
  const SweepCase cases[] = {
      {"cross", {Seg(0, 0, 2, 2), Seg(0, 2, 2, 0)}, true, {Point2D(1, 1)}},
      {"three through one point",
       {Seg(0, 0, 2, 2), Seg(0, 2, 2, 0), Seg(1, 0, 1, 2)},
       true,
       {Point2D(1, 1)}},
      {"shared end point", {Seg(0, 0, 2, 2), Seg(2, 2, 4, 0)}, false, {}},
      {"end point on the other", {Seg(0, 0, 4, 0), Seg(2, 0, 2, 3)}, true, {Point2D(2, 0)}},
      // The test measures the tolerance on the cross product 4 * 0.0005, the
      // search on the vertical segment's fraction -0.000167.
      {"end point near the other", {Seg(0, 0, 4, 0), Seg(2, 0.0005, 2, 3)}, false, {Point2D(2, 0)}},
      {"collinear overlap", {Seg(0, 0, 4, 0), Seg(2, 0, 6, 0)}, true, {}},
      {"parallel", {Seg(0, 0, 4, 0), Seg(0, 2, 4, 2)}, false, {}},
      {"lines cross beyond an end", {Seg(0, 0, 10, 0), Seg(5, 1, 20, -1)}, false, {}},
      {"wholly below", {Seg(0, 0, 10, 0), Seg(2, -1, 4, -3)}, false, {}},
      // A tie rule that evaluates at the middle of the common x-range would
      // keep segment 0 below segment 1 after the swap at x = 5.001, and
      // segment 2 would never meet segment 1. Past the crossing the new order
      // holds, so (9.5, 0.05) is found.
      {"crossing after a swap within the tolerance",
       {Seg(0, 0, 10, 1), Seg(0, 1, 10, 0), Seg(6, 0.05, 10, 0.05)},
       true,
       {Point2D(5, 0.5), Point2D(9.5, 0.05)}},
      {"the same without segment 0",
       {Seg(0, 1, 10, 0), Seg(6, 0.05, 10, 0.05)},
       true,
       {Point2D(9.5, 0.05)}},
  };
  for (const SweepCase& c : cases) expect_case(c);
}

TEST(SegmentSweep, ThreeSegmentsThroughOnePointMakeOneRecord) {
  const Segments s{Seg(0, 0, 2, 2), Seg(0, 2, 2, 0), Seg(1, 0, 1, 2)};
  const std::vector<IntersectionEvent2D> found = find_intersections_impl(s);
  ASSERT_EQ(found.size(), 1u);
  std::vector<std::size_t> ids = found[0].segments;
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::size_t>{0, 1, 2}));
}

TEST(SegmentSweep, PairTestIsSymmetric) {
  const std::pair<LineSegment2D, LineSegment2D> pairs[] = {
      {Seg(0, 0, 2, 2), Seg(0, 2, 2, 0)},    {Seg(0, 0, 4, 0), Seg(2, 0, 6, 0)},
      {Seg(0, 0, 4, 0), Seg(5, 0, 6, 0)},    {Seg(0, 0, 4, 0), Seg(2, 0.0005, 2, 3)},
      {Seg(0, 0, 10, 0), Seg(5, 1, 20, -1)}, {Seg(3, 3, 1, 1), Seg(1, 3, 3, 1)},
  };
  const bool expected[] = {true, true, true, false, false, true};
  for (std::size_t i = 0; i < std::size(pairs); ++i) {
    EXPECT_EQ(intersect(pairs[i].first, pairs[i].second), expected[i]) << i;
    EXPECT_EQ(intersect(pairs[i].second, pairs[i].first), expected[i]) << i;
  }
}

// At precision 0 and below the tolerance is 1 or more; compared with it, the
// pair test's side products (-1, 0 or 1) all tied with 0 and every pair met,
// so a square was not simple. The sides decide as at every other precision.
TEST(SegmentSweep, PairTestAtAToleranceOfOneOrMore) {
  const struct {
    const char* name;
    LineSegment2D a;
    LineSegment2D b;
    bool meets;
  } cases[] = {
      {"apart", Seg(0, 0, 100, 0), Seg(200, 50, 300, 70), false},
      {"wholly above", Seg(0, 0, 100, 0), Seg(0, 50, 100, 60), false},
      // Both ends of the first lie right of the second's line.
      {"lines cross beyond an end", Seg(0, 0, 1000, 0), Seg(500, 100, 2000, -100), false},
      {"cross", Seg(0, 0, 200, 200), Seg(0, 200, 200, 0), true},
      {"end point on the other", Seg(0, 0, 400, 0), Seg(200, 0, 200, 300), true},
      {"collinear overlap", Seg(0, 0, 400, 0), Seg(200, 0, 600, 0), true},
  };
  const std::vector<Point2D> square{Point2D(0, 0), Point2D(100, 0), Point2D(100, 100),
                                    Point2D(0, 100)};
  const std::vector<Point2D> bow_tie{Point2D(0, 0), Point2D(200, 200), Point2D(200, 0),
                                     Point2D(0, 200)};
  for (const int precision : {0, -1}) {
    PrecisionGuard guard(precision);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at precision " + std::to_string(precision));
      EXPECT_EQ(intersect(c.a, c.b), c.meets);
      EXPECT_EQ(intersect(c.b, c.a), c.meets);
      EXPECT_EQ(has_intersections({c.a, c.b}), c.meets);
    }
    EXPECT_FALSE(has_intersections_impl(SegmentRange2D{&square, true}));
    EXPECT_TRUE(has_intersections_impl(SegmentRange2D{&bow_tie, true}));
  }
}

TEST(SegmentSweep, Errors) {
  const Segments one{Seg(0, 0, 1, 1)};
  EXPECT_EQ(error_of([&] { has_intersections(one); }),
            "provided less than 2 segments, cannot check for intersections");
  EXPECT_EQ(error_of([&] { find_intersections(one); }),
            "less than 2 segments provided, cannot check for intersections");
  EXPECT_THROW(has_intersections({}), std::invalid_argument);
  EXPECT_THROW(find_intersections({}), std::invalid_argument);

  // A segment whose ends coincide: the test lets it take part, the search
  // fails as it tests it.
  const Segments point{Seg(1, 1, 1, 1), Seg(0, 0, 2, 2)};
  EXPECT_TRUE(has_intersections(point));
  EXPECT_EQ(error_of([&] { find_intersections(point); }),
            "point POINT (1 1) and POINT (1 1) are too close with 3 decimals precision");

  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const Segments& bad : {Segments{Seg(0, 0, 1, 1), Seg(0, kNaN, 1, 0)},
                              Segments{Seg(0, 0, 1, 1), Seg(0, 1, kInf, 0)}}) {
    EXPECT_EQ(error_of([&] { has_intersections(bad); }), "non-finite coordinate in segment 1");
    EXPECT_EQ(error_of([&] { find_intersections(bad); }), "non-finite coordinate in segment 1");
  }
}

TEST(SegmentSweep, PolygonRings) {
  const std::vector<Point2D> square{Point2D(0, 0), Point2D(4, 0), Point2D(4, 4), Point2D(0, 4)};
  const std::vector<Point2D> bow_tie{Point2D(0, 0), Point2D(2, 2), Point2D(2, 0), Point2D(0, 2)};
  // Passes twice through (2, 1), where every pair shares an end point.
  const std::vector<Point2D> pinched{Point2D(0, 0), Point2D(2, 1), Point2D(4, 0),
                                     Point2D(4, 2), Point2D(2, 1), Point2D(0, 2)};
  const std::vector<Point2D> two{Point2D(0, 0), Point2D(3, 1)};
  EXPECT_FALSE(has_intersections_impl(SegmentRange2D{&square, true}));
  EXPECT_TRUE(has_intersections_impl(SegmentRange2D{&bow_tie, true}));
  EXPECT_FALSE(has_intersections_impl(SegmentRange2D{&pinched, true}));
  EXPECT_FALSE(has_intersections_impl(SegmentRange2D{&two, true}));
  EXPECT_TRUE(find_intersections_impl(SegmentRange2D{&square, true}).empty());
  const std::vector<IntersectionEvent2D> crossing =
      find_intersections_impl(SegmentRange2D{&bow_tie, true});
  ASSERT_EQ(crossing.size(), 1u);
  EXPECT_TRUE(crossing[0].point == Point2D(1, 1));
  EXPECT_EQ(error_of([&] {
              has_intersections_impl(SegmentRange2D{&two, false});
            }),
            "provided less than 2 segments, cannot check for intersections");
  const std::vector<Point2D> repeated{Point2D(0, 0), Point2D(1, 0), Point2D(1, 0), Point2D(2, 1)};
  EXPECT_EQ(error_of([&] {
              find_intersections_impl(SegmentRange2D{&repeated, false});
            }),
            "point POINT (1 0) and POINT (1 0) are too close with 3 decimals precision");
}

// Inputs on which a sweep that re-tests only the swapped pair's outer
// neighbours loses crossings; each is found, as all pairs find it.
TEST(SegmentSweep, CrossingsANaiveSweepLoses) {
  const SweepCase cases[] = {
      // C and D cross at x = 5.00025, within eps after A and B at x = 5:
      // that swap moves x to 5.001, and a guard "x past the crossing" would
      // skip theirs, leaving D above C, so E would never meet C.
      {"crossing within eps after a swap",
       {Seg(0, -1, 10, 1), Seg(0, 1, 10, -1), Seg(0, 9, 14, 11.8), Seg(0, 11.0001, 14, 8.2001),
        Seg(6, 12, 10, 10.5)},
       true,
       {}},
      // A vertical segment sits at its middle height: its neighbours alone
      // would give two of its eight crossings.
      {"vertical segment",
       {Seg(5, 0, 5, 10), Seg(0, 1, 10, 1.5), Seg(0, 2, 10, 2.5), Seg(0, 3, 10, 3.5),
        Seg(0, 4, 10, 4.5), Seg(0, 5, 10, 5.5), Seg(0, 6, 10, 6.5), Seg(0, 7, 10, 7.5),
        Seg(0, 8, 10, 8.5)},
       true,
       {}},
      // Segments starting and ending on a vertical one.
      {"T-junctions on a vertical segment",
       {Seg(5, 0, 5, 10), Seg(5, 2, 9, 3), Seg(1, 7, 5, 6), Seg(0, 5, 10, 5.2)},
       true,
       {}},
      // The steep segment starts less than eps after the event at x = 10; at
      // x = 10 its line extended backwards stands above the segment at 5.5,
      // which it never crosses, and would hide the one at 4 that it does.
      {"steep segment starting within eps of an event",
       {Seg(10, -100, 20, -100), Seg(0, 5.5, 20, 5.5), Seg(0, 4, 20, 4),
        Seg(10.0008, 5, 10.0108, -5)},
       true,
       {}},
      // The steep segment crosses both within eps in x before its end, whose
      // RIGHT event, lower, goes first: it leaves before its swap with the
      // first one could make it meet the second.
      {"steep segment crossing within eps before its end",
       {Seg(0, 0.8, 20, 0.8), Seg(0, 0.5, 20, 0.5), Seg(9.99, 10, 10, 0)},
       true,
       {}},
      // The ends of segment 0 lie within eps in x; among these events the
      // tolerant order is not transitive and the heap hands out its RIGHT
      // event before its LEFT one.
      {"right event before left event",
       {Seg(0.0009, 0, 0, 5), Seg(-1, 2, 1, 2.5), Seg(0.0025, -1, 3.0025, -0.5),
        Seg(-0.0005, 10, 2.9995, 10.5), Seg(0.0018, -3, 3.0018, -2.5)},
       true,
       {}},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string log;
    bool has = false;
    log = captured_stderr([&] { has = has_intersections(c.segments); });
    EXPECT_EQ(has, c.has);
    EXPECT_EQ(log, "");
    expect_same_as_all_pairs(c.segments);
  }
  // The crossing that the guard would skip, and the one it would lose.
  const std::vector<Point2D> points = find_intersections(cases[0].segments);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_NEAR(points[1].x(), 5.00025, 1e-9);
  EXPECT_NEAR(points[2].y(), 9 + 0.2 * points[2].x(), 1e-9);
  EXPECT_EQ(find_intersections(cases[1].segments).size(), 8u);
}

// Random real segments, long enough for about 20 crossings each: steep
// segments, crossings within eps of each other in x and near-triple points
// are common. Every crossing inside both segments is found (at the ends the
// tolerance decides what touches), and nothing that is not a crossing. The
// reference runs the same pair test on the pairs whose boxes share a cell of
// a grid as coarse as the segments are long, which are all that can meet.
TEST(SegmentSweep, FindsEveryInnerCrossingInDenseSets) {
  struct Config {
    unsigned seed;
    int n;
  };
  for (const Config config : {Config{1, 400}, Config{2, 400}, Config{4, 400}, Config{17, 400},
                              Config{33, 1000}, Config{1, 4000}}) {
    SCOPED_TRACE("seed " + std::to_string(config.seed) + " n " + std::to_string(config.n));
    std::mt19937_64 rng(config.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double length = std::sqrt(20.0 * 3.141592653589793 * 1e6 / config.n);
    Segments s;
    for (int i = 0; i < config.n; ++i) {
      const double x = 1000 * unit(rng), y = 1000 * unit(rng), turn = 6.283185307179586 * unit(rng);
      const double dx = 0.5 * length * std::cos(turn), dy = 0.5 * length * std::sin(turn);
      s.push_back(Seg(x - dx, y - dy, x + dx, y + dy));
    }
    std::vector<Point2D> found = find_intersections(s);
    std::sort(found.begin(), found.end(),
              [](const Point2D& a, const Point2D& b) { return a.x() < b.x(); });
    const auto has = [&](const Point2D& p) {
      auto it = std::lower_bound(found.begin(), found.end(), p.x() - 0.002,
                                 [](const Point2D& q, double x) { return q.x() < x; });
      for (; it != found.end() && it->x() <= p.x() + 0.002; ++it) {
        if (*it == p) return true;
      }
      return false;
    };

    const int cells = std::max(1, static_cast<int>(1000 / length));
    const double cell = 1100.0 / cells;  // the segments reach 50 beyond the square
    const auto cell_of = [&](double v) {
      return std::clamp(static_cast<int>((v + 50) / cell), 0, cells - 1);
    };
    std::vector<std::vector<std::size_t>> grid(static_cast<std::size_t>(cells * cells));
    for (std::size_t i = 0; i < s.size(); ++i) {
      const LineSegment2D& g = s[i];
      for (int cx = cell_of(std::min(g.First().x(), g.Last().x()) - 0.01);
           cx <= cell_of(std::max(g.First().x(), g.Last().x()) + 0.01); ++cx) {
        for (int cy = cell_of(std::min(g.First().y(), g.Last().y()) - 0.01);
             cy <= cell_of(std::max(g.First().y(), g.Last().y()) + 0.01); ++cy) {
          grid[static_cast<std::size_t>(cx * cells + cy)].push_back(i);
        }
      }
    }
    std::vector<std::pair<std::size_t, std::size_t>> candidates;
    for (const std::vector<std::size_t>& members : grid) {
      for (std::size_t a = 0; a < members.size(); ++a) {
        for (std::size_t b = a + 1; b < members.size(); ++b) {
          candidates.push_back(std::minmax(members[a], members[b]));
        }
      }
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    std::size_t pairs = 0;
    int missed = 0;
    for (const auto& [i, j] : candidates) {
      if (share_end_point(s[i], s[j])) continue;
      double sc = 0, tc = 0;
      const auto p = s[i].ToLine().Intersection(s[j].ToLine(), sc, tc);
      if (!p || !is_in_range(sc, 0, 1, 0.001) || !is_in_range(tc, 0, 1, 0.001)) continue;
      ++pairs;
      if (sc > 0 && sc < 1 && tc > 0 && tc < 1 && !has(std::get<Point2D>(*p))) ++missed;
    }
    EXPECT_EQ(missed, 0);
    EXPECT_LE(found.size(), pairs);
    EXPECT_GT(found.size(), 10u * s.size());
  }
}

// Where crossing x + eps rounds back to crossing x (coordinates near 1e15 at
// precision 3, or a tolerance of 0), re-inserting a pair cannot move past its
// crossing; the search must still end.
TEST(SegmentSweep, EndsWhereTheToleranceIsBelowTheSpacingOfDoubles) {
  const double big = 1e15;
  const Segments cross{Seg(big, big, big + 8, big + 8), Seg(big, big + 8, big + 8, big)};
  expect_points(find_intersections(cross), {Point2D(big + 4, big + 4)});

  std::mt19937 rng(17);
  std::uniform_real_distribution<double> coord(0, 1000), step(-40, 40);
  for (const double offset : {0.0, big}) {
    for (const int precision : {3, 400}) {
      PrecisionGuard guard(precision);
      Segments s;
      for (int i = 0; i < 300; ++i) {
        const double x = offset + coord(rng), y = offset + coord(rng);
        s.push_back(Seg(x, y, x + step(rng), y + step(rng)));
      }
      EXPECT_FALSE(find_intersections(s).empty()) << offset << " " << precision;
    }
  }
}

// Random segments on an integer grid in general position: no two parallel,
// no crossing near an end of either segment (which the tolerance could count
// as touching or not), no two places within the tolerance of each other.
// Verticals, steep segments and crossings close together in x all occur.
Segments general_position(std::mt19937& rng, int n, int grid, int reach) {
  const double eps = DOUBLE_EPSILON;
  std::uniform_int_distribution<int> at(0, grid), offset(-reach, reach);
  Segments s;
  for (int tries = 0; static_cast<int>(s.size()) < n && tries < 100 * n; ++tries) {
    const int x1 = at(rng), y1 = at(rng), x2 = x1 + offset(rng), y2 = y1 + offset(rng);
    if (x1 == x2 && y1 == y2) continue;
    const LineSegment2D t = Seg(x1, y1, x2, y2);
    const bool fits = std::all_of(s.begin(), s.end(), [&](const LineSegment2D& u) {
      const double ax = x2 - x1, ay = y2 - y1;
      const double bx = u.Last().x() - u.First().x(), by = u.Last().y() - u.First().y();
      const double cross = ax * by - ay * bx;
      if (cross == 0) return false;
      const double wx = u.First().x() - x1, wy = u.First().y() - y1;
      const double sc = (wx * by - wy * bx) / cross, tc = (wx * ay - wy * ax) / cross;
      const double margin = std::max(2 * eps, 0.01);  // as a fraction of the segment
      const auto near_end = [&](double f) {
        return std::fabs(f) < margin || std::fabs(f - 1) < margin;
      };
      const auto within = [&](double f) { return f > -2 * margin && f < 1 + 2 * margin; };
      return !(near_end(sc) && within(tc)) && !(near_end(tc) && within(sc));
    });
    if (fits) s.push_back(t);
  }
  const std::vector<PairCrossing> places = all_pairs(s);
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (std::size_t j = i + 1;
         j < places.size() && places[j].point.x() - places[i].point.x() < 10 * eps; ++j) {
      if (std::fabs(places[j].point.y() - places[i].point.y()) < 10 * eps) return {};
    }
  }
  return s;
}

TEST(SegmentSweep, FindsWhatAllPairsFindInGeneralPosition) {
  struct Config {
    int precision;
    int sets;
    int n;
    int grid;
    int reach;
  };
  const Config configs[] = {
      {3, 40, 60, 1000, 1000},                        // long segments, many crossings
      {3, 40, 80, 1000, 300},  {3, 40, 60, 100, 30},  // short, and a coarse grid
      {3, 6, 250, 1000, 1000},                        // dense: crossings close together in x
      {6, 20, 80, 1000, 500},  {1, 20, 60, 10000, 3000},
  };
  int checked = 0;
  int crossings = 0;
  for (const Config& config : configs) {
    PrecisionGuard guard(config.precision);
    std::mt19937 rng(static_cast<unsigned>(config.n * 7919 + config.grid + config.precision));
    for (int set = 0; set < config.sets; ++set) {
      const Segments s = general_position(rng, config.n, config.grid, config.reach);
      if (s.empty()) continue;
      SCOPED_TRACE("precision " + std::to_string(config.precision) + " n " +
                   std::to_string(config.n) + " set " + std::to_string(set));
      expect_same_as_all_pairs(s);
      EXPECT_EQ(has_intersections(s), !all_pairs(s).empty());
      ++checked;
      crossings += static_cast<int>(all_pairs(s).size());
    }
  }
  EXPECT_GT(checked, 120);
  EXPECT_GT(crossings, 10000);
}

// ---- Heights tied within the tolerance ------------------------------------

// Whether every pair that shares no end point and that the pair test says
// crosses is listed in a record of the search, and the test says true when
// one of them crosses inside both segments. (Places within the tolerance
// merge, so the pairs, not the points, are compared.)
void expect_every_crossing_pair_found(const Segments& s) {
  const std::vector<IntersectionEvent2D> found = find_intersections_impl(s);
  const auto recorded = [&](std::size_t i, std::size_t j) {
    return std::any_of(found.begin(), found.end(), [&](const IntersectionEvent2D& r) {
      const auto has = [&](std::size_t id) {
        return std::find(r.segments.begin(), r.segments.end(), id) != r.segments.end();
      };
      return has(i) && has(j);
    });
  };
  bool inner = false;
  for (const PairCrossing& c : all_pairs(s)) {
    EXPECT_TRUE(recorded(c.a, c.b)) << c.a << " x " << c.b << " at " << c.point.ToWkt();
    double sc = 0, tc = 0;
    s[c.a].ToLine().Intersection(s[c.b].ToLine(), sc, tc);
    inner = inner || (sc >= 0 && sc <= 1 && tc >= 0 && tc <= 1);
  }
  EXPECT_LE(found.size(), all_pairs(s).size());
  if (inner) {
    EXPECT_TRUE(has_intersections(s));
  }
}

// At precision 3 two of the four edges cross at (50, 0.0005), 30 units from
// any vertex, while the heights of the other two edges at x = 20 tie within
// the tolerance: an order that settles that tie by index puts the crossing
// pair apart.
TEST(SegmentSweep, RingWithEdgesTiedWithinTheTolerance) {
  const std::vector<Point2D> ring{Point2D(20, 0.0005), Point2D(90, 0.0005), Point2D(0, 0.003),
                                  Point2D(80, -0.001)};
  for (const int precision : {3, 6}) {
    SCOPED_TRACE("precision " + std::to_string(precision));
    PrecisionGuard guard(precision);
    EXPECT_TRUE(has_intersections_impl(SegmentRange2D{&ring, true}));
    const std::vector<IntersectionEvent2D> found =
        find_intersections_impl(SegmentRange2D{&ring, true});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].point.x(), 50, 1e-9);
    EXPECT_NEAR(found[0].point.y(), 0.0005, 1e-12);
    std::vector<std::size_t> ids = found[0].segments;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::size_t>{0, 2}));
    Segments edges;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      edges.push_back(LineSegment2D(ring[i], ring[(i + 1) % ring.size()]));
    }
    EXPECT_TRUE(has_intersections(edges));
    expect_points(find_intersections(edges), {Point2D(50, 0.0005)});
  }
}

// Small flat configurations, heights in units of the tolerance so that each
// one is as tied at precision 6 as at precision 3; the pair test is the truth.
TEST(SegmentSweep, FlatAndTiedConfigurationsFindEveryCrossingPair) {
  struct Case {
    const char* name;
    std::function<Segments(double)> make;  // from eps
  };
  const Case cases[] = {
      // Segments from one point whose heights tie over most of their length,
      // and two flat segments across them.
      {"fan from one point",
       [](double e) {
         Segments s;
         for (int k = 0; k < 6; ++k) s.push_back(Seg(0, 3 * e, 80, -e + 0.3 * k * e));
         s.push_back(Seg(20, 0.5 * e, 90, 0.5 * e));
         s.push_back(Seg(10, 1.5 * e, 95, 1.2 * e));
         return s;
       }},
      // Long runs within the tolerance of each other, crossing at the middle.
      {"nearly parallel runs",
       [](double e) {
         Segments s;
         for (int k = 0; k < 5; ++k) {
           s.push_back(Seg(0, k * 0.4 * e, 100, 2 * e - k * 0.4 * e));
           s.push_back(Seg(3 * k, 2 * e - k * 0.1 * e, 100 - 2 * k, k * 0.3 * e));
         }
         return s;
       }},
      // Many segments through one point, the heights all tied near it.
      {"star",
       [](double e) {
         Segments s;
         for (int k = 0; k < 10; ++k) s.push_back(Seg(0, k * 0.3 * e, 100, 3 * e - k * 0.3 * e));
         return s;
       }},
      // Ends on a grid of half tolerances: equal heights, shared x values.
      {"grid of half tolerances",
       [](double e) {
         Segments s;
         for (int k = 0; k < 12; ++k) {
           s.push_back(
               Seg(10 * (k % 4), 0.5 * e * (k % 5), 100 - 10 * (k % 3), 0.5 * e * (4 - k % 6)));
         }
         return s;
       }},
      // A vertical segment across a stack of tied flat ones.
      {"vertical across a stack",
       [](double e) {
         Segments s{Seg(50, -e, 50, 4 * e)};
         for (int k = 0; k < 8; ++k) s.push_back(Seg(0, k * 0.4 * e, 100, 3 * e - k * 0.35 * e));
         return s;
       }},
  };
  for (const int precision : {3, 6}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at precision " + std::to_string(precision));
      const Segments s = c.make(eps);
      ASSERT_FALSE(all_pairs(s).empty());
      expect_every_crossing_pair_found(s);
    }
  }
}

// The pair test accepts a crossing up to eps of a segment's length beyond
// its end, here 0.005 beyond the first segment, whose end event comes well
// before the vertical one: the sweep runs each segment that far further.
TEST(SegmentSweep, FindsTouchesWithinTheToleranceBeyondAnEnd) {
  const Segments beyond_right{Seg(0, 0, 10, 0), Seg(10.005, -1, 10.005, 1)};
  expect_points(find_intersections(beyond_right), {Point2D(10.005, 0)});
  const Segments beyond_left{Seg(10, 0, 20, 1), Seg(0, 0.2, 9.995, -0.0005)};
  expect_every_crossing_pair_found(beyond_left);
  EXPECT_EQ(find_intersections(beyond_left).size(), 1u);
}

// Random flat sets (x in [0, 100], heights over a few eps; free, on a grid of
// half tolerances, or fanning out of shared points) at precisions 3 and 6.
TEST(SegmentSweep, FlatRandomSetsMatchThePairTest) {
  int crossings = 0;
  for (const int precision : {3, 6}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    for (unsigned seed = 0; seed < 60; ++seed) {
      std::mt19937_64 rng(seed * 7 + static_cast<unsigned>(precision));
      std::uniform_real_distribution<double> unit(0, 1);
      const auto grid = [&](int steps, double step) {
        return std::round(unit(rng) * steps) * step;
      };
      const int mode = static_cast<int>(seed % 3);
      Segments s;
      for (int i = 0; i < 30; ++i) {
        double x1 = 100 * unit(rng), x2 = 100 * unit(rng), y1 = 4 * eps * unit(rng),
               y2 = 4 * eps * unit(rng);
        if (mode == 1) {
          x1 = grid(10, 10), x2 = grid(10, 10), y1 = grid(6, 0.5 * eps), y2 = grid(6, 0.5 * eps);
        } else if (mode == 2) {
          x1 = grid(4, 25), y1 = grid(3, eps);
        }
        if (std::fabs(x1 - x2) <= eps && std::fabs(y1 - y2) <= eps) continue;
        s.push_back(Seg(x1, y1, x2, y2));
      }
      SCOPED_TRACE("precision " + std::to_string(precision) + " seed " + std::to_string(seed));
      expect_every_crossing_pair_found(s);
      crossings += static_cast<int>(all_pairs(s).size());
    }
  }
  EXPECT_GT(crossings, 10000);
}

// Coarse tolerances widen the swept extensions and the band; extreme
// precisions make the tolerance infinite or zero. Every run ends, and up to a
// tolerance of 1 every crossing pair is found.
TEST(SegmentSweep, CoarseAndExtremePrecisions) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> coord(0, 1000), step(-80, 80);
  Segments s;
  for (int i = 0; i < 200; ++i) {
    const double x = coord(rng), y = coord(rng);
    s.push_back(Seg(x, y, x + step(rng), y + step(rng)));
  }
  for (const int precision : {0, 1}) {
    SCOPED_TRACE("precision " + std::to_string(precision));
    PrecisionGuard guard(precision);
    expect_every_crossing_pair_found(s);
  }
  for (const int precision : {-1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE("precision " + std::to_string(precision));
    PrecisionGuard guard(precision);
    EXPECT_NO_THROW(has_intersections(s));
    // At precision -1 segments shorter than about 10 have no line: the first
    // test with one fails as the pair test does.
    const std::string error = error_of([&] { find_intersections(s); });
    EXPECT_TRUE(error == "no exception" || error.find("are too close with") != std::string::npos)
        << error;
  }
  // An infinite tolerance makes every pair share its end points.
  PrecisionGuard guard(INT_MIN);
  EXPECT_FALSE(has_intersections(s));
  EXPECT_TRUE(find_intersections(s).empty());
}

// ---- Huge coordinates ---------------------------------------------------------

// Products of coordinates overflow near 1e154 and differences near 9e307,
// long before the crossings do: the pair test, the search and the sweep's
// own order must keep agreeing up to the largest finite coordinates.
TEST(SegmentSweep, HugeCoordinates) {
  constexpr double kMax = std::numeric_limits<double>::max();
  const auto cross = [](double s) { return Segments{Seg(-s, -s, s, s), Seg(-s, s, s, -s)}; };
  const SweepCase cases[] = {
      // The case: cross products of 4e308.
      {"cross at 1e154", cross(1e154), true, {Point2D(0, 0)}},
      // The differences of the coordinates overflow as well.
      {"cross at the largest double", cross(kMax), true, {Point2D(0, 0)}},
      {"three through one point",
       {Seg(-1e200, -1e200, 1e200, 1e200), Seg(-1e200, 1e200, 1e200, -1e200),
        Seg(0, -1e200, 0, 1e200)},
       true,
       {Point2D(0, 0)}},
      // Plain cross products of parallel segments are inf - inf.
      {"parallel", {Seg(0, 0, 1e200, 1e200), Seg(0, 1e199, 1e200, 1e200 + 1e199)}, false, {}},
      // The search's parameters overflow where the test's signs do not.
      {"end point on the other",
       {Seg(0, 0, 4e300, 0), Seg(2e300, 0, 2e300, 3e300)},
       true,
       {Point2D(2e300, 0)}},
  };
  for (const SweepCase& c : cases) {
    expect_case(c, within_4_ulps);
    if (c.segments.size() == 2 && c.has) {
      EXPECT_TRUE(c.segments[0].Intersection(c.segments[1]).has_value()) << c.name;
    }
  }
}

// A power-of-two scale is exact: sets in general position, scaled up to the
// top of the range, give the same crossing pairs at the scaled points.
TEST(SegmentSweep, HugeScaledSetsFindWhatTheOriginalsFind) {
  std::mt19937 rng(41);
  int crossings = 0;
  for (const int exponent : {200, 520, 1000, 1012}) {
    for (int set = 0; set < 5; ++set) {
      const Segments s = general_position(rng, 80, 1000, 1000);
      if (s.empty()) continue;
      SCOPED_TRACE("2^" + std::to_string(exponent) + " set " + std::to_string(set));
      const double scale = std::ldexp(1.0, exponent);
      Segments big;
      for (const LineSegment2D& t : s) big.emplace_back(t.First() * scale, t.Last() * scale);
      const auto small_found = in_exact_order(find_intersections_impl(s));
      const auto big_found = in_exact_order(find_intersections_impl(big));
      ASSERT_EQ(big_found.size(), small_found.size());
      for (std::size_t i = 0; i < small_found.size(); ++i) {
        EXPECT_DOUBLE_EQ(big_found[i].point.x() / scale, small_found[i].point.x());
        EXPECT_DOUBLE_EQ(big_found[i].point.y() / scale, small_found[i].point.y());
        std::vector<std::size_t> a = small_found[i].segments, b = big_found[i].segments;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(b, a);
      }
      EXPECT_EQ(has_intersections(big), has_intersections(s));
      crossings += static_cast<int>(small_found.size());
    }
  }
  EXPECT_GT(crossings, 1000);
}

}  // namespace
}  // namespace kelvra
