#include "kelvra/triangle2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kelvra/bbox2d.h"
#include "shapes2d_test_support.h"

namespace kelvra {
namespace {

using namespace testing;

const Triangle2D kT({0, 0}, {4, 0}, {0, 4});
const Triangle2D kReversed({0, 0}, {0, 4}, {4, 0});

TEST(Triangle2D, Measures) {
  EXPECT_EQ(kT.SignedArea(), 8);
  EXPECT_EQ(kT.Area(), 8);
  EXPECT_TRUE(kT.IsCCW());
  EXPECT_DOUBLE_EQ(kT.Perimeter(), 8 + 4 * std::sqrt(2.0));
  ExpectPoint(kT.Centroid(), 4.0 / 3, 4.0 / 3);
  const auto [u, v] = kT.ToAxis();
  EXPECT_TRUE(u == Vector2D(4, 0));
  EXPECT_TRUE(v == Vector2D(0, 4));

  EXPECT_EQ(kReversed.SignedArea(), -8);
  EXPECT_EQ(kReversed.Area(), 8);
  EXPECT_FALSE(kReversed.IsCCW());
  // No tolerance in the orientation test.
  EXPECT_TRUE(Triangle2D({0, 0}, {1, 0}, {0, 2e-9}).IsCCW());
  EXPECT_FALSE(Triangle2D({0, 0}, {1, 1}, {2, 2}).IsCCW());
}

// Cross products overflow near 1e154: the area beyond the range of double is
// infinite with its sign (inf - inf would be NaN and never counter-clockwise),
// and the location, a ratio of cross products, stays right.
TEST(Triangle2D, HugeCoordinates) {
  const double kInf = std::numeric_limits<double>::infinity();
  const double s = 1e155;
  const Triangle2D t({-s, -s}, {s, -s}, {0, s});
  EXPECT_EQ(t.SignedArea(), kInf);
  EXPECT_TRUE(t.IsCCW());
  EXPECT_EQ(Triangle2D({-s, -s}, {0, s}, {s, -s}).SignedArea(), -kInf);
  const Triangle2D nan_prone({0, 0}, {1e200, 1e200}, {1e200, 2e200});
  EXPECT_EQ(nan_prone.SignedArea(), kInf);
  EXPECT_TRUE(nan_prone.IsCCW());
  const auto at = t.Location({0, -s});
  ASSERT_TRUE(at.has_value());
  EXPECT_DOUBLE_EQ(std::get<0>(*at), 0.5);
  EXPECT_DOUBLE_EQ(std::get<1>(*at), 0);
  EXPECT_TRUE(t.Contains({0, 0}));
  EXPECT_FALSE(t.Contains({s, s}));
}

TEST(Triangle2D, MakeRefusesOnlyRepeatedPoints) {
  EXPECT_EQ(error_of([] {
              Triangle2D::Make({0, 0}, {0, 0}, {1, 1});
            }),
            "points POINT (0 0), POINT (0 0), POINT (1 1) are too close with 3 decimals precision");
  EXPECT_EQ(error_of([] {
              Triangle2D::Make({0, 0}, {1, 1}, {1.0004, 1});
            }),
            "points POINT (0 0), POINT (1 1), POINT (1 1) are too close with 3 decimals precision");
  // Collinear, and the third equal to the first, are triangles.
  const Triangle2D flat = Triangle2D::Make({0, 0}, {1, 1}, {2, 2});
  EXPECT_TRUE(flat == Triangle2D({0, 0}, {1, 1}, {2, 2}));
  EXPECT_EQ(error_of([] { Triangle2D::Make({0, 0}, {1, 1}, {0, 0}); }), "no exception");
  // The points are stored as passed.
  const Triangle2D near = Triangle2D::Make({0.0001, 0}, {4, 0}, {0, 4});
  EXPECT_EQ(near.A().x(), 0.0001);
}

TEST(Triangle2D, LocationInterpolateAndContains) {
  const auto at = kT.Location({1, 1});
  ASSERT_TRUE(at.has_value());
  EXPECT_DOUBLE_EQ(std::get<0>(*at), 0.25);
  EXPECT_DOUBLE_EQ(std::get<1>(*at), 0.25);
  ExpectPoint(*kT.Interpolate(0.25, 0.25), 1, 1);
  EXPECT_FALSE(kT.Location({3, 3}).has_value());
  // Within eps of the boundary as a fraction, but outside the box.
  const auto beyond = kT.Location({4.002, 0});
  ASSERT_TRUE(beyond.has_value());
  EXPECT_DOUBLE_EQ(std::get<0>(*beyond), 1.0005);
  EXPECT_FALSE(kT.Contains({4.002, 0}));
  ExpectPoint(*kT.Interpolate(1.0005, 0), 4.002, 0);
  for (const double s : {0.1, 0.3, 0.7}) {
    const auto st = kT.Location(*kT.Interpolate(s, 0.2));
    EXPECT_NEAR(std::get<0>(*st), s, 1e-12);
    EXPECT_NEAR(std::get<1>(*st), 0.2, 1e-12);
  }

  std::optional<Point2D> none;
  const std::string log = captured_stderr([&] { none = kT.Interpolate(0.5, 0.6); });
  EXPECT_FALSE(none.has_value());
  EXPECT_EQ(log_lines(log, 'E'), 1);
  EXPECT_NE(log.find("(s, t) = (0.5, 0.6) are not within boundaries [0, 1]"), std::string::npos);
  EXPECT_NE(log.find("triangle2d.cpp"), std::string::npos);

  struct Case {
    Point2D p;
    bool inside;
  };
  const Case cases[] = {{{1, 1}, true},           {{2, 2}, true},          {{0, 0}, true},
                        {{2.0009, 2.0009}, true}, {{2.003, 2.003}, false}, {{3, 3}, false},
                        {{-0.5, 1}, false},       {{kNaN, 1}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p.ToWkt());
    EXPECT_EQ(kT.Contains(c.p), c.inside);
    // Both orientations behave alike.
    EXPECT_EQ(kReversed.Contains(c.p), c.inside);
  }
  // A degenerate triangle locates no point at all.
  const Triangle2D flat({0, 0}, {1, 1}, {2, 2});
  EXPECT_FALSE(flat.Location({1, 1}).has_value());
  EXPECT_FALSE(flat.Contains({1, 1}));
}

std::string Describe(const ShapeIntersection2D& r) {
  if (!r) return "empty";
  if (const auto* p = std::get_if<Point2D>(&*r)) return p->ToWkt();
  return std::get<LineSegment2D>(*r).ToWkt();
}

// Every coordinate in hexadecimal: equal texts are equal bits.
std::string Exactly(const ShapeIntersection2D& r) {
  if (!r) return "empty";
  std::vector<Point2D> points;
  if (const auto* p = std::get_if<Point2D>(&*r)) {
    points = {*p};
  } else {
    points = {std::get<LineSegment2D>(*r).First(), std::get<LineSegment2D>(*r).Last()};
  }
  std::string text;
  for (const Point2D& p : points) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a %a; ", p.x(), p.y());
    text += buffer;
  }
  return text;
}

TEST(Triangle2D, CrossingsWithLinesRaysAndSegments) {
  struct Case {
    const char* name;
    ShapeIntersection2D result;
    const char* expected;
  };
  const Case cases[] = {
      {"line across", kT.Intersection(L(-1, 1, 5, 1)), "LINESTRING (0 1, 3 1)"},
      {"line reversed", kT.Intersection(L(5, 1, -1, 1)), "LINESTRING (3 1, 0 1)"},
      {"line at a vertex", kT.Intersection(L(4, 0, 8, 4)), "empty"},
      {"line along an edge", kT.Intersection(L(-1, 0, 5, 0)), "empty"},
      {"line through a vertex", kT.Intersection(L(0, 4, 2, 0)), "LINESTRING (0 4, 2 0)"},
      {"line missing", kT.Intersection(L(5, 5, 6, 5)), "empty"},
      // Crossings of two edges within the tolerance of each other, not of a
      // vertex: one point.
      {"line grazing a vertex", kT.Intersection(L(4.0011, 0, 5.0011, 1)), "POINT (4.001 0)"},
      {"ray from inside", kT.Intersection(R(1, 1, 1, 0)), "POINT (3 1)"},
      {"ray through", kT.Intersection(R(-1, 1, 1, 0)), "LINESTRING (0 1, 3 1)"},
      {"ray away", kT.Intersection(R(5, 1, 1, 0)), "empty"},
      {"segment inside", kT.Intersection(S(1, 1, 2, 1)), "empty"},
      {"segment out", kT.Intersection(S(1, 1, 5, 1)), "POINT (3 1)"},
      {"segment through", kT.Intersection(S(-1, 1, 5, 1)), "LINESTRING (0 1, 3 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(c.result), c.expected);
  }
  // The chord runs from the crossing nearer the line's first point.
  const auto chord = kT.Intersection(L(5, 1, -1, 1));
  ExpectPoint(std::get<LineSegment2D>(*chord).First(), 3, 1);
  EXPECT_TRUE(kT.Intersects(L(-1, 1, 5, 1)));
  EXPECT_FALSE(kT.Intersects(L(4, 0, 8, 4)));
  EXPECT_TRUE(kT.Intersects(R(1, 1, 1, 0)));
  EXPECT_FALSE(kT.Intersects(S(1, 1, 2, 1)));
  EXPECT_EQ(error_of([] {
              Triangle2D({0, 0}, {0, 0}, {1, 1}).Intersects(L(-1, 0.5, 2, 0.5));
            }),
            "point POINT (0 0) and POINT (0 0) are too close with 3 decimals precision");
}

// The line from N on the edge (b, c), 1.72 from c, to F on the edge (a, b)
// crosses the line of the edge (c, a) 0.19 beyond c, which that edge takes
// within the tolerance times its length (1.72): three crossings apart, and
// the two nearest N were a stub 1.8 long ending outside the triangle. The
// chord is N to F whichever edge comes first and from either end, and the
// rays and segments narrow that chord.
TEST(Triangle2D, ALineNearAVertexGivesTheChord) {
  const Point2D a(0, 0), b(2000, 0), c(1000, 1400);
  const Point2D n(1001, 1398.6), f(1800, 0);
  const Vector2D along = f - n;
  for (const Triangle2D& t :
       {Triangle2D(a, b, c), Triangle2D(b, c, a), Triangle2D(c, a, b), Triangle2D(a, c, b)}) {
    SCOPED_TRACE(t.ToWkt());
    struct Case {
      const char* name;
      ShapeIntersection2D result;
      const char* expected;
    };
    const Case cases[] = {
        {"line from N", t.Intersection(Line2D::Make(n, f)), "LINESTRING (1001 1398.6, 1800 0)"},
        {"line from F", t.Intersection(Line2D::Make(f, n)), "LINESTRING (1800 0, 1001 1398.6)"},
        {"ray from N", t.Intersection(Ray2D::Make(n, along)), "LINESTRING (1001 1398.6, 1800 0)"},
        {"ray from F", t.Intersection(Ray2D::Make(f, -along)), "LINESTRING (1800 0, 1001 1398.6)"},
        {"ray from N away", t.Intersection(Ray2D::Make(n, -along)), "POINT (1001 1398.6)"},
        {"segment", t.Intersection(LineSegment2D::Make(n - along, f)),
         "LINESTRING (1001 1398.6, 1800 0)"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Describe(c.result), c.expected);
    }
    const auto chord = t.Intersection(Line2D::Make(n, f));
    ASSERT_TRUE(chord && std::holds_alternative<LineSegment2D>(*chord));
    ExpectPoint(std::get<LineSegment2D>(*chord).First(), 1001, 1398.6);
    ExpectPoint(std::get<LineSegment2D>(*chord).Last(), 1800, 0);
  }
}

// Far from the origin, origin + direction carries the direction only to the
// spacing of doubles there: the ray follows its unit direction. The ray from
// (B, B) along (7, 3) enters the triangle through its edge x = B + 7D at
// (B + 7D, B + 3D) and leaves it through its edge y = B + 6D at
// (B + 14D, B + 6D).
TEST(Triangle2D, RaysFarFromTheOriginKeepTheirDirection) {
  const double d = 1e6;
  for (const auto& c : testing::kFarRayCases) {
    SCOPED_TRACE(c.name);
    PrecisionGuard guard(c.precision);
    const double b = c.base;
    const Triangle2D t({b + 7 * d, b + d}, {b + 7 * d, b + 6 * d}, {b + 28 * d, b + 6 * d});
    const Point2D entry(b + 7 * d, b + 3 * d);
    const Point2D exit(b + 14 * d, b + 6 * d);
    const double far = b + 28 * d;
    const double tol = testing::far_ray_tolerance(far);
    const auto expect_at = [&](const Point2D& p, const Point2D& expected) {
      EXPECT_NEAR(p.x(), expected.x(), tol);
      EXPECT_NEAR(p.y(), expected.y(), tol);
    };
    const auto expect_chord = [&](const ShapeIntersection2D& r, const Point2D& from,
                                  const Point2D& to) {
      ASSERT_TRUE(r && std::holds_alternative<LineSegment2D>(*r)) << Describe(r);
      expect_at(std::get<LineSegment2D>(*r).First(), from);
      expect_at(std::get<LineSegment2D>(*r).Last(), to);
    };
    expect_chord(t.Intersection(R(b, b, 7, 3)), entry, exit);
    expect_chord(t.Intersection(R(b + 21 * d, b + 9 * d, -7, -3)), exit, entry);
    // From inside: the exit point alone.
    const auto from_inside = t.Intersection(R(b + 10.5 * d, b + 4.5 * d, 7, 3));
    ASSERT_TRUE(from_inside && std::holds_alternative<Point2D>(*from_inside))
        << Describe(from_inside);
    expect_at(std::get<Point2D>(*from_inside), exit);
    EXPECT_TRUE(t.Intersects(R(b, b, 7, 3)));
    EXPECT_FALSE(t.Intersects(R(b, b, -7, -3)));
  }
}

// Where the direction's rounding moves no end by 1/1024 of the tolerance,
// the crossing is that of the ray's line, bit for bit.
TEST(Triangle2D, OrdinaryRaysKeepTheirLinesCrossing) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> coord(-100, 100);
  std::uniform_real_distribution<double> share(0, 1);
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    const Point2D a(coord(rng), coord(rng));
    const Point2D b(coord(rng), coord(rng));
    const Point2D c(coord(rng), coord(rng));
    const Point2D o(coord(rng), coord(rng));
    // Aimed at a point of the triangle, which lies ahead or, reversed, behind.
    const double s = share(rng);
    const double t = share(rng) * (1 - s);
    const Vector2D aim = (a + (b - a) * s + (c - a) * t) - o;
    const Triangle2D triangle(a, b, c);
    const Ray2D ray = Ray2D::Make(o, i % 4 == 0 ? -aim : aim);
    const auto plain = triangle.Intersection(ray.ToLine());
    const auto got = triangle.Intersection(ray);
    // The old composition: the chord of the ray's line, narrowed to the ray.
    const auto ahead = [&](const Point2D& p) { return ray.IsAhead(p); };
    ShapeIntersection2D expected;
    if (plain && std::holds_alternative<Point2D>(*plain)) {
      if (ahead(std::get<Point2D>(*plain))) expected = plain;
    } else if (plain) {
      const LineSegment2D& chord = std::get<LineSegment2D>(*plain);
      const bool first = ahead(chord.First());
      const bool last = ahead(chord.Last());
      if (first && last) {
        expected = plain;
      } else if (first || last) {
        expected = first ? chord.First() : chord.Last();
      }
    }
    ASSERT_EQ(Exactly(got), Exactly(expected)) << i;
    compared += got.has_value();
  }
  EXPECT_GT(compared, 1500);
}

// The ray's line is built first: at precision 0 its error comes before the
// error of edges shorter than the tolerance.
TEST(Triangle2D, RayCrossingsAtPrecisionZero) {
  PrecisionGuard zero(0);
  const Triangle2D small({0, 0}, {0.4, 0}, {0, 0.4});
  EXPECT_EQ(error_of([&] {
              small.Intersects(Ray2D({-1, 0.1}, Vector2D(1, 0)));
            }),
            "the direction is almost zero with 0 decimals precision");
}

TEST(Triangle2D, PolygonAndWhatIsNotProvided) {
  const Polygon2D polygon = kT.ToPolygon();
  EXPECT_EQ(polygon.Size(), 3u);
  EXPECT_EQ(polygon.Area(), 8);
  EXPECT_EQ(error_of([] { kReversed.ToPolygon(); }),
            "cannot create polygon with points in anti clock-wise order");
  EXPECT_EQ(
      error_of([] {
        Triangle2D({0, 0}, {1, 1}, {2, 2}).ToPolygon();
      }),
      "cannot create polygon with less than 3 unique points; points  are too close with 3 decimals "
      "precision");
  EXPECT_EQ(error_of([] { kT.DistanceTo({0, 0}); }), "not implemented");
  EXPECT_EQ(error_of([] { kT.Intersects(kReversed); }), "not implemented");
  EXPECT_EQ(error_of([] { kT.Intersection(kReversed); }), "not implemented");
}

TEST(Triangle2D, Equality) {
  EXPECT_FALSE(kT == Triangle2D({4, 0}, {0, 4}, {0, 0}));
  EXPECT_TRUE(kT == Triangle2D({0.0004, 0}, {4, 0}, {0, 4.0004}));
  EXPECT_FALSE(kT.AlmostEquals(Triangle2D({0, 0}, {4, 0}, {0, 4.05}), 0.01));
  EXPECT_TRUE(kT.AlmostEquals(Triangle2D({0, 0}, {4, 0}, {0, 4.05}), 0.1));
  Triangle2D copy = kReversed;
  copy = kT;
  EXPECT_TRUE(copy == kT);
}

TEST(Triangle2DWkt, ReadsAndWrites) {
  EXPECT_EQ(kT.ToWkt(), "TRIANGLE (0 0, 4 0, 0 4)");
  EXPECT_EQ(Triangle2D({1.23456, 0.00049}, {4, 0}, {0, 4}).ToWkt(), "TRIANGLE (1.235 0, 4 0, 0 4)");
  const WktCase cases[] = {
      {"TRIANGLE (0 0, 4 0, 0 4)", "TRIANGLE (0 0, 4 0, 0 4)"},
      {"triangle(0 0,4 0,0 4)", "TRIANGLE (0 0, 4 0, 0 4)"},
      {"TRIANGLE (0 0, 4 0)", nullptr},
      {"TRIANGLE ()", nullptr},
      {"TRIANGLE (0 0, 4 0, 0 4, 1 1)", nullptr},
      {"TRIANGLE (0 0 0, 4 0 0, 0 4 0)", nullptr},
      {"TRIANGLE ((0 0, 4 0, 0 4))", nullptr},
      {"TRIANGLE (0 0, 0 0, 0 4)", nullptr},
      {"TRIANGLE 0 0, 4 0, 0 4", nullptr},
      {"POLYGON (0 0, 4 0, 0 4)", nullptr},
  };
  for (const auto& c : cases) expect_wkt_reading<Triangle2D>(c);
  std::ostringstream out;
  out << kT;
  EXPECT_EQ(out.str(), "TRIANGLE (0 0, 4 0, 0 4)");
}

using Triangle2DFile = TempDir;

TEST_F(Triangle2DFile, RoundTripAndFailures) {
  kT.ToFile(path("t.wkt"));
  EXPECT_EQ(file_content(path("t.wkt")), "TRIANGLE (0 0, 4 0, 0 4)");
  EXPECT_TRUE(Triangle2D::FromFile(path("t.wkt")) == kT);
  ExpectBadPath(kT, path("missing/t.wkt"));
}

}  // namespace
}  // namespace kelvra
