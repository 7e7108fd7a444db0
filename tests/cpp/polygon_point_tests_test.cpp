// contains and is_on_boundary take a point as on an edge only where it lies
// within the tolerance of the edge's line as a distance (and its cross
// product within the tolerance), and beyond the tolerance of the boundary a
// point is contained exactly when it lies inside: in 2D, in 3D on floors and
// on tilted faces, from every start vertex.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "digitised_rings_test_support.h"
#include "kelvra/constants.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/polygon3d.h"
#include "test_support.h"

namespace kelvra {
namespace {

using namespace testing;

using Ring = std::vector<Point2D>;
using Ring3 = std::vector<Point3D>;

// A plane in space: origin + x a + y b for the plane coordinates (x, y).
struct Frame {
  Point3D origin;
  Vector3D a;
  Vector3D b;

  Point3D Lift(const Point2D& p) const { return origin + a * p.x() + b * p.y(); }
  Ring3 Lift(const Ring& ring) const {
    Ring3 out;
    for (const Point2D& p : ring) out.push_back(Lift(p));
    return out;
  }
  Point2D Flatten(const Point3D& q) const {
    const Vector3D d = q - origin;
    return {d.Dot(a), d.Dot(b)};
  }
};

// A floor (z = 2.5) and a roof face pitched 30 degrees, its ridge at a
// bearing of 0.7 rad: seen from +z both keep a ring's turn.
const Frame kFloor{{0, 0, 2.5}, {1, 0, 0}, {0, 1, 0}};
const Frame kRoof{{12, -7, 3},
                  {std::cos(0.7), std::sin(0.7), 0},
                  {-std::sin(0.7) * std::cos(std::numbers::pi / 6),
                   std::cos(0.7) * std::cos(std::numbers::pi / 6), std::sin(std::numbers::pi / 6)}};

struct Answers {
  bool contained;
  bool on_boundary;
};

// The answers of the polygon of the rings in 2D and lifted by each frame.
std::vector<Answers> AnswersEverywhere(const Ring& outer, const std::vector<Ring>& holes,
                                       const Point2D& p) {
  std::vector<Answers> out;
  const Polygon2D flat = Polygon2D::Make(outer, holes);
  out.push_back({flat.Contains(p), flat.IsOnBoundary(p)});
  for (const Frame& frame : {kFloor, kRoof}) {
    std::vector<Ring3> lifted_holes;
    for (const Ring& hole : holes) lifted_holes.push_back(frame.Lift(hole));
    const Polygon3D lifted = Polygon3D::Make(frame.Lift(outer), lifted_holes);
    const Point3D q = frame.Lift(p);
    out.push_back({lifted.Contains(q), lifted.IsOnBoundary(q)});
  }
  return out;
}

TEST(PointTests, ShortEdgesHoldPointsWithinTheToleranceOnly) {
  struct Case {
    const char* what;
    int precision;
    Ring outer;
    std::vector<Ring> holes;
    Point2D p;
    bool contained;
    bool on_boundary;
  };
  const Ring square{{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
  const Ring hole{{0, 0}, {0, 0.5}, {0.5, 0.5}, {0.5, 0}};
  const Case cases[] = {
      // The short edge (0.2 10.004)-(0.1 10) nearly level with the point,
      // which lies 0.1 (100 tolerances) outside: its cross product, 0.0006,
      // is within the tolerance.
      {"100 eps outside a short top edge",
       3,
       {{0, 0}, {0.2, 10.004}, {0.1, 10}},
       {},
       {0, 10.002},
       false,
       false},
      {"1,000 eps outside",
       6,
       {{0, 0}, {0.002, 10.00004}, {0.001, 10}},
       {},
       {0, 10.00002},
       false,
       false},
      {"inside the same", 3, {{0, 0}, {0.2, 10.004}, {0.1, 10}}, {}, {0.1, 9}, true, false},
      // Beside an edge 0.5 long: 0.0009 off is on it, 0.0015 off (cross
      // product 0.00075) is not, on either side.
      {"0.9 eps outside", 3, square, {}, {0.25, -0.0009}, true, true},
      {"1.5 eps outside", 3, square, {}, {0.25, -0.0015}, false, false},
      {"1.5 eps inside", 3, square, {}, {0.25, 0.0015}, true, false},
      {"a hole's short edge",
       3,
       {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}},
       {hole},
       {0.25, -0.0015},
       true,
       false},
      {"inside the hole",
       3,
       {{-1, -1}, {2, -1}, {2, 2}, {-1, 2}},
       {hole},
       {0.25, 0.0015},
       false,
       false},
      // Within the tolerance of a vertex on each axis, and eps times an
      // edge's length beyond its end: held, though outside by more than eps.
      {"a vertex's tolerance", 3, square, {}, {0.5009, 0.5009}, true, true},
      {"the slack along an edge",
       3,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       {},
       {10.009, 0},
       true,
       true},
      // Long edges: a shallow edge ends at the bottom vertex (5 0.00075), up
      // to eps above the point, and its line runs between the point's height
      // and the vertex's, 3.2 units outside the ring.
      {"beyond a shallow edge's end",
       3,
       {{5, 0.00075}, {-1, -5}, {30, -10}, {30, 0.00175}},
       {},
       {0, 0},
       false,
       false},
      // Within the tolerance outside a long edge the tolerant count answers
      // as before.
      {"within eps below a bottom edge",
       3,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       {},
       {5, -0.0009},
       true,
       false},
      {"within eps above a top edge",
       3,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       {},
       {5, 10.0009},
       false,
       false},
  };
  for (const Case& c : cases) {
    PrecisionGuard guard(c.precision);
    SCOPED_TRACE(c.what);
    const std::vector<Answers> answers = AnswersEverywhere(c.outer, c.holes, c.p);
    for (std::size_t i = 0; i < answers.size(); ++i) {
      SCOPED_TRACE(i == 0 ? "2D" : i == 1 ? "floor" : "roof");
      EXPECT_EQ(answers[i].contained, c.contained);
      EXPECT_EQ(answers[i].on_boundary, c.on_boundary);
    }
  }
}

TEST(PointTests, SegmentsHoldPointsWithinTheToleranceOfTheirLine) {
  struct Case {
    Point2D first;
    Point2D last;
    Point2D p;
    bool held;
  };
  const Case cases[] = {
      {{0, 0}, {0.5, 0}, {0.25, 0.0009}, true},
      {{0, 0}, {0.5, 0}, {0.25, 0.0015}, false},   // cross product 0.00075
      {{0, 0}, {0.5, 0}, {0.5004, 0}, true},       // fraction 1.0008
      {{0, 0}, {0.5, 0}, {0.5009, 0.0009}, true},  // equal to `last` within eps
      {{0, 0}, {0.5, 0}, {0.5, 0.0015}, false},
      {{0, 0}, {0.01, 0}, {0.005, 0.0009}, true},
      {{0, 0}, {0.01, 0}, {0.005, 0.002}, false},  // cross product 0.00002
      {{0, 0}, {10, 0}, {5, 0.0001}, true},
      {{0, 0}, {10, 0}, {5, 0.0002}, false},  // cross product 0.002
      {{0, 0}, {10, 0}, {10.009, 0}, true},   // fraction 1.0009
      {{0, 0}, {10, 0}, {10.011, 0}, false},
      {{0.3, 0.1}, {0.1, 0.7}, {0.2009, 0.4}, true},   // 0.00085 off
      {{0.3, 0.1}, {0.1, 0.7}, {0.2012, 0.4}, false},  // 0.00114 off
  };
  PrecisionGuard guard(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p.ToWkt());
    EXPECT_EQ(LineSegment2D::Make(c.first, c.last).Contains(c.p), c.held);
    EXPECT_EQ(LineSegment2D::Make(c.last, c.first).Contains(c.p), c.held);
  }
}

// ---- Seeded rings, against answers from the geometry itself ------------------

double SegmentDistance(const Point2D& p, const Point2D& a, const Point2D& b) {
  const Vector2D d = b - a;
  const Vector2D w = p - a;
  const double t = std::clamp(w.Dot(d) / d.Dot(d), 0.0, 1.0);
  return (w - d * t).Length();
}

// The distance from p to the rings' edges, and whether p lies inside by
// the even-odd rule; `clear` is false where p's height or position lies
// too near an edge for doubles to decide.
struct Where {
  double distance = 1e300;
  bool inside = false;
  bool clear = true;
};

Where Locate(const std::vector<Ring>& rings, const Point2D& p) {
  Where w;
  for (const Ring& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const Point2D& a = ring[i];
      const Point2D& b = ring[(i + 1) % ring.size()];
      w.distance = std::min(w.distance, SegmentDistance(p, a, b));
      if ((a.y() > p.y()) != (b.y() > p.y())) {
        const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        w.clear = w.clear && std::fabs(x - p.x()) > 1e-9;
        if (p.x() < x) w.inside = !w.inside;
      }
    }
  }
  return w;
}

// Whether the boundary test may hold p although it lies farther than eps
// from the rings: within eps of a vertex on the plane's axes (so within
// eps * sqrt 2), or on an edge's line within eps up to eps times the edge's
// length beyond an end.
bool AllowedOnBoundary(const std::vector<Ring>& rings, const Point2D& p, double eps) {
  const double slack = eps * (1 + 1e-9);
  for (const Ring& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const Point2D& a = ring[i];
      const Point2D& b = ring[(i + 1) % ring.size()];
      if ((p - a).Length() <= std::sqrt(2.0) * slack ||
          (p - b).Length() <= std::sqrt(2.0) * slack) {
        return true;
      }
      const double length = (b - a).Length();
      const Vector2D d = (b - a) / length;
      const double along = (p - a).Dot(d);
      const double across = std::fabs(d.Cross(p - a));
      if (across <= slack && along >= -slack * length && along <= length * (1 + slack)) return true;
    }
  }
  return false;
}

// Points 1.01 to 40 tolerances off the rings, off an edge along its normal
// or off a vertex in any direction.
std::vector<Point2D> Probes(std::mt19937_64& random, const std::vector<Ring>& rings, double eps,
                            int count) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<std::pair<Point2D, Point2D>> edges;
  for (const Ring& ring : rings) {
    for (std::size_t i = 0; i < ring.size(); ++i)
      edges.emplace_back(ring[i], ring[(i + 1) % ring.size()]);
  }
  std::vector<Point2D> out;
  for (int k = 0; k < count; ++k) {
    const double h =
        eps * std::exp(std::log(1.01) + unit(random) * (std::log(40.0) - std::log(1.01)));
    const auto& [a, b] =
        edges[static_cast<std::size_t>(unit(random) * edges.size()) % edges.size()];
    if (unit(random) < 0.75) {
      const Vector2D d = (b - a) / (b - a).Length();
      const double side = unit(random) < 0.5 ? -1 : 1;
      out.push_back(a + (b - a) * unit(random) + Vector2D(-d.y(), d.x()) * (side * h));
    } else {
      const double angle = 2 * std::numbers::pi * unit(random);
      out.push_back(a + Vector2D(std::cos(angle), std::sin(angle)) * h);
    }
  }
  return out;
}

Ring Circle(double radius, int n, double phase, bool clockwise) {
  Ring ring;
  for (int i = 0; i < n; ++i) {
    const double angle = phase + 2 * std::numbers::pi * i / n;
    ring.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  if (clockwise) std::reverse(ring.begin(), ring.end());
  return ring;
}

Ring Rounded(const Ring& ring, int decimals) {
  const double scale = std::pow(10.0, decimals);
  Ring out;
  for (const Point2D& p : ring)
    out.emplace_back(std::round(p.x() * scale) / scale, std::round(p.y() * scale) / scale);
  return out;
}

// The rings of a 2D polygon of one ring, or of a lifted one in its frame's
// plane coordinates (the holes given are kept as they are).
Ring KeptOuter(const Polygon2D& polygon) {
  Ring ring;
  for (std::size_t i = 0; i < polygon.Size(); ++i) ring.push_back(polygon[static_cast<int>(i)]);
  return ring;
}

Ring KeptOuter(const Polygon3D& polygon, const Frame& frame) {
  Ring ring;
  for (std::size_t i = 0; i < polygon.Size(); ++i)
    ring.push_back(frame.Flatten(polygon[static_cast<int>(i)]));
  return ring;
}

// Every start of the outer ring, in 2D and lifted by each frame: the
// polygon's answers for points farther than eps from the rings it keeps
// are the geometry's, and is_on_boundary implies contains everywhere.
// Returns how many such points it checked.
int CheckEveryStart(const Ring& outer, const std::vector<Ring>& holes, std::mt19937_64& random) {
  const double eps = DOUBLE_EPSILON;
  std::vector<Ring> given{outer};
  given.insert(given.end(), holes.begin(), holes.end());
  const std::vector<Point2D> points = Probes(random, given, eps, 40);
  int checked = 0;
  const auto check = [&](const std::vector<Ring>& kept, const Point2D& p, Answers got,
                         const std::string& what) {
    SCOPED_TRACE(what + " " + p.ToWkt());
    EXPECT_TRUE(got.contained || !got.on_boundary);
    const Where w = Locate(kept, p);
    if (!w.clear || w.distance <= eps * (1 + 1e-6)) return;
    ++checked;
    if (w.inside) {
      EXPECT_TRUE(got.contained);
    } else {
      EXPECT_EQ(got.contained, got.on_boundary);
      EXPECT_TRUE(!got.on_boundary || AllowedOnBoundary(kept, p, eps));
    }
  };
  const std::vector<Ring> starts = EveryStart(outer);
  for (std::size_t s = 0; s < starts.size(); ++s) {
    const Polygon2D flat = Polygon2D::Make(starts[s], holes);
    std::vector<Ring> kept{KeptOuter(flat)};
    kept.insert(kept.end(), holes.begin(), holes.end());
    for (std::size_t i = 0; i < 4; ++i) {
      const Point2D& p = points[(4 * s + i) % points.size()];
      check(kept, p, {flat.Contains(p), flat.IsOnBoundary(p)}, "2D start " + std::to_string(s));
    }
    for (const Frame& frame : {kFloor, kRoof}) {
      std::vector<Ring3> lifted_holes;
      for (const Ring& hole : holes) lifted_holes.push_back(frame.Lift(hole));
      const Polygon3D lifted = Polygon3D::Make(frame.Lift(starts[s]), lifted_holes);
      std::vector<Ring> kept3{KeptOuter(lifted, frame)};
      for (const Ring3& hole : lifted_holes) {
        Ring h;
        for (const Point3D& q : hole) h.push_back(frame.Flatten(q));
        kept3.push_back(h);
      }
      for (std::size_t i = 0; i < 4; ++i) {
        const Point2D& p = points[(4 * s + i + 2) % points.size()];
        const Point3D q = frame.Lift(p);
        check(kept3, frame.Flatten(q), {lifted.Contains(q), lifted.IsOnBoundary(q)},
              "3D start " + std::to_string(s));
      }
    }
  }
  return checked;
}

TEST(PointTests, CircleBuffersAnswerByTheGeometryBeyondTheTolerance) {
  std::mt19937_64 random(39);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const int precision : {2, 3, 6}) {
    PrecisionGuard guard(precision);
    int checked = 0;
    for (const double radius : {0.2, 1.0, 20.0}) {
      const int n = 4 * (16 << static_cast<int>(3 * unit(random)) % 3);
      Ring outer = Circle(radius, n, 2 * std::numbers::pi * unit(random), false);
      if (unit(random) < 0.5) outer = Rounded(outer, precision);
      // The hole of a buffer about a ring: well apart vertices, kept as given.
      const std::vector<Ring> holes =
          radius > 1 ? std::vector<Ring>{Circle(0.4 * radius, 12, 0.3, true)} : std::vector<Ring>{};
      checked += CheckEveryStart(outer, holes, random);
    }
    EXPECT_GT(checked, 1000) << precision;
  }
}

TEST(PointTests, DigitisedShapesAnswerByTheGeometryBeyondTheTolerance) {
  std::mt19937_64 random(42);
  for (const int precision : {3, 6}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    int checked = 0;
    for (const bool star : {false, true}) {
      for (const int decimals : {precision, -1}) {
        const double size = std::max(500 * eps, 0.01);
        const Digitised d = DigitisedShape(random, star, size, 40, decimals, eps);
        checked += CheckEveryStart(d.ring, {}, random);
      }
    }
    EXPECT_GT(checked, 500) << precision;
  }
}

// Rings whose edges are all 1 or longer, with points level with their
// vertices: a point just past a shallow edge's end, its line running
// between the point's height and the vertex's, counted inside.
TEST(PointTests, LongEdgesAnswerByTheGeometryBeyondTheTolerance) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const int precision : {1, 2, 3}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    int checked = 0;
    for (int trial = 0; trial < 30; ++trial) {
      Ring ring;
      const int n = 3 + static_cast<int>(20 * unit(random));
      for (int i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * (i + 0.7 * (unit(random) - 0.5)) / n;
        const double r = 50 * (0.4 + 0.6 * unit(random));
        ring.emplace_back(r * std::cos(angle), r * std::sin(angle));
      }
      const Polygon2D polygon = Polygon2D::Make(ring);
      const Ring kept = KeptOuter(polygon);
      for (const Point2D& v : kept) {
        for (int k = 0; k < 20; ++k) {
          const Point2D p(v.x() + (unit(random) - 0.5) * 10 * eps,
                          v.y() + (unit(random) - 0.5) * 2 * eps);
          const Where w = Locate({kept}, p);
          if (!w.clear || w.distance <= eps * (1 + 1e-6)) continue;
          ++checked;
          const bool contained = polygon.Contains(p);
          const bool on_boundary = polygon.IsOnBoundary(p);
          SCOPED_TRACE(polygon.ToWkt() + " " + p.ToWkt());
          if (w.inside) {
            EXPECT_TRUE(contained);
          } else {
            EXPECT_EQ(contained, on_boundary);
          }
        }
      }
    }
    EXPECT_GT(checked, 1000) << precision;
  }
}

}  // namespace
}  // namespace kelvra
