// The point tests of polygons that Make measured answer through an index of
// their edges once asked a few times: bit for bit what the walk over every
// edge answers, errors included, near the boundary too; at another
// precision, for the unchecked constructors and for coordinates beyond the
// index's range they walk. Copies share a built index; threads may ask one
// polygon at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "digitised_rings_test_support.h"
#include "edge_index.h"
#include "kelvra/constants.h"
#include "kelvra/polygon2d.h"
#include "kelvra/polygon3d.h"
#include "test_support.h"

namespace kelvra {
namespace {

using namespace testing;

using Ring = std::vector<Point2D>;
using Ring3 = std::vector<Point3D>;

// The answer, or the message of the error thrown instead.
template <class Test>
std::string Outcome(Test&& test) {
  std::string outcome;
  const std::string error = error_of([&] { outcome = test() ? "1" : "0"; });
  return error == "no exception" ? outcome : error;
}

// Asked often enough that the point tests build the index and use it.
template <class Polygon, class P>
void Prime(const Polygon& polygon, const P& p) {
  for (std::uint32_t i = 0; i <= edge_index::kWalksFirst; ++i) polygon.IsOnBoundary(p);
}

// The answers by the walk alone, for as long as it lives.
struct WalkOnly {
  WalkOnly() { edge_index::walk_only = true; }
  ~WalkOnly() { edge_index::walk_only = false; }
};

template <class Polygon, class P>
std::vector<std::string> Answers(const Polygon& polygon, const std::vector<P>& points) {
  std::vector<std::string> out;
  for (const P& p : points) {
    out.push_back(Outcome([&] { return polygon.Contains(p); }) +
                  Outcome([&] { return polygon.IsOnBoundary(p); }));
  }
  return out;
}

// The polygon primed, then its answers by the walk alone.
template <class Polygon, class P>
std::vector<std::string> WalkedAnswers(const Polygon& polygon, const std::vector<P>& points) {
  Prime(polygon, points.front());
  const WalkOnly walk;
  return Answers(polygon, points);
}

// The rings a 2D polygon holds, read from its text at a precision at which
// the text holds the doubles as they are.
std::vector<Ring> KeptRings(const Polygon2D& polygon) {
  const int was = DECIMAL_PRECISION;
  DECIMAL_PRECISION = 25;
  const std::string text = polygon.ToWkt();
  DECIMAL_PRECISION = was;
  std::vector<Ring> rings;
  for (std::size_t open = text.find('(', 9); open != std::string::npos;
       open = text.find('(', open + 1)) {
    const std::size_t close = text.find(')', open);
    std::istringstream group(text.substr(open + 1, close - open - 1));
    Ring ring;
    std::string pair;
    while (std::getline(group, pair, ',')) {
      char* end = nullptr;
      const double x = std::strtod(pair.c_str(), &end);
      ring.emplace_back(x, std::strtod(end, nullptr));
    }
    ring.pop_back();  // the first vertex again
    rings.push_back(ring);
  }
  return rings;
}

// Points where the tests' tolerances bite: on and beside each edge within a
// few tolerances, at the end of the slack along it, at and about each vertex
// on each axis, level with it, and in the box and far away.
std::vector<Point2D> Probes(std::mt19937_64& random, const std::vector<Ring>& rings, double eps) {
  std::uniform_real_distribution<double> unit(0, 1);
  const auto sign = [&] { return unit(random) < 0.5 ? -1.0 : 1.0; };
  std::vector<Point2D> out;
  double lo_x = 1e300, hi_x = -1e300, lo_y = 1e300, hi_y = -1e300;
  for (const Ring& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const Point2D& a = ring[i];
      const Point2D& b = ring[(i + 1) % ring.size()];
      lo_x = std::min(lo_x, a.x());
      hi_x = std::max(hi_x, a.x());
      lo_y = std::min(lo_y, a.y());
      hi_y = std::max(hi_y, a.y());
      const Vector2D d = b - a;
      const double length = d.Length();
      const Vector2D across = Vector2D(-d.y(), d.x()) / length;
      out.push_back(a + d * unit(random));
      out.push_back(a + d * unit(random) + across * (sign() * eps * 3 * unit(random)));
      for (const double beyond : {1.0, 0.999, 1.001}) {
        out.push_back(b + d * (eps * beyond));
        out.push_back(b + d * (eps * beyond) + across * (sign() * eps * 0.999));
        out.push_back(a - d * (eps * beyond) + across * (sign() * eps * unit(random)));
      }
      out.push_back(a + d * unit(random) + across * (sign() * eps * 0.999));
      out.push_back(a);
      out.push_back({a.x() + sign() * eps, a.y() + sign() * eps});
      out.push_back({a.x() + sign() * eps * 1.001, a.y() + sign() * eps * 0.999});
      out.push_back({a.x() + sign() * eps * 0.5, a.y() + sign() * eps * 0.999});
      out.push_back(
          {a.x() + sign() * 10 * eps * unit(random), a.y() + sign() * eps * unit(random)});
      out.push_back({a.x() + sign() * length * unit(random), a.y()});
    }
  }
  for (int k = 0; k < 40; ++k) {
    out.push_back({lo_x + (hi_x - lo_x) * unit(random), lo_y + (hi_y - lo_y) * unit(random)});
  }
  out.push_back({lo_x - 1e3, lo_y});
  out.push_back({hi_x, hi_y + 1e3});
  return out;
}

Ring Star(std::mt19937_64& random, int n, double radius, const Point2D& centre, double spread) {
  std::uniform_real_distribution<double> unit(0, 1);
  Ring ring;
  for (int i = 0; i < n; ++i) {
    const double angle = 2 * std::numbers::pi * (i + 0.4 * (unit(random) - 0.5)) / n;
    const double r = radius * (1 - spread * unit(random));
    ring.emplace_back(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
  }
  return ring;
}

Ring Reversed(Ring ring) {
  std::reverse(ring.begin(), ring.end());
  return ring;
}

// A rectangle with long edges and a pixel staircase of steps 10 tolerances
// high, with a hole each: edges along the axes, where the slack along an
// edge and the tolerance beside it reach farthest in height for the edge's
// |dx| + |dy|.
std::vector<std::pair<Ring, std::vector<Ring>>> AxisRings(double eps) {
  const Ring rectangle{{0, 0}, {1000, 0}, {1000, 3000}, {0, 3000}};
  const Ring window{{400, 1000}, {400, 2000}, {600, 2000}, {600, 1000}};
  Ring stairs;
  const double step = std::max(10 * eps, 0.001);
  for (int i = 0; i < 30; ++i) {
    stairs.emplace_back(i * step, i * step);
    stairs.emplace_back((i + 1) * step, i * step);
  }
  stairs.emplace_back(30 * step, 30 * step);
  stairs.emplace_back(0, 30 * step);
  const Ring notch{
      {2 * step, 20 * step}, {2 * step, 25 * step}, {5 * step, 25 * step}, {5 * step, 20 * step}};
  return {{rectangle, {window}}, {stairs, {notch}}};
}

// Random stars and digitised shapes, with holes, at precisions 2, 3 and 6:
// Make's polygon answers through its index as the walk answers for it, and
// as the unchecked constructor's polygon of the same rings does.
TEST(EdgeIndex, AnswersAsTheWalkIn2D) {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> unit(0, 1);
  int compared = 0;
  for (const int precision : {2, 3, 6}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    for (int trial = 0; trial < 14; ++trial) {
      const double radius = std::pow(10.0, 3 * unit(random)) * std::max(1.0, 1e4 * eps);
      const Point2D centre(trial % 3 == 0 ? 5e5 : 0, trial % 3 == 0 ? 5e6 : 0);
      Ring outer;
      std::vector<Ring> holes;
      if (trial % 2 == 0) {
        outer = Star(random, 40 + static_cast<int>(400 * unit(random)), radius, centre, 0.5);
        holes = {Reversed(Star(random, 40, 0.2 * radius, centre, 0.2))};
      } else {
        const Digitised d = DigitisedShape(random, trial % 4 == 1, radius, 60,
                                           trial % 3 == 1 ? precision : -1, eps);
        outer = d.ring;
        double cx = 0, cy = 0;
        for (const Point2D& p : d.corners) {
          cx += p.x() / static_cast<double>(d.corners.size());
          cy += p.y() / static_cast<double>(d.corners.size());
        }
        Ring hole;
        for (const Point2D& p : d.ring)
          hole.emplace_back(cx + 0.2 * (p.x() - cx), cy + 0.2 * (p.y() - cy));
        holes = {Reversed(hole)};
      }
      if (trial >= 12) {
        std::tie(outer, holes) = AxisRings(eps)[static_cast<std::size_t>(trial - 12)];
      }
      const Polygon2D polygon = Polygon2D::Make(outer, holes);
      const std::vector<Ring> kept = KeptRings(polygon);
      const Polygon2D unchecked(kept.front(), 0.0, {kept.begin() + 1, kept.end()});
      const std::vector<Point2D> points = Probes(random, kept, eps);
      const std::vector<std::string> walked = WalkedAnswers(polygon, points);
      SCOPED_TRACE(polygon.ToWkt().substr(0, 80) + " at precision " + std::to_string(precision));
      EXPECT_EQ(Answers(polygon, points), walked);
      EXPECT_EQ(Answers(unchecked, points), walked);
      compared += static_cast<int>(points.size());
    }
  }
  EXPECT_GT(compared, 50000);
}

// The same rings in a world plane and in tilted planes: the flattened rings'
// index answers as their walk.
TEST(EdgeIndex, AnswersAsTheWalkIn3D) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  std::normal_distribution<double> gauss(0, 1);
  for (const int precision : {2, 3, 6}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    for (int trial = 0; trial < 8; ++trial) {
      Vector3D n(0, 0, 1);
      if (trial % 2 == 1) n = Vector3D(gauss(random), gauss(random), gauss(random)).Normalize();
      // Counter-clockwise seen from the positive end of the dominant axis.
      const double top = std::fabs(n.x()) > std::fabs(n.y()) ? n.x() : n.y();
      if ((std::fabs(n.z()) >= std::fabs(top) ? n.z() : top) < 0) n = -n;
      const Vector3D a = n.Perp().Normalize();
      const Vector3D b = n.Cross(a);
      const Point3D origin(100 * gauss(random), 100 * gauss(random), 100 * gauss(random));
      const auto lift = [&](const Ring& ring) {
        Ring3 out;
        for (const Point2D& p : ring) out.push_back(origin + a * p.x() + b * p.y());
        return out;
      };
      const double radius = std::pow(10.0, 2 * unit(random)) * std::max(1.0, 1e4 * eps);
      Ring outer = trial < 4 ? Star(random, 200, radius, {0, 0}, 0.5)
                             : DigitisedShape(random, false, radius, 60, -1, eps).ring;
      const Ring hole = Reversed(Star(random, 30, 0.2 * radius, {0, 0}, 0.2));
      const Polygon3D polygon = Polygon3D::Make(lift(outer), {lift(hole)});
      std::vector<Point3D> points;
      for (const Point2D& p : Probes(random, {outer, hole}, eps)) {
        points.push_back(origin + a * p.x() + b * p.y());
        points.push_back(origin + a * p.x() + b * p.y() + n * (eps * (unit(random) - 0.5) * 4));
      }
      const std::vector<std::string> walked = WalkedAnswers(polygon, points);
      SCOPED_TRACE(polygon.ToWkt().substr(0, 80) + " at precision " + std::to_string(precision));
      EXPECT_EQ(Answers(polygon, points), walked);
    }
  }
}

// Points of NaN, infinite and huge coordinates, and rings reaching 2^500,
// beyond which the index takes nothing: the walk answers.
TEST(EdgeIndex, AnswersAsTheWalkBeyondItsRange) {
  PrecisionGuard guard(3);
  std::mt19937_64 random(3);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Ring star = Star(random, 100, 10, {0, 0}, 0.5);
  Ring huge;
  for (const Point2D& p : star) huge.emplace_back(p.x() * 0x1p600, p.y() * 0x1p600);
  for (const Ring& ring : {star, huge}) {
    const Polygon2D polygon = Polygon2D::Make(ring);
    const double scale = ring == star ? 1.0 : 0x1p600;
    std::vector<Point2D> points{{nan, 0},       {0, nan},     {inf, 0},     {0, -inf},
                                {1e300, 1e300}, {0x1p510, 0}, {0, 0x1p520}, {-0x1p501, 3}};
    for (const Point2D& p : Probes(random, {star}, 1e-3)) {
      points.emplace_back(p.x() * scale, p.y() * scale);
    }
    const std::vector<std::string> walked = WalkedAnswers(polygon, points);
    EXPECT_EQ(Answers(polygon, points), walked);
  }
}

// A copy of a polygon with a built index shares it; a copy made before
// builds its own; at another precision the polygon walks; a moved-from
// polygon has no vertices, and a self-assigned one keeps its answers.
TEST(EdgeIndex, CopiesMovesAndPrecisions) {
  PrecisionGuard guard(3);
  std::mt19937_64 random(11);
  const Ring ring = Star(random, 500, 50, {0, 0}, 0.5);
  const std::vector<Point2D> points = Probes(random, {ring}, 1e-3);
  std::vector<std::string> walked, walked_at_4;
  Polygon2D polygon = Polygon2D::Make(ring);
  const Polygon2D early = polygon;
  {
    const WalkOnly walk;
    walked = Answers(polygon, points);
    DECIMAL_PRECISION = 4;
    walked_at_4 = Answers(polygon, points);
    DECIMAL_PRECISION = 3;
  }
  Prime(polygon, points.front());
  const Polygon2D late = polygon;
  EXPECT_EQ(Answers(polygon, points), walked);
  EXPECT_EQ(Answers(late, points), walked);
  EXPECT_EQ(Answers(early, points), walked);
  DECIMAL_PRECISION = 4;
  EXPECT_EQ(Answers(polygon, points), walked_at_4);
  DECIMAL_PRECISION = 3;
  Polygon2D assigned = Polygon2D::Make({{0, 0}, {1, 0}, {0, 1}});
  assigned = polygon;
  assigned = *&assigned;
  EXPECT_EQ(Answers(assigned, points), walked);
  Polygon2D moved = std::move(assigned);
  EXPECT_EQ(Answers(moved, points), walked);
  EXPECT_EQ(assigned.Size(), 0u);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(Outcome([&] {
              return assigned.Contains({0, 0});
            }),
            "cannot make bounding box of empty polygon");
  EXPECT_FALSE(assigned.IsOnBoundary({0, 0}));
}

// Threads asking one polygon, 2D and 3D, from its first query on, and
// copies of it made meanwhile: each answers as the walk.
TEST(EdgeIndex, ThreadsAskOnePolygon) {
  PrecisionGuard guard(3);
  std::mt19937_64 random(5);
  const Ring ring = Star(random, 20000, 500, {0, 0}, 0.3);
  std::vector<Point2D> points = Probes(random, {ring}, 1e-3);
  std::shuffle(points.begin(), points.end(), random);
  points.erase(points.begin() + 2000, points.end());
  const Polygon2D flat = Polygon2D::Make(ring);
  Ring3 lifted;
  for (const Point2D& p : ring) lifted.emplace_back(p.x(), 0.5 * p.y(), -0.8 * p.y());
  std::vector<Point3D> points3;
  for (const Point2D& p : points) points3.emplace_back(p.x(), 0.5 * p.y(), -0.8 * p.y());
  const Polygon3D tilted = Polygon3D::Make(lifted);
  std::vector<std::string> walked, walked3;
  {
    const WalkOnly walk;
    walked = Answers(flat, points);
    walked3 = Answers(tilted, points3);
  }
  constexpr int kThreads = 8;
  std::vector<std::vector<std::string>> got(kThreads), got3(kThreads);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      DECIMAL_PRECISION = 3;
      ++ready;
      while (ready < kThreads) {
      }
      // A copy made while others may be building shares what they build.
      const Polygon2D copy = flat;
      got[t] = Answers(t % 2 ? copy : flat, points);
      got3[t] = Answers(tilted, points3);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(got[t], walked) << t;
    EXPECT_EQ(got3[t], walked3) << t;
  }
}

// Every point that an edge holds (LineSegment2D::Contains), that lies within
// eps of it or that its heights reach within eps (where the counts take it)
// lies in the edge's band: at the end of the slack along it, beside it, at
// its ends' tolerance, on edges of every direction and of lengths from 1e-4
// to 1e4, near the origin and at map coordinates.
TEST(EdgeIndex, BandsHoldEveryPointAnEdgeCanMatterTo) {
  std::mt19937_64 random(13);
  std::uniform_real_distribution<double> unit(0, 1);
  int mattered = 0;
  for (const int precision : {1, 2, 3, 6, 9}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    for (int trial = 0; trial < 2000; ++trial) {
      const double length = std::pow(10.0, 8 * unit(random) - 4);
      const int kind = trial % 4;
      const double angle = kind == 0   ? 0.0
                           : kind == 1 ? std::numbers::pi / 2
                           : kind == 2 ? std::numbers::pi / 4
                                       : 2 * std::numbers::pi * unit(random);
      const Point2D v = trial % 3 == 0 ? Point2D(5e5 * unit(random), 5e6 * unit(random))
                                       : Point2D(unit(random), unit(random));
      const Point2D u(v.x() + length * std::cos(angle), v.y() + length * std::sin(angle));
      if (v.AlmostEquals(u, eps)) continue;
      const EdgeIndex::Band band = EdgeIndex::BandOf(v, u, eps);
      const Vector2D d = u - v;
      const Vector2D across = Vector2D(-d.y(), d.x()) / d.Length();
      const double near = 1 - 1e-9;
      std::vector<Point2D> points;
      for (const double side : {-1.0, 1.0}) {
        points.push_back(u + d * (eps * near) + across * (side * eps * near));
        points.push_back(v - d * (eps * near) + across * (side * eps * near));
        points.push_back(u + d * (eps * near));
        points.push_back({u.x() + side * eps * near, u.y() + side * eps * near});
        points.push_back({v.x() - side * eps * near, v.y() + side * eps * near});
        points.push_back(v + d * unit(random) + across * (side * eps * near));
        const double turn = 2 * std::numbers::pi * unit(random);
        points.push_back(u + Vector2D(std::cos(turn), std::sin(turn)) * (eps * near));
      }
      for (const Point2D& p : points) {
        const bool held = LineSegment2D::Make(v, u).Contains(p);
        const bool within = DistanceToRing(p, Ring{v, u}) <= eps;
        const double low = std::min(v.y(), u.y());
        const double high = std::max(v.y(), u.y());
        const bool reached = !(p.y() - low < -eps || p.y() - high > eps);
        if (!held && !within && !reached) continue;
        ++mattered;
        EXPECT_TRUE(band.low <= p.y() && p.y() <= band.high)
            << v.ToWkt() << " " << u.ToWkt() << " " << p.ToWkt() << " at " << precision;
      }
    }
  }
  EXPECT_GT(mattered, 50000);
}

// A coastline of 200,000 vertices: its index holds a few words per edge,
// and its buckets list each edge no more than a few times.
TEST(EdgeIndex, HoldsAFewWordsPerEdge) {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> unit(0, 1);
  constexpr int kVertices = 200000;
  std::vector<double> radius(kVertices, 1000.0);
  for (int scale = kVertices / 4; scale >= 1; scale /= 2) {
    const double bump = 400.0 * scale / kVertices;
    double shift = 0;
    for (int i = 0; i < kVertices; ++i) {
      if (i % scale == 0) shift = bump * (unit(random) - 0.5);
      radius[static_cast<std::size_t>(i)] += shift;
    }
  }
  Ring coast;
  for (int i = 0; i < kVertices; ++i) {
    const double angle = 2 * std::numbers::pi * i / kVertices;
    coast.emplace_back(radius[static_cast<std::size_t>(i)] * std::cos(angle),
                       radius[static_cast<std::size_t>(i)] * std::sin(angle));
  }
  const auto index = EdgeIndex::Build(coast, {}, 1e-3);
  ASSERT_TRUE(index);
  EXPECT_LE(index->Bytes(), 6 * sizeof(double) * kVertices);
}

}  // namespace
}  // namespace kelvra
