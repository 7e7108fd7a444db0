#include "kelvra/polygon2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "digitised_rings_test_support.h"
#include "kelvra/calc_utils2d.h"
#include "kelvra/constants.h"
#include "kelvra/utils.h"
#include "line_tolerance.h"
#include "map_centroid_test_support.h"
#include "point_sets.h"
#include "shapes2d_test_support.h"
#include "wide_range.h"

namespace kelvra {
namespace {

using namespace testing;

const Polygon2D kSquare = Polygon2D::Make(kSquare4);
const Polygon2D kHoled = Polygon2D::Make(kSquare4, {kHole});

std::vector<Point2D> OuterOf(const Polygon2D& polygon) {
  std::vector<Point2D> points;
  for (std::size_t i = 0; i < polygon.Size(); ++i) points.push_back(polygon[static_cast<int>(i)]);
  return points;
}

TEST(Polygon2D, MakeCleansAndOrientsTheRings) {
  EXPECT_EQ(kSquare.Size(), 4u);
  EXPECT_EQ(kSquare.Perimeter(), 16);
  EXPECT_EQ(Polygon2D::Make({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}).Size(), 4u);
  // With holes, consecutive repeats go first.
  const Polygon2D repeated = Polygon2D::Make({{0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}}, {});
  ExpectPoints(OuterOf(repeated), kSquare4);
  // A repeated closing vertex goes: the ring closes on its first vertex.
  const Polygon2D closed = Polygon2D::Make({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  ExpectPoints(OuterOf(closed), kSquare4);
  EXPECT_EQ(closed.Perimeter(), 16);
  EXPECT_TRUE(closed.Contains({2, 2}));
  EXPECT_FALSE(closed.IsOnBoundary({2, 2}));
  // Only size and orientation are tested: a bow tie of positive area passes.
  EXPECT_EQ(error_of([] { Polygon2D::Make({{0, 0}, {6, 0}, {0, 3}, {3, 4}}); }), "no exception");

  struct Refusal {
    std::vector<Point2D> outer;
    std::vector<std::vector<Point2D>> holes;
    bool with_holes;
    const char* message;
  };
  const Refusal refusals[] = {
      {{{0, 0}, {0, 4}, {4, 4}, {4, 0}},
       {},
       false,
       "cannot create polygon with points in anti clock-wise order"},
      {{{0, 0}, {1, 0}, {0, 0}},
       {},
       false,
       "cannot create polygon with less than 3 unique points; points  are too close with 3 "
       "decimals precision"},
      {{{0, 0}, {1, 0}, {0, 0}},
       {},
       true,
       "cannot create polygon with less than 3 unique points; points are too close with 3 "
       "decimals precision"},
      {{{0, 0}, {0, 4}, {4, 4}, {4, 0}},
       {kHole},
       true,
       "cannot create polygon with points in anti clock-wise order"},
      {kSquare4,
       {{{1, 1}, {3, 1}, {3, 3}, {1, 3}}},
       true,
       "cannot create polygon holes in anti-clock-wise order"},
      {kSquare4,
       {kHole, {{1, 1}, {2, 2}, {3, 3}}},
       true,
       "cannot create hole with less than 3 unique points; points are too close with 3 decimals "
       "precision"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.message);
    EXPECT_EQ(error_of([&] {
                if (r.with_holes) {
                  Polygon2D::Make(r.outer, r.holes);
                } else {
                  Polygon2D::Make(r.outer);
                }
              }),
              r.message);
  }
  PrecisionGuard six(6);
  EXPECT_EQ(error_of([] {
              Polygon2D::Make({{0, 0}, {1, 0}, {2, 0}});
            }),
            "cannot create polygon with less than 3 unique points; points  are too close with 6 "
            "decimals precision");
}

TEST(Polygon2D, AreaAndCentroid) {
  EXPECT_EQ(kSquare.Area(), 16);
  ExpectPoint(kSquare.Centroid(), 2, 2);
  EXPECT_EQ(kHoled.Area(), 12);
  ExpectPoint(kHoled.Centroid(), 2, 2);
  // A hole pulls the centroid away from itself.
  const Polygon2D corner_hole =
      Polygon2D::Make(kSquare4, {{{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}}});
  EXPECT_EQ(corner_hole.Area(), 15);
  ExpectPoint(corner_hole.Centroid(), 31.0 / 15, 31.0 / 15);
}

// The holed polygon's rings are weighted by their centroids' offsets from
// the outer ring's first vertex: the weighted sums of the centroids
// themselves cancel as the moments did.
// A spike runs out along a line and comes back along it: it has no area. The
// cleaning drops its tip, and never the corner after it, so the polygon is
// the ring as given: the window of remove_collinear dropped that corner and
// added or cut off a triangle (`lost` lies in it). As an outer ring and, run
// the other way, as a hole, in both overloads.
struct Spike {
  const char* what;
  Ring in;
  Ring kept;
  double area;
  Point2D inside;
  Point2D outside;
  // What the ring run the other way keeps, where that starts elsewhere.
  Ring kept_reversed = {};
};

const Spike kSpikes[] = {
    {"a spike along an edge",
     {{0, 0}, {4, 0}, {6, 0}, {5, 0}, {5, 3}, {0, 3}},
     {{0, 0}, {5, 0}, {5, 3}, {0, 3}},
     15,
     {2.5, 1.5},
     {5.5, 1}},
    {"an overrun past a corner and back",
     {{0, 0}, {5, 0}, {5, 3}, {5, 4}, {5, 2}, {0, 3}},
     {{0, 0}, {5, 0}, {5, 2}, {0, 3}},
     12.5,
     {2.5, 1},
     {4.5, 3.2}},
    // After the tip the ring goes on along the edge that led to the spike:
    // (2 0) is a straight-on middle then, and goes too.
    {"a pin",
     {{0, 0}, {2, 0}, {2, 1}, {2, 0}, {4, 0}, {4, 3}, {0, 3}},
     {{0, 0}, {4, 0}, {4, 3}, {0, 3}},
     12,
     {3, 0.3},
     {4.5, 1}},
    // The ring closes from its last vertex to its first: where it starts
    // does not decide whether a spike goes.
    {"a spike whose tip ends the ring",
     {{5, 0}, {5, 3}, {0, 3}, {0, 0}, {4, 0}, {6, 0}},
     {{5, 0}, {5, 3}, {0, 3}, {0, 0}},
     15,
     {2.5, 1.5},
     {5.5, 0},
     {{0, 0}, {0, 3}, {5, 3}, {5, 0}}},
    {"a spike whose tip starts the ring",
     {{6, 0}, {5, 0}, {5, 3}, {0, 3}, {0, 0}, {4, 0}},
     {{5, 0}, {5, 3}, {0, 3}, {0, 0}, {4, 0}},
     15,
     {2.5, 1.5},
     {5.5, 0},
     {{4, 0}, {0, 0}, {0, 3}, {5, 3}, {5, 0}}},
    {"a pin across the start",
     {{2, 1}, {2, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}, {2, 0}},
     {{2, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}},
     12,
     {3, 0.3},
     {4.5, 1},
     {{2, 0}, {0, 0}, {0, 3}, {4, 3}, {4, 0}}},
    // Near the tolerance: the vertex on the way back goes as a straight-on
    // middle, and then the tip before it.
    {"a vertex of the way back near the spike's line",
     {{0, 0}, {10.5, 0}, {10.4, 0.0005}, {10, 0}, {10, 10}, {0, 10}},
     {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
     100,
     {5, 5},
     {10.2, 1}},
    {"a companion of the tip, 1.5 tolerances from it",
     {{0, 0}, {10, 0}, {9.9985, 0.0002}, {6, 0}, {6, 3}, {0, 3}},
     {{0, 0}, {6, 0}, {6, 3}, {0, 3}},
     18,
     {3, 1.5},
     {7, 0.5}},
    // The point after the tip lies behind the anchor; dropping it made the
    // ring clockwise.
    {"back behind the anchor",
     {{0, 0}, {2, 0}, {-1, 0}, {-1, -2}},
     {{0, 0}, {-1, 0}, {-1, -2}},
     1,
     {-0.5, -0.5},
     {0.5, -0.5}},
};

Ring Reversed(Ring ring) {
  std::reverse(ring.begin(), ring.end());
  return ring;
}

TEST(Polygon2D, RingsKeepTheirShapePastASpike) {
  PrecisionGuard guard(3);
  const Ring frame{{-10, -10}, {20, -10}, {20, 20}, {-10, 20}};
  for (const Spike& c : kSpikes) {
    SCOPED_TRACE(c.what);
    for (const bool with_holes : {false, true}) {
      const Polygon2D p = with_holes ? Polygon2D::Make(c.in, {}) : Polygon2D::Make(c.in);
      ExpectPoints(OuterOf(p), c.kept);
      EXPECT_DOUBLE_EQ(p.Area(), c.area);
      EXPECT_TRUE(p.Contains(c.inside));
      EXPECT_FALSE(p.Contains(c.outside));
      EXPECT_FALSE(p.IsOnBoundary(c.outside));
      EXPECT_TRUE(p.IsSimple());
    }
    const Polygon2D holed = Polygon2D::Make(frame, {Reversed(c.in)});
    const Ring hole = c.kept_reversed.empty() ? Reversed(c.kept) : c.kept_reversed;
    EXPECT_TRUE(holed == Polygon2D(frame, 0, {hole}));
    EXPECT_DOUBLE_EQ(holed.Area(), 900 - c.area);
    EXPECT_FALSE(holed.Contains(c.inside));
    EXPECT_TRUE(holed.Contains(c.outside));
  }
  // The free function keeps its own rule: the point after the turn goes.
  ExpectPoints(remove_collinear(kSpikes[0].in), {{0, 0}, {6, 0}, {5, 3}, {0, 3}});
  // A ring without a turn back keeps what remove_collinear keeps.
  const Ring straight{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2.0004}, {0, 2}, {0, 1}};
  ExpectPoints(OuterOf(Polygon2D::Make(straight)), remove_collinear(straight));
}

// A ring given closed, or nearly so, or with a vertex repeated within the
// tolerance, is the ring without the repeat, in both overloads and in holes:
// the repeat left an edge too short for a segment, and the point tests threw.
TEST(Polygon2D, RingsGivenClosedOrWithARepeat) {
  PrecisionGuard guard(3);
  const Ring repeats[] = {
      {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}},
      {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0.0004, -0.0003}},
      {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0.0006}, {0, 0}},
      {{0, 0}, {4, 0}, {4, 4}, {4.0004, 4.0003}, {0, 4}},
      {{0, 0}, {0.0007, 0}, {4, 0}, {4, 4}, {0, 4}},
  };
  const Ring hole_repeats[] = {
      {{1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}},
      {{1, 1}, {1, 3}, {3, 3}, {3.0005, 3.0005}, {3, 1}},
  };
  const Polygon2D square = Polygon2D::Make(kSquare4);
  const Polygon2D holed = Polygon2D::Make(kSquare4, {kHole});
  const auto expect_answers_as = [](const Polygon2D& p, const Polygon2D& clean) {
    EXPECT_TRUE(p == clean);
    EXPECT_EQ(p.Perimeter(), clean.Perimeter());
    EXPECT_EQ(p.Area(), clean.Area());
    for (const Point2D& q : {Point2D(2, 2), Point2D(0.5, 0.5), Point2D(4, 2), Point2D(1, 2),
                             Point2D(0, 0), Point2D(5, 5)}) {
      SCOPED_TRACE(q.ToWkt());
      EXPECT_EQ(p.Contains(q), clean.Contains(q));
      EXPECT_EQ(p.IsOnBoundary(q), clean.IsOnBoundary(q));
    }
    EXPECT_TRUE(p.IsSimple());
  };
  for (const Ring& ring : repeats) {
    SCOPED_TRACE(Polygon2D(ring, 0).ToWkt());
    expect_answers_as(Polygon2D::Make(ring), square);
    expect_answers_as(Polygon2D::Make(ring, {}), square);
    expect_answers_as(Polygon2D::Make(ring, {kHole}), holed);
    EXPECT_TRUE(Polygon2D::Make(ring).Contains({2, 2}));
  }
  for (const Ring& hole : hole_repeats) {
    SCOPED_TRACE(Polygon2D(hole, 0).ToWkt());
    expect_answers_as(Polygon2D::Make(kSquare4, {hole}), holed);
  }
  // The errors for too few points stay.
  EXPECT_EQ(error_of([] {
              Polygon2D::Make({{0, 0}, {1, 0}, {0.0004, 0}});
            }),
            "cannot create polygon with less than 3 unique points; points  are too close with 3 "
            "decimals precision");
  EXPECT_EQ(error_of([] {
              Polygon2D::Make(kSquare4, {{{1, 1}, {1, 3}, {1, 1}}});
            }),
            "cannot create hole with less than 3 unique points; points are too close with 3 "
            "decimals precision");
}

// The bound within which a ring's cleaning keeps its signed area: half the
// tolerance per collinear middle dropped, and a repeat's share of an edge.
double AreaBound(const std::vector<Ring>& rings) {
  double n = 0;
  double perimeter = 0;
  for (const Ring& ring : rings) {
    n += static_cast<double>(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) {
      perimeter += ring[i].DistanceTo(ring[(i + 1) % ring.size()]);
    }
  }
  return DOUBLE_EPSILON * (n + 2 * perimeter);
}

// Near the tolerance a spike's way back can have a vertex close to its line,
// which goes as a straight-on middle (and, in kSpikes, its tip a companion):
// the tip has to go then too. Left behind, it made a collinear triple that
// turns back, and the pass of remove_collinear inside the area dropped the
// corner after it (areas of 10025, 15, 62.5 and 57.117 below, and a
// clockwise ring accepted). The area is that of the ring kept, bit for bit,
// and within the cleaning's bound of the exact area of the ring as given.
TEST(Polygon2D, NoTipSurvivesNearTheTolerance) {
  PrecisionGuard guard(3);
  const struct {
    const char* what;
    Ring in;
    Ring kept;
    double exact;
  } cases[] = {
      {"a vertex of the way back near the spike's line",
       {{0, 0}, {100.5, 0}, {100.4, 0.0005}, {100, 0}, {100, 100}, {0, 100}},
       {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
       10000.000125},
      {"two of them",
       {{4, 3}, {0, 0}, {10, 0}, {7, 0.0005}, {9, 0.0002}, {6, 0}},
       {{4, 3}, {0, 0}, {6, 0}},
       9.00035},
  };
  const Ring frame{{-20, -20}, {120, -20}, {120, 120}, {-20, 120}};
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool with_holes : {false, true}) {
      const Polygon2D p = with_holes ? Polygon2D::Make(c.in, {}) : Polygon2D::Make(c.in);
      ExpectPoints(OuterOf(p), c.kept);
      EXPECT_EQ(bits(p.Area()), bits(signed_area(c.kept)));
      EXPECT_NEAR(p.Area(), c.exact, AreaBound({c.in}));
      EXPECT_TRUE(p.IsSimple());
    }
    const Polygon2D holed = Polygon2D::Make(frame, {Reversed(c.in)});
    EXPECT_TRUE(holed == Polygon2D(frame, 0, {Reversed(c.kept)}));
    EXPECT_NEAR(holed.Area(), 19600 - c.exact, AreaBound({frame, c.in}));
  }
  // A hole whose spike's way back has a vertex near its line.
  const Ring square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Ring hole{{8, 2}, {1.5, 2}, {1.6, 2.0005}, {2, 2}, {2, 8}, {8, 8}};
  const Polygon2D holed = Polygon2D::Make(square, {hole});
  EXPECT_TRUE(holed == Polygon2D(square, 0, {{{8, 2}, {2, 2}, {2, 8}, {8, 8}}}));
  EXPECT_NEAR(holed.Area(), 63.999875, AreaBound({square, hole}));
  EXPECT_DOUBLE_EQ(holed.Area(), 64);
  // Clockwise as given (exact signed area -0.2996): kept without its tip,
  // the ring is clockwise, and refused.
  const Ring clockwise{{0, 0}, {1.5, 0}, {1.4, 0.0015}, {1, 0}, {1, 2}, {2.2, 1.8}};
  for (const bool with_holes : {false, true}) {
    EXPECT_EQ(
        error_of([&] { with_holes ? Polygon2D::Make(clockwise, {}) : Polygon2D::Make(clockwise); }),
        "cannot create polygon with points in anti clock-wise order");
  }
  // Read from text at map coordinates: of its two spikes no vertex stays.
  const Ring on_map{{-40321.633, 67170.7},
                    {-40327.741080689295, 67170.02386839487},
                    {-40316.323, 67152.5856919133},
                    {-40319.406, 67157.29470239964},
                    {-40316.81204082381, 67153.33273804063},
                    {-40322.032, 67161.30478015408}};
  const Polygon2D read = Polygon2D::FromWkt(
      "POLYGON ((-40321.633 67170.7, -40327.741080689295 67170.02386839487, -40316.323 "
      "67152.5856919133, -40319.406 67157.29470239964, -40316.81204082381 67153.33273804063, "
      "-40322.032 67161.30478015408))");
  ExpectPoints(OuterOf(read), {on_map[0], on_map[1], on_map[5]});
  EXPECT_EQ(bits(read.Area()), bits(signed_area(OuterOf(read))));
  EXPECT_NEAR(read.Area(), 28.559169670455184, AreaBound({on_map}));
}

TEST(Polygon2D, CentroidRightAtMapCoordinates) {
  for (const MapOffset& o : kMapOffsets) {
    SCOPED_TRACE(o.dy);
    const Ring quad = MovedRing(kMapQuad, o);
    const Point2D plain = Polygon2D::Make(quad).Centroid();
    ExpectMapCentroid(plain.x(), plain.y(), o.quad, o);
    const Point2D holed = Polygon2D::Make(quad, {MovedRing(kMapHole, o)}).Centroid();
    ExpectMapCentroid(holed.x(), holed.y(), o.holed, o);
  }
}

Ring Scaled(const Ring& ring, double s) {
  Ring scaled;
  for (const Point2D& p : ring) scaled.push_back(p * s);
  return scaled;
}

// Ring areas overflow near 1e154 and ring centroids times ring areas near
// 1e103, long before the polygon's centroid does; an area beyond the range
// of double is infinite, a sum of such areas that comes back within it is
// finite.
TEST(Polygon2D, HugeAreaAndCentroid) {
  const Ring corner = {{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}};
  const Ring wide = {{0.1, 0.1}, {0.1, 3.9}, {3.9, 3.9}, {3.9, 0.1}};
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    double scale;
    Ring hole;
    double area;    // in units of scale^2, or infinite
    double centre;  // both coordinates, in units of scale
  };
  const Case cases[] = {
      // Only the weighted sums of the ring centroids overflow.
      {"corner hole 1e103", 1e103, corner, 15, 31.0 / 15},
      // The ring areas (16e308, -1e308) are beyond the range of double.
      {"corner hole 1e154", 1e154, corner, kInf, 31.0 / 15},
      // 16e308 - 14.44e308: infinite rings with a finite total.
      {"wide hole 1e154", 1e154, wide, 1.56, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double s = c.scale;
    const Ring outer = Scaled(kSquare4, s);
    const Ring hole = Scaled(c.hole, s);
    for (const Polygon2D& p : {Polygon2D::Make(outer, {hole}), Polygon2D(outer, 0, {hole})}) {
      if (std::isinf(c.area)) {
        EXPECT_EQ(p.Area(), kInf);
      } else {
        EXPECT_NEAR(p.Area() / (s * s), c.area, 1e-12);
      }
      EXPECT_NEAR(p.Centroid().x() / s, c.centre, 1e-12);
      EXPECT_NEAR(p.Centroid().y() / s, c.centre, 1e-12);
    }
  }
}

// Cross products of the edges with a point overflow near 1e154; inf - inf
// would count as a left side and turn the winding count, and miss a point on
// an edge. Scales by powers of two keep the edge midpoints exact.
TEST(Polygon2D, HugePointTestsAnswerAsAtOrdinaryScale) {
  const Ring ring = {{0, 0}, {4, 0.5}, {3.5, 1.5}, {1.25, 1}, {1.5, 3}, {-0.5, 3.25}};
  const Polygon2D small = Polygon2D::Make(ring);
  for (const double s : {0x1p515, 0x1p1000}) {
    SCOPED_TRACE(s);
    const Polygon2D big = Polygon2D::Make(Scaled(ring, s));
    for (double x = -0.95; x < 4.5; x += 0.1) {
      for (double y = -0.95; y < 3.5; y += 0.1) {
        EXPECT_EQ(big.Contains(Point2D(x, y) * s), small.Contains({x, y})) << x << " " << y;
      }
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const Point2D mid = (ring[i] + (ring[(i + 1) % ring.size()] - ring[i]) * 0.5) * s;
      EXPECT_TRUE(big.IsOnBoundary(mid));
      EXPECT_TRUE(big.Contains(mid));
    }
  }
}

// A hole that cancels the outer ring leaves no area to divide by.
// Make keeps the area, the box and the edge check it made at its precision;
// at another precision all three are made afresh, as for a polygon of the
// unchecked constructor at every precision.
TEST(Polygon2D, MeasuresFollowThePrecision) {
  // (2, 0.01) is a vertex at precision 3 (cross product 0.04 with the bottom
  // edge's ends) and collinear at precision 1.
  const Ring dented = {{0, 0}, {2, 0.01}, {4, 0}, {4, 4}, {0, 4}};
  const Polygon2D made = Polygon2D::Make(dented);
  const Polygon2D unchecked(dented, 16);
  ASSERT_EQ(made.Size(), 5u);
  EXPECT_NEAR(made.Area(), 15.98, 1e-12);
  EXPECT_EQ(made.Area(), unchecked.Area());
  {
    PrecisionGuard coarse(1);
    EXPECT_EQ(made.Area(), 16);
    EXPECT_EQ(unchecked.Area(), 16);
  }
  EXPECT_EQ(made.Area(), unchecked.Area());

  // At precision 3, 4.0005 lies within the tolerance of 4 and the box keeps
  // max x = 4; at precision 4 the box reaches 4.0005.
  const Polygon2D bulge = Polygon2D::Make({{0, 0}, {4, 0}, {4.0005, 2}, {4, 4}, {0, 4}});
  {
    PrecisionGuard fine(4);
    EXPECT_TRUE(bulge.Contains({4.0005, 2}));  // the vertex
    EXPECT_TRUE(bulge.Contains({4.0001, 1}));  // inside, right of x = 4
    EXPECT_FALSE(bulge.Contains({4.0007, 2}));
  }
  EXPECT_TRUE(bulge.Contains({4.0001, 1}));

  // (0, 0.0005) and (0, 0) are apart at precision 6 only.
  const Polygon2D fine_made = [] {
    PrecisionGuard fine(6);
    return Polygon2D::Make({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0.0005}});
  }();
  const std::string too_close =
      "point POINT (0 0.001) and POINT (0 0) are too close with 3 decimals precision";
  EXPECT_EQ(error_of([&] { fine_made.Contains({2, 2}); }), too_close);
  EXPECT_EQ(error_of([&] { fine_made.IsOnBoundary({2, 2}); }), too_close);
  PrecisionGuard fine(6);
  EXPECT_TRUE(fine_made.Contains({2, 2}));
  EXPECT_TRUE(fine_made.IsOnBoundary({0, 0.0002}));
}

// A moved-from polygon, the only one without vertices that Make leads to,
// keeps no measures of the vertices it gave away.
TEST(Polygon2D, MovedFromHasNoVertices) {
  Polygon2D source = kHoled;
  Polygon2D taken = std::move(source);
  EXPECT_EQ(taken.Area(), 12);
  EXPECT_TRUE(taken.Contains({0.5, 0.5}));
  EXPECT_EQ(source.Size(), 0u);
  EXPECT_NE(error_of([&] { source.Area(); }), "no exception");
  EXPECT_EQ(error_of([&] {
              source.Contains({0.5, 0.5});
            }),
            "cannot make bounding box of empty polygon");
  Polygon2D target = kSquare;
  target = std::move(taken);
  EXPECT_EQ(target.Area(), 12);
  target = Polygon2D(kHole, 8);  // unchecked: clockwise, so negative
  EXPECT_EQ(target.Area(), -4);
}

TEST(Polygon2D, CentroidOfZeroTotalAreaThrows) {
  const Polygon2D cancelled(kSquare4, 16, {{{0, 0}, {0, 4}, {4, 4}, {4, 0}}});
  EXPECT_NEAR(cancelled.Area(), 0, 1e-12);
  EXPECT_EQ(error_of([&] { cancelled.Centroid(); }), "centroid of a polygon with zero area");
  // Within the tolerance of zero counts as zero.
  const Polygon2D almost(kSquare4, 16, {{{0, 0}, {0, 4}, {4, 4}, {4.0001, 0}}});
  EXPECT_EQ(error_of([&] { almost.Centroid(); }), "centroid of a polygon with zero area");
  EXPECT_EQ(error_of([] {
              Polygon2D({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0).Centroid();
            }),
            "centroid of a set of points with zero area");
}

TEST(Polygon2D, ContainsAndIsOnBoundary) {
  struct Case {
    Point2D p;
    bool contained;
    bool on_boundary;
  };
  const Case cases[] = {
      {{2, 2}, false, false},      // in the hole
      {{1, 2}, true, true},        // on the hole's edge
      {{0.5, 0.5}, true, false},   //
      {{5, 5}, false, false},      //
      {{4, 2}, true, true},        // on the outer edge
      {{4.002, 2}, false, false},  // outside the box
      {{0, 0}, true, true},        // a vertex
      {{2, 0.0002}, true, true},   // cross product 0.0008 with the bottom edge
      // Equal to the vertex (0, 4) within eps, though its cross product with
      // the left edge is 0.004: an edge holds its end points.
      {{0.001, 3.9995}, true, true},
      {{kNaN, 2}, false, false},  //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p.ToWkt());
    EXPECT_EQ(kHoled.Contains(c.p), c.contained);
    EXPECT_EQ(kHoled.IsOnBoundary(c.p), c.on_boundary);
  }
}

// Strictly inside, within eps of the height of a top edge (its cross product
// exceeds eps, so it is not on the boundary): the count that compares heights
// within eps crosses neither side edge there, and found such points outside.
TEST(Polygon2D, ContainsPointsStrictlyInsideNearAnEdgeHeight) {
  struct Case {
    Point2D p;
    bool contained;
  };
  const Case cases[] = {
      {{2, 3.9995}, true},  // just below the top edge
      {{2, 0.9992}, true},  // just below the hole's bottom edge, outside the hole
      {{3.5, 3.9995}, true},
      {{0.0015, 3.9995}, true},
      // Within eps outside: the tolerant answers stand.
      {{2, 4.0005}, false},
      {{2, -0.0005}, true},
      {{2, 2.9992}, true},   // in the hole, within eps of its top edge
      {{2, 1.0008}, false},  // in the hole, within eps of its bottom edge
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p.ToWkt());
    EXPECT_FALSE(kHoled.IsOnBoundary(c.p));
    EXPECT_EQ(kHoled.Contains(c.p), c.contained);
  }
  // The same on a ring whose top is a single vertex.
  const Polygon2D roof = Polygon2D::Make({{0, 0}, {4, 0}, {4, 3}, {2, 4}, {0, 3}});
  EXPECT_TRUE(roof.Contains({2, 3.9995}));
  EXPECT_FALSE(roof.Contains({2, 4.0015}));
}

// The box measures the tolerance as a distance, while an edge holds points
// eps times its length beyond its ends, and within eps of a vertex on each
// axis: such points, and the points on a hole's edge outside the outer ring's
// box, are on the boundary and contained. Beside an edge shorter than 1 the
// tolerance is a distance too, not eps over its length. Beyond the
// boundary's reach the box rejects as before.
TEST(Polygon2D, ContainsWhatItsBoundaryHolds) {
  const Ring small{{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
  const Ring long_edges{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
  // A hole that Make takes though it leaves the outer ring.
  const Ring hole_out{{3, 3}, {3, 5}, {5, 5}, {5, 3}};
  struct Case {
    Ring outer;
    std::vector<Ring> holes;
    Point2D p;
    bool on_boundary;
  };
  const Case cases[] = {
      {small, {}, {0.25, -0.0009}, true},    // 0.0009 from the edge 0.5 long
      {small, {}, {0.25, -0.0015}, false},   // cross product 0.00075, 0.0015 off
      {small, {}, {-0.0009, 0.5009}, true},  // equal to a vertex within eps
      {long_edges, {}, {10009, 0}, true},    // fraction 1.0009 of the bottom edge
      {long_edges, {}, {10011, 0}, false},
      {kSquare4, {hole_out}, {5, 4}, true},  // on the hole's edge x = 5
      {kSquare4, {hole_out}, {4.5, 4.5}, false},
      {small, {}, {30, 30}, false},
  };
  for (const auto& c : cases) {
    PrecisionGuard made(3);
    const Polygon2D polygon = Polygon2D::Make(c.outer, c.holes);
    SCOPED_TRACE(polygon.ToWkt() + " " + c.p.ToWkt());
    EXPECT_EQ(polygon.IsOnBoundary(c.p), c.on_boundary);
    EXPECT_EQ(polygon.Contains(c.p), c.on_boundary);
    // At another precision nothing Make measured serves; the two agree.
    DECIMAL_PRECISION = 4;
    EXPECT_EQ(polygon.Contains(c.p), polygon.IsOnBoundary(c.p));
  }
}

// A point at the height of a vertex, 0.0015 before it along the short edge
// that starts there (fraction -0.0026, so not on that edge), strictly inside:
// it lies on that edge's line within the tolerance (cross product 0.00045),
// where the tolerant count crosses the edge on neither side, and the exact
// count, by the cross product's sign, places it inside.
TEST(Polygon2D, ContainsAPointBeyondTheEndOfAShortEdge) {
  const Polygon2D notch = Polygon2D::Make({{0, 0}, {1, 0}, {1, 1}, {1.5, 1.3}, {0, 2}});
  EXPECT_FALSE(notch.IsOnBoundary({0.9985, 1}));
  EXPECT_TRUE(notch.Contains({0.9985, 1}));
  // Outside, on the same edge's line beyond its other end.
  EXPECT_FALSE(notch.Contains({1.5025, 1.3015}));
}

// The point tests as their rules read, edge by edge: each edge built by
// LineSegment2D::Make (so a pair of ends within the tolerance throws) and
// asked whether it holds p; outside the box that is the answer (false where
// it throws), inside it the winding numbers with heights and sides compared
// within the tolerance (the side by line_tolerance's rule) and exactly
// follow, the first deciding only within eps of an edge as a distance.
bool OnBoundaryByTheRules(const std::vector<Ring>& rings, const Point2D& p) {
  for (const Ring& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      if (LineSegment2D::Make(ring[i], ring[(i + 1) % ring.size()]).Contains(p)) return true;
    }
  }
  return false;
}

int WindingByTheRules(const Ring& ring, const Point2D& p, bool exact) {
  const double eps = DOUBLE_EPSILON;
  const auto at_or_below = [&](double y) {
    return exact ? y <= p.y() : compare(y, p.y(), eps) != 1;
  };
  const auto side = [&](const Point2D& v, const Point2D& u) {
    const double cross = (u - v).Cross(p - v);
    if (exact) return (cross > 0) - (cross < 0);
    return static_cast<int>(line_tolerance::side(cross, (u - v).Dot(u - v), eps));
  };
  const auto left = [&](const Point2D& v, const Point2D& u) { return side(v, u) == 1; };
  const auto right = [&](const Point2D& v, const Point2D& u) { return side(v, u) == -1; };
  int w = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Point2D& v = ring[i];
    const Point2D& u = ring[(i + 1) % ring.size()];
    if (at_or_below(v.y())) {
      if (!at_or_below(u.y()) && left(v, u)) ++w;
    } else if (at_or_below(u.y()) && right(v, u)) {
      --w;
    }
  }
  return w;
}

bool ContainsByTheRules(const Polygon2D& polygon, const std::vector<Ring>& rings,
                        const Point2D& p) {
  if (!BBox2D(polygon).Contains(p)) {
    try {
      return OnBoundaryByTheRules(rings, p);
    } catch (const std::runtime_error&) {
      return false;
    }
  }
  if (OnBoundaryByTheRules(rings, p)) return true;
  int tolerant = 0;
  int exact = 0;
  bool near = false;
  for (const Ring& ring : rings) {
    tolerant += WindingByTheRules(ring, p, false);
    exact += WindingByTheRules(ring, p, true);
    for (std::size_t i = 0; i < ring.size(); ++i) {
      near =
          near || DistanceToRing(p, Ring{ring[i], ring[(i + 1) % ring.size()]}) <= DOUBLE_EPSILON;
    }
  }
  return exact != 0 || (tolerant != 0 && near);
}

// The answer, or the message of the error thrown instead.
template <class Test>
std::string Outcome(Test&& test) {
  std::string outcome;
  const std::string error = error_of([&] { outcome = test() ? "true" : "false"; });
  return error == "no exception" ? outcome : error;
}

// Contains and IsOnBoundary walk every ring once, reuse what Make measured and
// pass most edges after a few tests; whatever they skip must not change an
// answer. Rings and points on a grid of 0.25, the points also nudged by about
// the tolerance, meet vertices, edges and vertex heights often. Asked at the
// precision Make ran with and at others (measured afresh, and at precision 0
// many edges have ends within the tolerance and throw).
TEST(Polygon2D, PointTestsAnswerAsTheirRulesOnRandomRings) {
  std::mt19937_64 random(23);
  std::uniform_int_distribution<int> grid(-12, 12);
  std::uniform_int_distribution<int> nudge(-4, 4);
  std::uniform_int_distribution<int> size(3, 9);
  const auto on_grid = [&] { return Point2D(grid(random) * 0.25, grid(random) * 0.25); };
  const auto random_ring = [&] {
    Ring ring;
    for (int i = size(random); i > 0; --i) ring.push_back(on_grid());
    return ring;
  };
  int polygons = 0;
  for (int trial = 0; trial < 400; ++trial) {
    PrecisionGuard made_at(3);
    Ring outer = random_ring();
    Ring hole = random_ring();
    std::optional<Polygon2D> polygon;
    try {
      if (signed_area(outer) < 0) std::reverse(outer.begin(), outer.end());
      if (signed_area(hole) > 0) std::reverse(hole.begin(), hole.end());
      polygon = trial % 2 == 0 ? Polygon2D::Make(outer) : Polygon2D::Make(outer, {hole});
    } catch (const std::runtime_error&) {
      continue;  // too few points left, or an area within the tolerance
    }
    ++polygons;
    // The rings as Make keeps them (the hole is not exposed): checked below.
    std::vector<Ring> rings{OuterOf(*polygon)};
    std::vector<Ring> holes;
    if (trial % 2 == 1) holes.push_back(point_sets::clean_ring(hole));
    ASSERT_TRUE(*polygon == Polygon2D(rings.front(), 0, holes));
    rings.insert(rings.end(), holes.begin(), holes.end());
    for (const int precision : {3, 1, 0, 6}) {
      PrecisionGuard asked_at(precision);
      for (int k = 0; k < 40; ++k) {
        Point2D p = on_grid();
        if (k % 2 == 1) p = Point2D(p.x() + nudge(random) * 0.0004, p.y() + nudge(random) * 0.0004);
        SCOPED_TRACE(polygon->ToWkt() + " " + p.ToWkt() + " at precision " +
                     std::to_string(precision));
        EXPECT_EQ(Outcome([&] { return polygon->Contains(p); }),
                  Outcome([&] { return ContainsByTheRules(*polygon, rings, p); }));
        EXPECT_EQ(Outcome([&] { return polygon->IsOnBoundary(p); }),
                  Outcome([&] { return OnBoundaryByTheRules(rings, p); }));
      }
    }
  }
  EXPECT_GT(polygons, 200);
}

// The signed area of the ring as given, every vertex counting (signed_area
// measures the points that remove_collinear leaves).
double Shoelace(const Ring& ring) {
  return wide_range::signed_area_wide_as_reduced(ring).Unscaled();
}

// Whether three consecutive vertices of the closed ring are collinear and
// turn back (a spike's tip), by the tests of the cleaning.
bool HasTip(const Ring& ring) {
  const double eps = DOUBLE_EPSILON;
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point2D& a = ring[i];
    const Point2D& m = ring[(i + 1) % n];
    const Point2D& p = ring[(i + 2) % n];
    if (!point_sets::ring_collinear(a, m, p)) continue;
    const Vector2D u = m - a;
    const Vector2D w = p - a;
    if (compare(u.Dot(w), 0.0, eps) == -1 || compare(w.Length(), u.Length(), eps) == -1) {
      return true;
    }
  }
  return false;
}

// Make measures the ring it keeps: its area is the shoelace sum of the kept
// vertices about the first, bit for bit (not that of the points the pass of
// remove_collinear inside signed_area leaves, which takes a corner with two
// short legs for collinear); no triple of the open list is collinear by the
// cleaning's test, nor is any spike's tip left. Rings of random doubles with
// straight-on middles, spikes, points near an edge's line and repeats thrown
// in, and rings on a grid, where collinear triples abound.
TEST(Polygon2D, MakeKeepsTheAreaSignedAreaGivesItsRing) {
  PrecisionGuard guard(3);
  std::mt19937_64 random(29);
  std::uniform_real_distribution<double> coordinate(-10, 10);
  std::uniform_int_distribution<int> grid(-6, 6);
  std::uniform_int_distribution<int> size(3, 10);
  std::uniform_real_distribution<double> unit(0, 1);
  int checked = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    Ring ring;
    for (int i = size(random); i > 0; --i) {
      if (trial % 2 == 0) {
        ring.emplace_back(coordinate(random), coordinate(random));
      } else {
        ring.emplace_back(grid(random) * 0.5, grid(random) * 0.5);
      }
      const double t = unit(random);
      if (ring.size() >= 2 && t < 0.3) {
        // A point on the last edge, beyond its end or back along it.
        const Point2D a = ring[ring.size() - 2];
        const Point2D b = ring.back();
        const double along = t < 0.1 ? 0.5 : (t < 0.2 ? 1.5 : -0.5);
        ring.emplace_back(a.x() + (b.x() - a.x()) * along, a.y() + (b.y() - a.y()) * along);
      } else if (t < 0.35) {
        ring.emplace_back(ring.back().x() + 0.0004, ring.back().y() - 0.0003);
      } else if (ring.size() >= 2 && t < 0.5) {
        // A spike on from the last edge's end and back along the edge, near
        // the tolerance: through a point off the spike's line by up to 0.9
        // tolerances over its length, or through a companion of the tip 1.5
        // tolerances away.
        const Point2D a = ring[ring.size() - 2];
        const Vector2D d = ring.back() - a;
        const double length = d.Length();
        const Point2D tip = a + d * 1.3;
        ring.push_back(tip);
        if (t < 0.45) {
          const double off = (unit(random) * 1.8 - 0.9) * DOUBLE_EPSILON / (0.5 * length);
          ring.push_back(a + d * 1.05 + d.Perp() * (off / length));
        } else {
          ring.push_back(tip + Vector2D(-0.0012, 0.0009));
        }
        ring.push_back(a + d * 0.8);
      }
    }
    std::optional<Polygon2D> polygon;
    std::optional<Polygon2D> holed;
    try {
      if (signed_area(ring) < 0) std::reverse(ring.begin(), ring.end());
      polygon = Polygon2D::Make(ring);
      holed = Polygon2D::Make(kSquare4, {Reversed(ring)});
    } catch (const std::runtime_error&) {
      continue;  // too few points left, or an area within the tolerance
    }
    ++checked;
    SCOPED_TRACE(Polygon2D(ring, 0).ToWkt());
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    const Ring kept = OuterOf(*polygon);
    ASSERT_FALSE(HasTip(kept));
    for (std::size_t i = 2; i < kept.size(); ++i) {
      ASSERT_FALSE(point_sets::ring_collinear(kept[i - 2], kept[i - 1], kept[i])) << i;
    }
    ASSERT_EQ(bits(polygon->Area()), bits(Shoelace(kept)));
    if (remove_collinear(kept).size() == kept.size()) {
      ASSERT_EQ(bits(polygon->Area()), bits(signed_area(kept)));
    }
    const double hole = Shoelace(point_sets::clean_ring(Reversed(ring)));
    ASSERT_EQ(bits(holed->Area()), bits(16 + hole));
  }
  EXPECT_GT(checked, 1000);
}

// A corner with two short legs makes a cross product within the tolerance
// with its neighbours, however far it lies from their line: the cleaning
// takes three vertices for collinear only where they also lie within the
// tolerance of one line. Once the vertices of a digitised edge before a
// corner had gone, the corner went too, cutting it back by up to 159
// tolerances.
TEST(Polygon2D, DigitisedRingsKeepTheirCorners) {
  PrecisionGuard guard(3);
  const struct {
    const char* what;
    Ring in;
    Ring kept;
  } cases[] = {
      {"a corner 3 and 4 tolerances from its neighbours",
       {{0, 0},
        {8.172, 0.82},
        {9.943, 0.998},
        {9.947, 0.998},
        {9.95, 0.998},
        {9.95, 1.002},
        {8.952, 10.948},
        {-0.998, 9.95}},
       {{0, 0}, {9.947, 0.998}, {9.95, 0.998}, {9.95, 1.002}, {8.952, 10.948}, {-0.998, 9.95}}},
      {"a corner after vertices near the edge's line",
       {{0, 0}, {9.75, 0.0003}, {9.76, 0}, {9.99, 0.0003}, {10, 0}, {10, 0.08}, {10, 10}, {0, 10}},
       {{0, 0}, {9.99, 0.0003}, {10, 0}, {10, 10}, {0, 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectPoints(OuterOf(Polygon2D::Make(c.in)), c.kept);
    ExpectPoints(OuterOf(Polygon2D::Make(c.in, {})), c.kept);
  }
  // The square of side 0.03: no corner goes now, and its area, 0.0009, is
  // within the tolerance.
  EXPECT_EQ(error_of([] {
              Polygon2D::Make({{0, 0}, {0.03, 0}, {0.03, 0.03}, {0, 0.03}});
            }),
            "cannot create polygon with points in anti clock-wise order");
  // A square of side 10 turned 0.1 rad, each edge digitised with 3,000
  // vertices rounded to 3 decimals (3 tolerances apart): its 4 corners stay.
  std::vector<Point2D> digitised;
  const double c = std::cos(0.1), s = std::sin(0.1);
  const Point2D corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  std::vector<Point2D> turned_corners;
  for (int e = 0; e < 4; ++e) {
    for (int j = 0; j < 3000; ++j) {
      const Point2D q = corners[e] + (corners[e + 1] - corners[e]) * (j / 3000.0);
      digitised.emplace_back(std::round((c * q.x() - s * q.y()) * 1000) / 1000,
                             std::round((s * q.x() + c * q.y()) * 1000) / 1000);
      if (j == 0) turned_corners.push_back(digitised.back());
    }
  }
  const Polygon2D square = Polygon2D::Make(digitised);
  const Ring kept = OuterOf(square);
  for (const Point2D& corner : turned_corners) {
    EXPECT_NE(std::find(kept.begin(), kept.end(), corner), kept.end()) << corner;
  }
  EXPECT_NEAR(square.Area(), Shoelace(digitised), 2 * DOUBLE_EPSILON * 40);
}

// Squares and stars of side 1 to 1,000 whose edges carry 100 to 3,000
// vertices, turned and rounded to the precision or moved across their edges
// by 0.3 to 0.9 tolerances, started at any vertex: the kept ring passes
// within 3 tolerances of every corner and of every vertex dropped, and the
// area lies within 2 tolerances times the perimeter of that of the ring as
// given.
TEST(Polygon2D, DigitisedRingsKeepTheirShape) {
  for (const int precision : {3, 6}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    std::mt19937_64 random(70 + precision);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 24; ++trial) {
      const int per_edge = trial % 4 == 0 ? 3000 : 100 + static_cast<int>(900 * unit(random));
      const double size = std::pow(10.0, 3 * unit(random));
      testing::Digitised d = testing::DigitisedShape(random, trial % 2 == 1, size, per_edge,
                                                     trial % 3 == 0 ? -1 : precision, eps);
      std::rotate(d.ring.begin(), d.ring.begin() + static_cast<long>(unit(random) * d.ring.size()),
                  d.ring.end());
      SCOPED_TRACE(trial);
      const Polygon2D p = Polygon2D::Make(d.ring);
      const Ring kept = OuterOf(p);
      for (const Point2D& corner : d.corners) {
        ASSERT_LE(testing::DistanceToRing(corner, kept), 3 * eps) << corner;
      }
      double perimeter = 0;
      for (std::size_t i = 0; i < d.ring.size(); i += 7) {
        ASSERT_LE(testing::DistanceToRing(d.ring[i], kept), 3 * eps) << d.ring[i];
      }
      for (std::size_t i = 0; i < d.ring.size(); ++i) {
        perimeter += (d.ring[(i + 1) % d.ring.size()] - d.ring[i]).Length();
      }
      EXPECT_NEAR(p.Area(), Shoelace(d.ring), 2 * eps * perimeter);
    }
  }
}

// Across the join a vertex where the ring goes straight on goes where its
// going leaves a tip, and the tip with it: from every start vertex the ring
// keeps no tip, and answers alike. Started at (100 0), the first ring kept 6
// vertices and crossed itself, and contained (100.3 0) on its spike.
TEST(Polygon2D, WhereARingStartsDecidesNothing) {
  PrecisionGuard guard(3);
  const struct {
    const char* what;
    Ring in;
    double area;
    Point2D on_spike;
  } cases[] = {
      {"a vertex near the spike's line ends the ring",
       {{0, 0}, {100.5, 0}, {100.4, 0.0005}, {100, 0}, {100, 100}, {0, 100}},
       10000,
       {100.3, 0}},
      {"the tip's companion ends the ring",
       {{0, 0}, {10, 0}, {9.9985, 0.0002}, {6, 0}, {6, 3}, {0, 3}},
       18,
       {8, 0}},
      {"a copy of the tip within the tolerance",
       {{0, 0}, {10, 0}, {9.9994, 0.0006}, {6, 0}, {6, 3}, {0, 3}},
       18,
       {8, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Ring& ring : testing::EveryStart(c.in)) {
      SCOPED_TRACE(Polygon2D(ring, 0).ToWkt());
      const Polygon2D p = Polygon2D::Make(ring);
      EXPECT_FALSE(HasTip(OuterOf(p)));
      EXPECT_NEAR(p.Area(), c.area, AreaBound({c.in}));
      EXPECT_TRUE(p.IsSimple());
      EXPECT_FALSE(p.Contains(c.on_spike) || p.IsOnBoundary(c.on_spike));
      const Polygon2D holed =
          Polygon2D::Make({{-50, -50}, {150, -50}, {150, 150}, {-50, 150}}, {Reversed(ring)});
      EXPECT_NEAR(holed.Area(), 40000 - c.area, AreaBound({c.in}) + 1e-9);
    }
  }
}

// A polygon that Make accepted has a hull, of its own vertices and of
// positive area, although Make of that hull refuses it: the triangle run
// round twice has twice its area, 0.0015, and the hull the triangle's,
// 0.00075, within the tolerance.
TEST(Polygon2D, ConvexHullOfWhatMakeAccepted) {
  PrecisionGuard guard(3);
  Polygon2D twice = Polygon2D::Make({{0, 0}, {1, 0}, {0, 0.0015}, {0, 0}, {1, 0}, {0, 0.0015}});
  EXPECT_DOUBLE_EQ(twice.Area(), 0.0015);
  const Polygon2D hull = twice.ConvexHull();
  ExpectPoints(OuterOf(hull), {{0, 0}, {1, 0}, {0, 0.0015}});
  EXPECT_DOUBLE_EQ(hull.Area(), 0.00075);
  // Built unchecked, the same ring meets Make's refusal.
  Polygon2D unchecked(OuterOf(twice), 0);
  EXPECT_EQ(error_of([&] { unchecked.ConvexHull(); }),
            "cannot create polygon with points in anti clock-wise order");
}

TEST(Polygon2D, IsSimple) {
  EXPECT_TRUE(kSquare.IsSimple());
  EXPECT_TRUE(kHoled.IsSimple());
  // Signed area 11, but the edge (0, 2) -> (5, 2) crosses the side x = 4.
  const Polygon2D crossed = Polygon2D::Make({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 2}, {5, 2}});
  EXPECT_FALSE(crossed.IsSimple());
  // Rings are never tested against each other.
  const Polygon2D poking = Polygon2D::Make(kSquare4, {{{3, 1}, {3, 3}, {5, 3}, {5, 1}}});
  EXPECT_TRUE(poking.IsSimple());
  const Polygon2D bad_hole = Polygon2D(kSquare4, 16, {{{1, 1}, {3, 3}, {3, 1}, {1, 3}}});
  EXPECT_FALSE(bad_hole.IsSimple());
  // Two long edges, nearly parallel, that cross near x = 9.
  PrecisionGuard six(6);
  const Polygon2D thin = Polygon2D::Make({{0, 0}, {100, 0.01}, {100, 0.02}, {0, -0.001}, {-1, 5}});
  ASSERT_EQ(thin.Size(), 5u);
  EXPECT_FALSE(thin.IsSimple());
  const Polygon2D sliver = Polygon2D::Make({{0, 0}, {100, 0.01}, {100, 0.03}, {0, 0.001}});
  EXPECT_TRUE(sliver.IsSimple());
  // At precision 3 the two long edges lie within the tolerance of each other
  // along most of their run, so the sweep must not settle their order by a tie:
  // they cross at (50, 0.0005), 30 units from any vertex.
  PrecisionGuard three(3);
  const Polygon2D flat = Polygon2D::Make({{20, 0.0005}, {90, 0.0005}, {0, 0.003}, {80, -0.001}});
  ASSERT_EQ(flat.Size(), 4u);
  EXPECT_FALSE(flat.IsSimple());
}

TEST(Polygon2D, ConvexHullOfTheOuterRing) {
  Polygon2D l_shape = Polygon2D::Make({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
                                      {{{0.2, 0.2}, {0.2, 0.4}, {0.4, 0.4}, {0.4, 0.2}}});
  const Polygon2D hull = l_shape.ConvexHull();
  ExpectPoints(OuterOf(hull), {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 2}});
  EXPECT_EQ(hull.ToWkt(), "POLYGON ((0 0, 2 0, 2 1, 1 2, 0 2, 0 0))");
  Polygon2D empty({}, 0);
  EXPECT_NE(error_of([&] { empty.ConvexHull(); }), "no exception");
}

// Made at precision 9, hulled at precision 3: the corner (1, 1) stays although
// the last vertex in x lies within the tolerance of the bottom edge.
TEST(Polygon2D, ConvexHullKeepsCornersBeyondTheTolerance) {
  Polygon2D square = [] {
    PrecisionGuard nine(9);
    return Polygon2D::Make({{0, 0}, {1, 0}, {1.000001, 1e-5}, {1, 1}, {0, 1}});
  }();
  PrecisionGuard three(3);
  EXPECT_EQ(square.ConvexHull().ToWkt(), "POLYGON ((0 0, 1 0, 1 1, 0 1, 0 0))");
}

TEST(Polygon2D, IndexEqualityAndCopies) {
  ExpectPoint(kSquare[3], 0, 4);
  EXPECT_EQ(error_of([] { kSquare[-1]; }), "Index out of range");
  EXPECT_EQ(error_of([] { kSquare[4]; }), "Index out of range");
  Polygon2D square = kSquare;
  EXPECT_EQ(square.ToPoints().size(), 4u);
  // Another starting vertex is another polygon; the perimeter is not compared.
  EXPECT_FALSE(kSquare == Polygon2D::Make({{4, 0}, {4, 4}, {0, 4}, {0, 0}}));
  EXPECT_TRUE(kSquare == Polygon2D(kSquare4, 99));
  EXPECT_TRUE(kSquare == Polygon2D({{0.0004, 0}, {4, 0}, {4, 4}, {0, 4}}, 16));
  EXPECT_FALSE(kSquare == kHoled);
  EXPECT_FALSE(kHoled == Polygon2D(kSquare4, 16, {{{1, 1}, {1, 3}, {3, 3}}}));
  EXPECT_FALSE(kHoled == Polygon2D(kSquare4, 16, {{{1, 1}, {1, 3}, {3, 3}, {3, 1.1}}}));
  EXPECT_TRUE(
      kHoled.AlmostEquals(Polygon2D(kSquare4, 16, {{{1, 1}, {1, 3}, {3, 3}, {3, 1.1}}}), 0.2));
  Polygon2D copy = kSquare;
  copy = kHoled;
  EXPECT_TRUE(copy == kHoled);
  const SegmentRange2D edges = kSquare.ToSegments();
  EXPECT_TRUE(edges.closed);
  EXPECT_EQ(edges.size(), 4u);
  EXPECT_TRUE(edges[3] == S(0, 4, 0, 0));
}

TEST(Polygon2D, NotProvided) {
  EXPECT_EQ(error_of([] { kSquare.DistanceTo({0, 0}); }), "not implemented");
  EXPECT_EQ(error_of([] { kSquare.Intersects(L(0, 0, 1, 1)); }), "not implemented");
  EXPECT_EQ(error_of([] { kSquare.Intersects(R(0, 0, 1, 1)); }), "not implemented");
  EXPECT_EQ(error_of([] { kSquare.Intersects(S(0, 0, 1, 1)); }), "not implemented");
  EXPECT_EQ(error_of([] { kSquare.Intersection(L(0, 0, 1, 1)); }), "not implemented");
  EXPECT_EQ(error_of([] { kSquare.Intersection(R(0, 0, 1, 1)); }), "not implemented");
  EXPECT_EQ(error_of([] { kSquare.Intersection(S(0, 0, 1, 1)); }), "not implemented");
}

TEST(Polygon2D, UncheckedEmptyRings) {
  const Polygon2D empty({}, 0);
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(empty.ToWkt(), "POLYGON EMPTY");
  EXPECT_EQ(error_of([&] { empty.Contains({0, 0}); }), "cannot make bounding box of empty polygon");
  EXPECT_FALSE(empty.IsOnBoundary({0, 0}));
  EXPECT_NE(error_of([&] { empty.Area(); }), "no exception");
  EXPECT_NE(error_of([&] { empty.IsSimple(); }), "no exception");
  // A hole without vertices is written without reading a vertex it lacks.
  const Polygon2D no_hole_vertices(kSquare4, 16, {{}});
  EXPECT_EQ(no_hole_vertices.ToWkt(), "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), ())");
  EXPECT_TRUE(no_hole_vertices.Contains({2, 2}));
}

TEST(Polygon2D, EventQueueOfTheOuterRing) {
  EventQueue2D from_polygon(kHoled);
  EventQueue2D from_view(kHoled.ToSegments());
  int events = 0;
  while (!from_view.Empty()) {
    const auto a = from_polygon.Pop();
    const auto b = from_view.Pop();
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(*a == *b);
    ++events;
  }
  EXPECT_TRUE(from_polygon.Empty());
  EXPECT_EQ(events, 8);
}

// FromWkt of `text` throws "failed to parse WKT" after one ERROR line that
// holds `logged`, the caught error's message.
void ExpectPolygonRejected(const std::string& text, const std::string& logged) {
  SCOPED_TRACE(text);
  std::string error;
  const std::string log =
      captured_stderr([&] { error = error_of([&] { Polygon2D::FromWkt(text); }); });
  EXPECT_EQ(error, "failed to parse WKT");
  EXPECT_EQ(log_lines(log, 'E'), 1);
  EXPECT_NE(log.find("polygon2d.cpp"), std::string::npos);
  EXPECT_NE(log.find("] " + logged), std::string::npos) << log;
}

TEST(Polygon2DWkt, ReadsAndWrites) {
  EXPECT_EQ(kSquare.ToWkt(), "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))");
  EXPECT_EQ(kHoled.ToWkt(), "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 1 3, 3 3, 3 1, 1 1))");
  EXPECT_TRUE(Polygon2D::FromWkt(kSquare.ToWkt()) == kSquare);
  EXPECT_EQ(Polygon2D::FromWkt(kSquare.ToWkt()).Size(), 4u);
  EXPECT_TRUE(Polygon2D::FromWkt(kHoled.ToWkt()) == kHoled);
  EXPECT_TRUE(Polygon2D::FromWkt("polygon((0 0,4 0,4 4,0 4))") == kSquare);
  EXPECT_TRUE(Polygon2D::FromWkt("  Polygon ( (0 0, 4 0, 4 4, 0 4) ; (1 1, 1 3, 3 3, 3 1) ) ") ==
              kHoled);
  // Read from text and made from a list alike: cleaned the same way.
  EXPECT_TRUE(Polygon2D::FromWkt("POLYGON ((0 0, 2 0, 4 0, 4 4, 4 4, 0 4, 0 0))") ==
              Polygon2D::Make({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}}, {}));
  {
    PrecisionGuard one(1);
    EXPECT_EQ(Polygon2D::FromWkt("POLYGON ((0 0, 4.04 0, 4 4, 0 4))").ToWkt(),
              "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))");
  }

  ExpectPolygonRejected("POLYGON ((0 0, 4 0, 4 4, 0 4)", "brakets (ring close)");
  ExpectPolygonRejected("POLYGON ()", "no rings");
  ExpectPolygonRejected("POLYGON (  )", "no rings");
  ExpectPolygonRejected("LINESTRING ((0 0, 1 0, 1 1))", "geometry name");
  ExpectPolygonRejected("POLYGON ((0 0 0, 1 0 0, 1 1 0))", "numbers");
  ExpectPolygonRejected("POLYGON ((0 0, 1 0, , 1 1))", "numbers");
  ExpectPolygonRejected("POLYGON ((0 0, 1 0", "brakets (outer close)");
  ExpectPolygonRejected("POLYGON EMPTY", "brakets");
  ExpectPolygonRejected("", "brakets");
  ExpectPolygonRejected("POLYGON ((0 0, 0 4, 4 4, 4 0))",
                        "cannot create polygon with points in anti clock-wise order");
  ExpectPolygonRejected("POLYGON ((0 0, 4 0, 4 4, 0 4), (1 1, 3 1, 3 3, 1 3))",
                        "cannot create polygon holes in anti-clock-wise order");
  ExpectPolygonRejected("POLYGON ((x 0, 4 0, 4 4))", "stod");
  std::ostringstream out;
  out << kHoled;
  EXPECT_EQ(out.str(), kHoled.ToWkt());
}

using Polygon2DFile = TempDir;

TEST_F(Polygon2DFile, RoundTripAndFailures) {
  kHoled.ToFile(path("p.wkt"));
  EXPECT_EQ(file_content(path("p.wkt")), kHoled.ToWkt());
  EXPECT_TRUE(Polygon2D::FromFile(path("p.wkt")) == kHoled);
  std::ofstream(path("bad.wkt")) << "POLYGON ()";
  const std::string log = captured_stderr([&] {
    EXPECT_EQ(error_of([&] { Polygon2D::FromFile(path("bad.wkt")); }), "failed to parse WKT");
  });
  EXPECT_EQ(log_lines(log, 'E'), 2);
  EXPECT_NE(log.find("no rings"), std::string::npos);
  ExpectBadPath(kHoled, path("missing/p.wkt"));
}

}  // namespace
}  // namespace kelvra
