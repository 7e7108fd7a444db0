// The connecting segments that Distance returns between 3D lines, rays and
// segments, for all nine pairings: the shortest connection, from this object
// to the other. The per-type tests keep the cases of each member; here are
// the cases where a closest approach of the supporting lines outside an
// object must be projected again, and a seeded comparison of every pairing
// with a minimum computed independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/ray3d.h"
#include "linear3d_test_support.h"

namespace kelvra {
namespace {

using testing::ExpectConnection;
using testing::PrecisionGuard;

using Linear3D = std::variant<Line3D, Ray3D, LineSegment3D>;

Linear3D line(const Point3D& a, const Point3D& b) { return Line3D::Make(a, b); }
Linear3D ray(const Point3D& origin, const Vector3D& v) { return Ray3D::Make(origin, v); }
Linear3D seg(const Point3D& a, const Point3D& b) { return LineSegment3D::Make(a, b); }

std::optional<LineSegment3D> connection(const Linear3D& a, const Linear3D& b) {
  return std::visit([](const auto& x, const auto& y) { return x.Distance(y); }, a, b);
}
double connection_length(const Linear3D& a, const Linear3D& b) {
  return std::visit([](const auto& x, const auto& y) { return x.DistanceTo(y); }, a, b);
}
std::string wkt(const Linear3D& a) {
  return std::visit([](const auto& x) { return x.ToWkt(); }, a);
}

TEST(Connection3D, ClampedEndsAreProjectedOntoTheOtherObject) {
  PrecisionGuard guard(3);
  struct Case {
    const char* why;
    Linear3D a;
    Linear3D b;
    std::optional<Point3D> from;  // empty: the objects touch
    std::optional<Point3D> to;
  };
  const Case cases[] = {
      // The lines' closest approach lies behind the origin; the line's point
      // nearest to the origin is (-1, 1, 1), not (-2, 0, 1).
      {"ray to line", ray({0, 0, 0}, {1, 0, 0}), line({-2, 0, 1}, {-1, 1, 1}), Point3D(0, 0, 0),
       Point3D(-1, 1, 1)},
      {"line to ray", line({-2, 0, 1}, {-1, 1, 1}), ray({0, 0, 0}, {1, 0, 0}), Point3D(-1, 1, 1),
       Point3D(0, 0, 0)},
      // Clamped to (1, 0, 0), whose nearest point of the other is its end.
      {"segment to segment", seg({0, 0, 0}, {1, 0, 0}), seg({2, -1, 1}, {4, 1, 1}),
       Point3D(1, 0, 0), Point3D(2, -1, 1)},
      {"segment to line", seg({0, 0, 0}, {1, 0, 0}), line({2, -1, 1}, {4, 1, 1}), Point3D(1, 0, 0),
       Point3D(2, -1, 1)},
      {"line to segment", line({2, -1, 1}, {4, 1, 1}), seg({0, 0, 0}, {1, 0, 0}), Point3D(2, -1, 1),
       Point3D(1, 0, 0)},
      // On one line, apart: the near ends, not this object's first point.
      {"collinear segments", seg({0, 0, 0}, {1, 0, 0}), seg({2, 0, 0}, {3, 0, 0}), Point3D(1, 0, 0),
       Point3D(2, 0, 0)},
      {"segment and ray on one line", seg({0, 0, 0}, {1, 0, 0}), ray({3, 0, 0}, {1, 0, 0}),
       Point3D(1, 0, 0), Point3D(3, 0, 0)},
      // The other object's nearest point lies inside it, not at an end.
      {"ray to segment", ray({0, 0, 0}, {1, 0, 0}), seg({-2, -1, 1}, {0, 1, 1}), Point3D(0, 0, 0),
       Point3D(-0.5, 0.5, 1)},
      {"ray to ray", ray({0, 0, 0}, {1, 0, 0}), ray({-2, -1, 1}, {1, 1, 0}), Point3D(0, 0, 0),
       Point3D(-0.5, 0.5, 1)},
      // Parallel, and this first point's perpendicular misses the other
      // segment: of the equally short connections, the one reached from
      // this object's first end.
      {"parallel segments", seg({0, 0, 0}, {10, 0, 0}), seg({5, 1, 0}, {7, 1, 0}), Point3D(5, 0, 0),
       Point3D(5, 1, 0)},
      // Short defining differences pass the tolerant parallel test although
      // the lines are perpendicular, or cross at a small angle.
      {"short perpendicular lines", line({5, 0, 0}, {5.1, 0, 0}), line({0, 0, 1}, {0, 0.1, 1}),
       Point3D(0, 0, 0), Point3D(0, 0, 1)},
      {"segments crossing at a small angle", seg({0, 0, 0}, {1, 0, 0}),
       seg({0, 0.01, 0}, {1, -0.01, 0}), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + wkt(c.a) + " to " + wkt(c.b));
    const auto d = connection(c.a, c.b);
    if (!c.from) {
      EXPECT_FALSE(d.has_value()) << *d;
      EXPECT_EQ(connection_length(c.a, c.b), 0);
      continue;
    }
    ExpectConnection(d, *c.from, *c.to);
    EXPECT_NEAR(connection_length(c.a, c.b), (*c.to - *c.from).Length(), 1e-12);
  }
}

TEST(Connection3D, ParallelObjectsKeepThePerpendicularFromTheFirstPoint) {
  PrecisionGuard guard(3);
  // Every perpendicular over the overlap is equally short: the one from this
  // object's first point stays where it reaches the other object.
  ExpectConnection(connection(seg({0, 0, 0}, {2, 0, 0}), seg({-3, 1, 0}, {1, 1, 0})), {0, 0, 0},
                   {0, 1, 0});
  ExpectConnection(connection(ray({0, 0, 0}, {1, 0, 0}), line({5, 1, 0}, {7, 1, 0})), {0, 0, 0},
                   {0, 1, 0});
  // Where it does not, the other object's end and the point under it.
  ExpectConnection(connection(seg({0, 0, 0}, {2, 0, 0}), seg({1, 1, 0}, {5, 1, 0})), {1, 0, 0},
                   {1, 1, 0});
  ExpectConnection(connection(ray({0, 0, 0}, {1, 0, 0}), seg({5, 1, 0}, {7, 1, 0})), {5, 0, 0},
                   {5, 1, 0});
}

// ---- Comparison with an independent minimum --------------------------------

// An object as points p0 + t * d for t in [lo, hi].
struct Shape {
  Point3D p0;
  Vector3D d;
  double lo;
  double hi;
  Point3D At(double t) const { return p0 + d * t; }
};

constexpr double kInf = std::numeric_limits<double>::infinity();

Shape shape_of(const Linear3D& x) {
  if (const auto* l = std::get_if<Line3D>(&x))
    return {l->First(), l->Last() - l->First(), -kInf, kInf};
  if (const auto* r = std::get_if<Ray3D>(&x)) return {r->Origin(), r->Direction(), 0, kInf};
  const auto& s = std::get<LineSegment3D>(x);
  return {s.First(), s.Last() - s.First(), 0, 1};
}

// The point of the shape nearest to p: the foot of the perpendicular, held
// inside the parameter range.
Point3D nearest_point(const Shape& b, const Point3D& p) {
  const double t = (p - b.p0).Dot(b.d) / b.d.Dot(b.d);
  return b.At(std::clamp(t, b.lo, b.hi));
}

struct Minimum {
  double distance;
  Point3D on_a;
};

double max_coordinate(const Point3D& p) {
  return std::max({std::abs(p.x()), std::abs(p.y()), std::abs(p.z())});
}

// The distance from a point of A to B is convex along A, so a ternary search
// over A's parameter converges to the minimum (lines and rays searched over a
// range far larger than any input). Where the two probes agree up to the
// rounding of their coordinates (parallel objects: the distance is the same
// everywhere) the minimum lies between them, which keeps the search near the
// inputs instead of drifting to where rounding decides.
Minimum minimum_distance(const Shape& a, const Shape& b) {
  const auto g = [&](double s) { return (nearest_point(b, a.At(s)) - a.At(s)).Length(); };
  double lo = std::max(a.lo, -1e13);
  double hi = std::min(a.hi, 1e13);
  for (int i = 0; i < 400; ++i) {
    const double m1 = lo + (hi - lo) / 3;
    const double m2 = hi - (hi - lo) / 3;
    const double g1 = g(m1);
    const double g2 = g(m2);
    const double rounding =
        1e-14 * (1 + std::max(max_coordinate(a.At(m1)), max_coordinate(a.At(m2))));
    if (std::abs(g1 - g2) <= rounding) {
      lo = m1;
      hi = m2;
    } else if (g1 < g2) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  const double s = (lo + hi) / 2;
  return {g(s), a.At(s)};
}

enum class Kind { kLine, kRay, kSegment };

// Random objects through chosen points, with coordinates about [-10, 10].
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng_); }
  Point3D point() { return {uniform(-10, 10), uniform(-10, 10), uniform(-10, 10)}; }
  Vector3D unit() {
    for (;;) {
      const Vector3D v(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
      const double l = v.Length();
      if (l > 0.1 && l <= 1) return v * (1 / l);
    }
  }
  Vector3D offset(double size) { return unit() * uniform(0, size); }

  // An object of the kind through x along d; x lies inside it.
  Linear3D through(Kind kind, const Point3D& x, const Vector3D& d) {
    switch (kind) {
      case Kind::kLine:
        return line(x - d * uniform(0.5, 10), x + d * uniform(0.5, 10));
      case Kind::kRay:
        return ray(x - d * uniform(0, 10), d * uniform(0.5, 3));
      case Kind::kSegment:
        return seg(x - d * uniform(0, 10), x + d * uniform(0.1, 10));
    }
    throw std::logic_error("kind");
  }

  // A point inside the object (within [-10, 10] of the parameter of a line
  // or ray).
  Point3D inside(const Shape& s) {
    return s.At(uniform(std::max(s.lo, -10.0), std::min(s.hi, 10.0)));
  }

 private:
  std::mt19937 rng_;
};

// How the second object is placed against the first.
enum class Scenario { kGeneral, kCrossing, kNearlyParallel, kNearlyParallelCrossing, kParallel };

void CompareWithTheMinimum(int precision) {
  PrecisionGuard guard(precision);
  const double eps = std::pow(10.0, -precision);
  Generator gen(20240611u + precision);
  const Kind kinds[] = {Kind::kLine, Kind::kRay, Kind::kSegment};
  const Scenario scenarios[] = {Scenario::kGeneral, Scenario::kCrossing, Scenario::kNearlyParallel,
                                Scenario::kNearlyParallelCrossing, Scenario::kParallel};
  int compared = 0;
  for (const Kind ka : kinds) {
    for (const Kind kb : kinds) {
      for (const Scenario scenario : scenarios) {
        for (int i = 0; i < 120; ++i) {
          const Vector3D da = gen.unit();
          const Linear3D a = gen.through(ka, gen.point(), da);
          const Shape sa = shape_of(a);
          Point3D anchor = gen.point();
          Vector3D db = gen.unit();
          switch (scenario) {
            case Scenario::kGeneral:
              break;
            case Scenario::kCrossing:
              anchor = gen.inside(sa);
              break;
            case Scenario::kNearlyParallel:
              anchor = gen.inside(sa) + gen.offset(3);
              db = da + gen.offset(std::pow(10.0, -gen.uniform(2, 9)));
              break;
            case Scenario::kNearlyParallelCrossing:
              anchor = gen.inside(sa);
              db = da + gen.offset(std::pow(10.0, -gen.uniform(2, 9)));
              break;
            case Scenario::kParallel:
              // Half of them on A's line, the others beside it.
              anchor = sa.At(gen.uniform(-3, 4)) + (i % 2 ? gen.offset(3) : Vector3D(0, 0, 0));
              db = da * (i % 4 < 2 ? 1.0 : -1.0);
              break;
          }
          const Linear3D b = gen.through(kb, anchor, db);
          const Shape sb = shape_of(b);
          SCOPED_TRACE(wkt(a) + " to " + wkt(b));

          const Minimum exact = minimum_distance(sa, sb);
          // Parameters within the tolerance of an end count as inside, so a
          // connection may reach that far past it.
          const double slack = eps * (sa.d.Length() + sb.d.Length());
          std::optional<LineSegment3D> d;
          double length = 0;
          try {
            d = connection(a, b);
            length = connection_length(a, b);
          } catch (const std::runtime_error& e) {
            // Closest points apart by their rounded distance but equal
            // coordinate by coordinate: the connecting segment cannot be made.
            EXPECT_NE(std::string(e.what()).find("are too close"), std::string::npos) << e.what();
            EXPECT_LT(exact.distance, 1.8 * eps + slack);
            continue;
          }
          ++compared;
          const double scale =
              std::max({max_coordinate(exact.on_a), d ? max_coordinate(d->First()) : 0.0,
                        d ? max_coordinate(d->Last()) : 0.0});
          const double noise = 1e-10 * (1 + scale);
          if (!d) {
            EXPECT_EQ(length, 0);
            EXPECT_LT(exact.distance, 1.5 * eps + slack + noise);
            continue;
          }
          EXPECT_EQ(length, d->Length());
          EXPECT_LE(length, exact.distance + noise);
          EXPECT_GE(length, exact.distance - slack - noise);
          EXPECT_LE((nearest_point(sa, d->First()) - d->First()).Length(), slack + noise);
          EXPECT_LE((nearest_point(sb, d->Last()) - d->Last()).Length(), slack + noise);
        }
      }
    }
  }
  EXPECT_GT(compared, 9 * 5 * 100);
}

TEST(Connection3D, EveryPairingFindsTheMinimumAtPrecisionNine) { CompareWithTheMinimum(9); }
TEST(Connection3D, EveryPairingFindsTheMinimumAtPrecisionThree) { CompareWithTheMinimum(3); }

}  // namespace
}  // namespace kelvra
