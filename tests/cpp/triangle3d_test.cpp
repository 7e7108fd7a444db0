#include "kelvra/triangle3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <variant>

#include "kelvra/bbox3d.h"
#include "linear3d_test_support.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::captured_stderr;
using testing::error_of;
using testing::ExpectPoint;
using testing::LineThrough;
using testing::PrecisionGuard;

// T of the cases below: the right triangle with legs 4 along x and y.
Triangle3D T() { return Triangle3D::Make({0, 0, 0}, {4, 0, 0}, {0, 4, 0}); }

void ExpectVector(const Vector3D& v, const Vector3D& expected) {
  EXPECT_NEAR(v.x(), expected.x(), 1e-9);
  EXPECT_NEAR(v.y(), expected.y(), 1e-9);
  EXPECT_NEAR(v.z(), expected.z(), 1e-9);
}

void ExpectPointResult(const ShapeIntersection3D& r, const Point3D& expected, double tol = 1e-9) {
  ASSERT_TRUE(r.has_value()) << "empty, expected " << expected;
  ASSERT_TRUE(std::holds_alternative<Point3D>(*r));
  ExpectPoint(std::get<Point3D>(*r), expected, tol);
}

// The segment from `from` to `to`, in this order.
void ExpectSegmentResult(const ShapeIntersection3D& r, const Point3D& from, const Point3D& to) {
  ASSERT_TRUE(r.has_value()) << "empty, expected " << from << " to " << to;
  ASSERT_TRUE(std::holds_alternative<LineSegment3D>(*r));
  const auto& s = std::get<LineSegment3D>(*r);
  ExpectPoint(s.First(), from);
  ExpectPoint(s.Last(), to);
}

TEST(Triangle3D, Measures) {
  PrecisionGuard guard(3);
  const Triangle3D t = T();
  ExpectVector(t.AreaVector(), {0, 0, 8});
  EXPECT_DOUBLE_EQ(t.Area(), 8);
  ExpectVector(t.Normal(), {0, 0, 1});
  EXPECT_DOUBLE_EQ(t.Perimeter(), 8 + 4 * std::sqrt(2.0));
  ExpectPoint(t.Centroid(), {4.0 / 3, 4.0 / 3, 0});
  const auto [u, v] = t.ToAxis();
  ExpectVector(u, {4, 0, 0});
  ExpectVector(v, {0, 4, 0});
  EXPECT_DOUBLE_EQ(t.SignedArea({0, 0, 1}), 8);
  EXPECT_DOUBLE_EQ(t.SignedArea({0, 0, -2}), -16);
  EXPECT_TRUE(t.IsCCW({0, 0, 1}));
  EXPECT_FALSE(t.IsCCW({1, 0, 0}));  // the product is exactly 0
  EXPECT_FALSE(t.IsCCW({0, 0, -1}));
  const Plane plane = t.ToPlane();
  ExpectPoint(plane.origin(), {0, 0, 0});
  ExpectVector(plane.normal(), {0, 0, 1});
  ExpectVector(plane.axis_u(), {1, 0, 0});
  const BBox3D box(t);
  ExpectPoint(box.min(), {0, 0, 0});
  ExpectPoint(box.max(), {4, 4, 0});
  const BBox3D tie(Triangle3D({0, 0, 0}, {4, 0.0009, 0}, {0, 4, -0.0009}));
  ExpectPoint(tie.min(), {0, 0, 0});
  ExpectPoint(tie.max(), {4, 4, 0});
}

TEST(Triangle3D, MakeRefusesOnlyARepeatedNeighbour) {
  PrecisionGuard guard(3);
  EXPECT_EQ(error_of([] {
              Triangle3D::Make({0, 0, 0}, {0, 0, 0}, {1, 1, 1});
            }),
            "points POINT (0 0 0), POINT (0 0 0), POINT (1 1 1) are too close with 3 decimals "
            "precision");
  EXPECT_EQ(error_of([] {
              Triangle3D::Make({0, 0, 0}, {1, 1, 1}, {1, 1, 1.0004});
            }),
            "points POINT (0 0 0), POINT (1 1 1), POINT (1 1 1) are too close with 3 decimals "
            "precision");
  EXPECT_EQ(error_of([] { Triangle3D::Make({0, 0, 0}, {1, 1, 1}, {2, 2, 2}); }), "no exception");
  EXPECT_EQ(error_of([] { Triangle3D::Make({0, 0, 0}, {1, 1, 1}, {0, 0, 0}); }), "no exception");
}

TEST(Triangle3D, LocateAndInterpolate) {
  PrecisionGuard guard(3);
  const Triangle3D t = T();
  const auto st = t.Location({1, 1, 0});
  ASSERT_TRUE(st.has_value());
  EXPECT_DOUBLE_EQ(std::get<0>(*st), 0.25);
  EXPECT_DOUBLE_EQ(std::get<1>(*st), 0.25);
  ExpectPoint(*t.Interpolate(0.25, 0.25), {1, 1, 0});
  EXPECT_FALSE(t.Location({1, 1, 1}).has_value());  // off the plane
  EXPECT_FALSE(t.Location({3, 3, 0}).has_value());  // s + t = 1.5
  ExpectPoint(*t.Interpolate(1.0005, 0), {4.002, 0, 0});
  // A tilted triangle: Location and Interpolate are inverse.
  const Triangle3D tilted = Triangle3D::Make({1, 2, 3}, {4, 0, 5}, {0, 5, 7});
  for (const auto& [s, u] : {std::pair{0.1, 0.2}, std::pair{0.5, 0.5}, std::pair{0.0, 1.0}}) {
    const auto back = tilted.Location(*tilted.Interpolate(s, u));
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(std::get<0>(*back), s, 1e-12);
    EXPECT_NEAR(std::get<1>(*back), u, 1e-12);
  }
}

TEST(Triangle3D, InterpolateOutsideLogsAndGivesNothing) {
  PrecisionGuard guard(3);
  std::optional<Point3D> r;
  const std::string log = captured_stderr([&] { r = T().Interpolate(0.5, 0.6); });
  EXPECT_FALSE(r.has_value());
  EXPECT_EQ(testing::log_lines(log, 'E'), 1);
  EXPECT_NE(log.find("(s, t) = (0.5, 0.6) are not within boundaries [0, 1]"), std::string::npos);
  EXPECT_NE(log.find("triangle3d.cpp"), std::string::npos);
}

TEST(Triangle3D, Contains) {
  PrecisionGuard guard(3);
  const Triangle3D t = T();
  EXPECT_TRUE(t.Contains({1, 1, 0.0005}));
  EXPECT_TRUE(t.Contains({2, 2, 0}));  // on the hypotenuse
  EXPECT_FALSE(t.Contains({1, 1, 0.002}));
  EXPECT_FALSE(t.Contains({3, 3, 0}));
  EXPECT_FALSE(t.Contains({4.002, 0, 0}));  // located, but outside the box
}

// A triangle whose third vertex repeats the first passes Make; its plane
// cannot be made ("zero length axis v"). Like a collinear triangle it
// locates no point, and Location and Contains do not throw.
TEST(Triangle3D, DegenerateTrianglesLocateNothing) {
  PrecisionGuard guard(3);
  const Triangle3D folded = Triangle3D::Make({0, 0, 0}, {1, 1, 1}, {0, 0, 0});
  const Triangle3D collinear = Triangle3D::Make({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
  const Triangle3D repeated({0, 0, 0}, {0, 0, 0}, {1, 1, 1});  // unchecked
  for (const Triangle3D& t : {folded, collinear, repeated}) {
    SCOPED_TRACE(t.ToWkt());
    for (const Point3D& p : {Point3D(0, 0, 0), Point3D(0.5, 0.5, 0.5), Point3D(1, 1, 1)}) {
      EXPECT_FALSE(t.Location(p).has_value());
      EXPECT_FALSE(t.Contains(p));
    }
  }
  EXPECT_EQ(error_of([&] { folded.ToPlane(); }), "zero length axis v");
  EXPECT_EQ(error_of([&] { repeated.ToPlane(); }), "zero length axis u");
  // The collinear triangle's plane is NaN: nothing meets it, nothing throws.
  EXPECT_FALSE(collinear.Intersects(LineThrough({0, 1, 0}, {1, 0, 1})));
  EXPECT_FALSE(collinear.Intersects(Plane::XY()));
  EXPECT_FALSE(collinear.Intersects(T()));
  EXPECT_FALSE(T().Intersects(collinear));
}

TEST(Triangle3D, CrossingsWithLinesRaysAndSegments) {
  PrecisionGuard guard(3);
  const Triangle3D t = T();
  ExpectPointResult(t.Intersection(LineThrough({1, 1, 5}, {1, 1, -5})), {1, 1, 0});
  EXPECT_TRUE(t.Intersects(LineThrough({1, 1, 5}, {1, 1, -5})));
  EXPECT_FALSE(t.Intersection(LineThrough({5, 5, 1}, {5, 5, -1})).has_value());
  // A line in the triangle's plane crosses it but is not reported.
  EXPECT_FALSE(t.Intersects(LineThrough({-1, 1, 0}, {5, 1, 0})));
  EXPECT_FALSE(t.Intersection(Ray3D::Make({1, 1, 5}, {0, 0, 1})).has_value());
  ExpectPointResult(t.Intersection(Ray3D::Make({1, 1, 5}, {0, 0, -1})), {1, 1, 0});
  EXPECT_FALSE(t.Intersects(LineSegment3D::Make({1, 1, 5}, {1, 1, 1})));
  ExpectPointResult(t.Intersection(LineSegment3D::Make({1, 1, 5}, {1, 1, -1})), {1, 1, 0});
  // On the hypotenuse, within the tolerance of the boundary.
  ExpectPointResult(t.Intersection(LineThrough({2, 2, 1}, {2, 2, -1})), {2, 2, 0});
  EXPECT_EQ(error_of([&] {
              t.Intersection(LineSegment3D({1, 1, 1}, {1, 1, 1.0004}));
            }),
            "point POINT (1 1 1) and POINT (1 1 1) are too close with 3 decimals precision");
}

// Far from the origin, origin + direction carries the direction only to the
// spacing of doubles there: the ray follows its unit direction. The ray from
// (B, B, B) along (7, 3, 2) passes P = (B + 7D, B + 3D, B + 2D).
TEST(Triangle3D, RaysFarFromTheOriginKeepTheirDirection) {
  const double d = 1e6;
  const Vector3D along(7, 3, 2);
  for (const auto& c : testing::kFarRayCases) {
    SCOPED_TRACE(c.name);
    PrecisionGuard guard(c.precision);
    const double b = c.base;
    const Point3D o(b, b, b);
    const Point3D p = o + along * d;
    const Point3D past = p + along * d;
    const double far = p.x();
    const double tol = testing::far_ray_tolerance(far);
    // Upright in the plane x = B + 7D, and tilted about P in the plane
    // x + y + z = 3B + 12D.
    const Triangle3D upright({p.x(), b - d, b - d}, {p.x(), b + 9 * d, b - d},
                             {p.x(), b - d, b + 9 * d});
    const Triangle3D tilted(p + Vector3D(-d, -d, 2 * d), p + Vector3D(2 * d, -d, -d),
                            p + Vector3D(-d, 2 * d, -d));
    for (const Triangle3D& t : {upright, tilted}) {
      ExpectPointResult(t.Intersection(Ray3D::Make(o, along)), p, tol);
      ExpectPointResult(t.Intersection(Ray3D::Make(past, -along)), p, tol);
      EXPECT_TRUE(t.Intersects(Ray3D::Make(o, along)));
      EXPECT_FALSE(t.Intersects(Ray3D::Make(o, -along)));
      EXPECT_FALSE(t.Intersects(Ray3D::Make(past, along)));
    }
    // Through (B + 7D, B + 7D, B + 6D), beyond the upright triangle's
    // hypotenuse.
    EXPECT_FALSE(upright.Intersects(Ray3D::Make(o, {7, 7, 6})));
  }
}

// Where the direction's rounding moves the point by less than 1/1024 of the
// tolerance, the crossing is that of the ray's line, bit for bit.
TEST(Triangle3D, OrdinaryRaysKeepTheirLinesCrossing) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> coord(-100, 100);
  std::uniform_real_distribution<double> share(0, 1);
  const auto point = [&] { return Point3D(coord(rng), coord(rng), coord(rng)); };
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    const Triangle3D t(point(), point(), point());
    const Point3D o = point();
    const double s = share(rng);
    const double u = share(rng) * (1 - s);
    const Vector3D aim = (t.A() + (t.B() - t.A()) * s + (t.C() - t.A()) * u) - o;
    const Ray3D ray = Ray3D::Make(o, i % 4 == 0 ? -aim : aim);
    if (testing::ExpectSameAsLineAhead(ray, t.Intersection(ray.ToLine()), t.Intersection(ray))) {
      ++compared;
    }
    ASSERT_FALSE(HasFailure()) << i;
  }
  EXPECT_GT(compared, 1500);
}

// The ray's direction is checked first: at precision 0 its error comes
// before that of the plane of a triangle shorter than the tolerance.
TEST(Triangle3D, RayCrossingsAtPrecisionZero) {
  PrecisionGuard zero(0);
  const Triangle3D small({0, 0, 0}, {0.4, 0, 0}, {0, 0.4, 0});
  EXPECT_EQ(error_of([&] {
              small.Intersects(Ray3D({0.1, 0.1, 1}, Vector3D(0, 0, -1)));
            }),
            "the direction is almost zero with 0 decimals precision");
  EXPECT_EQ(error_of([&] {
              small.Intersects(LineThrough({0.1, 0.1, 1}, {0.1, 0.1, -1}));
            }),
            "zero length axis u");
}

TEST(Triangle3D, CutByAPlane) {
  PrecisionGuard guard(3);
  const Triangle3D t = T();
  const Plane y1 = Plane::FromOriginAndNormal({1, 1, -1}, {0, -1, 0});
  // Ends by increasing distance from (0, 1, 0), the cut line's point nearest
  // the world origin.
  ExpectSegmentResult(t.Intersection(y1), {0, 1, 0}, {3, 1, 0});
  EXPECT_TRUE(t.Intersects(y1));
  const PlaneIntersection from_plane = y1.Intersection(t);
  ASSERT_TRUE(from_plane.has_value());
  ASSERT_EQ(from_plane->index(), 2u);
  EXPECT_EQ(std::get<LineSegment3D>(*from_plane), LineSegment3D::Make({0, 1, 0}, {3, 1, 0}));
  EXPECT_TRUE(y1.Intersects(t));
  // Coplanar, through a vertex only, through an edge: nothing.
  for (const Plane& p : {Plane::XY(), Plane::FromOriginAndNormal({4, 0, 0}, {1, 0, 0}), Plane::ZX(),
                         Plane::FromOriginAndNormal({0, 0, 3}, {0, 0, -1})}) {
    SCOPED_TRACE(p.normal().ToWkt());
    EXPECT_FALSE(t.Intersection(p).has_value());
    EXPECT_FALSE(t.Intersects(p));
    EXPECT_FALSE(p.Intersection(t).has_value());
    EXPECT_FALSE(p.Intersects(t));
  }
  // A tilted cut: x + y + z = 2 meets T from (2, 0, 0) to (0, 2, 0).
  const Plane tilted = Plane::FromOriginAndNormal({2, 0, 0}, {1, 1, 1});
  const auto r = t.Intersection(tilted);
  ASSERT_TRUE(r && std::holds_alternative<LineSegment3D>(*r));
  EXPECT_EQ(std::get<LineSegment3D>(*r), LineSegment3D::Make({2, 0, 0}, {0, 2, 0}));
  EXPECT_EQ(error_of([] {
              Triangle3D({0, 0, 0}, {1, 1, 1}, {0, 0, 0}).Intersects(Plane::XY());
            }),
            "zero length axis v");
}

// The 2D chord's case in 3D: the plane upright through N on the edge (b, c),
// 1.72 from c, and F on the edge (a, b) crosses the line of the edge (c, a)
// within that edge's tolerance beyond c, and the cut was a stub at c. The
// cut is N to F with the normal either way, from the plane's member too, and
// the triangles meet there with a larger one in that plane. Moved along the
// cut to 1e8, where the edges' crossings decide, the same.
TEST(Triangle3D, CutsNearAVertexAreTheChord) {
  PrecisionGuard guard(3);
  for (const auto& [steps, height] : {std::pair{0.0, 0.0}, std::pair{100000.0, 1e8}}) {
    SCOPED_TRACE(height);
    const Vector3D shift(799 * steps, -1398.6 * steps, height);
    const Point3D n = Point3D(1001, 1398.6, 0) + shift;
    const Point3D f = Point3D(1800, 0, 0) + shift;
    const Triangle3D t = Triangle3D::Make(Point3D(0, 0, 0) + shift, Point3D(2000, 0, 0) + shift,
                                          Point3D(1000, 1400, 0) + shift);
    const double tol = 1e-6;
    const auto expect_chord = [&](const auto& r) {
      ASSERT_TRUE(r && std::holds_alternative<LineSegment3D>(*r));
      const LineSegment3D& s = std::get<LineSegment3D>(*r);
      // Ordered from the end nearer the cut's point nearest (0, 0, 0).
      ExpectPoint(s.First(), n, tol);
      ExpectPoint(s.Last(), f, tol);
    };
    const Vector3D up(0, 0, 5);
    for (const Plane& plane :
         {Plane::From3Points(n, f, f + up), Plane::From3Points(f, n, f + up)}) {
      expect_chord(t.Intersection(plane));
      expect_chord(plane.Intersection(t));
    }
    const Vector3D d = f - n;
    const Vector3D w(0, 0, 10);
    const Triangle3D larger = Triangle3D::Make(n - d * 3 - w, f + d * 3 - w, n + w);
    for (const ShapeIntersection3D& r : {t.Intersection(larger), larger.Intersection(t)}) {
      ASSERT_TRUE(r && std::holds_alternative<LineSegment3D>(*r));
      EXPECT_TRUE(std::get<LineSegment3D>(*r).AlmostEquals(LineSegment3D::Make(n, f), tol));
    }
  }
}

// Far from the origin the flattened cut's line runs through the planes'
// line's point nearest (0, 0, 0), hundreds of thousands away, and a point one
// unit on, which carry its direction only to the spacing of doubles there:
// its ends drifted along the cut by 13 to 54 tolerances (the first row is
// the one users met, 11.6 tolerances off the plane). The ends are the exact
// crossings of the edges, from rationals, in the order the cut gives them
// (by distance from that point); one normal is not of unit length.
TEST(Triangle3D, CutsFarFromTheOriginAreTheEdgesCrossings) {
  struct Case {
    int precision;
    Point3D a, b, c;
    Point3D origin;
    Vector3D normal;
    Point3D first, last;
  };
  const Case cases[] = {
      {6,
       {-885083.955, -509902.173, 239700.107},
       {-884910.251, -511090.891, 240026.32},
       {-884053.383, -509484.436, 239298.121},
       {-883961.653, -510116.387, 239292.693},
       {0.6, -0.8, 0},
       {-884676.382038910408, -510652.433779182786, 239827.569266402192},
       {-884944.893859092845, -510853.817644319613, 239961.261331268994}},
      {6,
       {9876543.211, -8765432.109, 1234567.891},
       {9876843.5, -8765132.25, 1234667.125},
       {9876443.75, -8764932.5, 1234967.375},
       {9876600.125, -8765150.5, 1234700.25},
       {30, -40, 120},
       {9876518.012482482940, -8765305.532692322508, 1234669.100565271452},
       {9876756.121470676735, -8765219.503407297656, 1234638.249746564776}},
      {9,
       {12345.678912345, -23456.789123456, 34567.891234567},
       {12395.678912345, -23431.789123456, 34537.891234567},
       {12365.678912345, -23406.789123456, 34587.891234567},
       {12365.5, -23431.5, 34560.5},
       {0.3, 0.5, -0.8},
       {12369.469082906266, -23444.894038175367, 34553.617132230247},
       {12373.490317011934, -23413.298627345113, 34574.872226788779}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.ToWkt());
    PrecisionGuard guard(c.precision);
    const double tol = DOUBLE_EPSILON / 100;
    const Triangle3D t = Triangle3D::Make(c.a, c.b, c.c);
    const Plane plane = Plane::FromOriginAndNormal(c.origin, c.normal);
    const ShapeIntersection3D r = t.Intersection(plane);
    ASSERT_TRUE(r && std::holds_alternative<LineSegment3D>(*r));
    ExpectPoint(std::get<LineSegment3D>(*r).First(), c.first, tol);
    ExpectPoint(std::get<LineSegment3D>(*r).Last(), c.last, tol);
    const PlaneIntersection from_plane = plane.Intersection(t);
    ASSERT_TRUE(from_plane && std::holds_alternative<LineSegment3D>(*from_plane));
    ExpectPoint(std::get<LineSegment3D>(*from_plane).First(), c.first, tol);
  }
}

// Tilted triangles crossing each other near 1e6, at precision 6: each cut
// drifted along the common line by more than the other's length, and the
// overlap was lost. The overlap's ends are exact, from rationals; the
// result's order follows the common line's point nearest (0, 0, 0).
TEST(Triangle3D, TrianglesFarFromTheOriginMeetInTheExactOverlap) {
  PrecisionGuard guard(6);
  struct Case {
    Triangle3D one, other;
    Point3D from, to;
  };
  const Case cases[] = {
      {Triangle3D({743343.969954, 476191.864641, 752187.965258},
                  {743338.986096, 476225.620711, 752189.645693},
                  {743333.130466, 476198.065969, 752181.688391}),
       Triangle3D({743317.233066, 476206.19738, 752188.163881},
                  {743354.343464, 476207.990459, 752163.115085},
                  {743329.504112, 476203.06691, 752203.4591}),
       {743334.783074426, 476205.842621349, 752183.934144972},
       {743339.619479299, 476205.071934388, 752187.029745078}},
      {Triangle3D({-833872.000338, -777901.500142, 692082.284288},
                  {-833886.859939, -777889.555431, 692082.465446},
                  {-833868.152285, -777886.769591, 692080.799511}),
       Triangle3D({-833880.440367, -777892.027423, 692085.661465},
                  {-833871.516272, -777892.151773, 692084.652781},
                  {-833875.673271, -777888.827259, 692077.028655}),
       {-833873.227516389, -777890.783224216, 692081.514280645},
       {-833878.361958756, -777890.632182116, 692081.897642440}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.one.ToWkt());
    for (const ShapeIntersection3D& r :
         {c.one.Intersection(c.other), c.other.Intersection(c.one)}) {
      ASSERT_TRUE(r && std::holds_alternative<LineSegment3D>(*r));
      const LineSegment3D& s = std::get<LineSegment3D>(*r);
      const bool forward = s.First().AlmostEquals(c.from, 1e-3);
      ExpectPoint(s.First(), forward ? c.from : c.to, 1e-8);
      ExpectPoint(s.Last(), forward ? c.to : c.from, 1e-8);
    }
  }
}

// Two ends apart by more than the tolerance in the triangle's plane
// coordinates but within it on every axis in space (along a diagonal): the
// cut is that point. Lifting the flattened ends refused them ("too close"),
// and the triangles' intersection threw with it.
TEST(Triangle3D, ACutShorterThanTheToleranceIsAPoint) {
  PrecisionGuard guard(3);
  const Triangle3D t =
      Triangle3D::Make({-0.952, -0.545, -0.833}, {0.712, 0.773, -0.68}, {0.332, 0.668, 0.432});
  const Triangle3D u =
      Triangle3D::Make({0.982, 0.184, 0.093}, {-0.614, -0.182, -0.484}, {0.54, 0.088, -0.089});
  ExpectPointResult(u.Intersection(t.ToPlane()), {-0.546, -0.166, -0.461}, 1e-3);
  EXPECT_FALSE(t.Intersection(u).has_value());  // a cut that is no segment meets nothing
}

TEST(Triangle3D, TrianglesMeetInTheOverlapOfTheirCuts) {
  PrecisionGuard guard(3);
  const Triangle3D t = T();
  ExpectSegmentResult(t.Intersection(Triangle3D::Make({1, 1, -1}, {3, 1, -1}, {2, 1, 2})),
                      {4.0 / 3, 1, 0}, {8.0 / 3, 1, 0});
  ExpectSegmentResult(t.Intersection(Triangle3D::Make({2, 1, -1}, {4, 1, -1}, {3, 1, 2})),
                      {7.0 / 3, 1, 0}, {3, 1, 0});
  const Triangle3D far = Triangle3D::Make({5, 1, -1}, {7, 1, -1}, {6, 1, 2});
  EXPECT_FALSE(t.Intersection(far).has_value());
  EXPECT_FALSE(t.Intersects(far));
  // Coplanar triangles and a triangle touching T's plane at a vertex only.
  EXPECT_FALSE(t.Intersects(Triangle3D::Make({1, 1, 0}, {2, 1, 0}, {1, 2, 0})));
  EXPECT_FALSE(t.Intersects(Triangle3D::Make({1, 1, 0}, {2, 1, 1}, {1, 2, 1})));
}

// The cuts' ends are ordered by distance from the common line's point nearest
// the world origin, so when that point lies inside a cut the two cuts can run
// opposite ways. Here the common line is the x axis and that point is the
// origin; T1 lies in z = 0 with its cut [lo1, hi1], T2 in y = 0 with its cut
// [lo2, hi2]. Every pairing must give the true overlap, in both call orders.
TEST(Triangle3D, EveryPairingOfTheCutsGivesTheTrueOverlap) {
  PrecisionGuard guard(3);
  const auto in_xy = [](double lo, double hi) {
    return Triangle3D::Make({2 * lo, -1, 0}, {2 * hi, -1, 0}, {0, 1, 0});
  };
  const auto in_zx = [](double lo, double hi) {
    return Triangle3D::Make({2 * lo, 0, -1}, {2 * hi, 0, -1}, {0, 0, 1});
  };
  struct Case {
    double lo1, hi1, lo2, hi2;
  } cases[] = {
      {-1.5, 2.5, -2, 1},  // the cuts run opposite ways, ends A and C inside
      {-2, 1, -1.5, 2.5},  // ... ends D and B inside
      {1, 3, 2, 4},        // same way, beyond the origin
      {-3, -1, -2, 2},     // straddling the origin
      {-1, 1, -3, 3},      // one within the other
      {-3, 3, -1, 1},      //
      {-0.5, 3, -3, 0.5},  //
      {0.5, 2, -2, -0.5},  // apart across the origin
      {1, 2, 3, 4},        // apart on one side
      {1, 2, 2, 3},        // meeting end to end
      {-2, 1, 1, 3},       //
      {-2, -1, -1, 0.5},   //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "[" << c.lo1 << ", " << c.hi1 << "] and [" << c.lo2 << ", " << c.hi2 << "]");
    const Triangle3D t1 = in_xy(c.lo1, c.hi1);
    const Triangle3D t2 = in_zx(c.lo2, c.hi2);
    const double lo = std::max(c.lo1, c.lo2);
    const double hi = std::min(c.hi1, c.hi2);
    for (const ShapeIntersection3D& r : {t1.Intersection(t2), t2.Intersection(t1)}) {
      if (hi < lo) {
        EXPECT_FALSE(r.has_value());
      } else if (hi == lo) {
        ExpectPointResult(r, {lo, 0, 0});
      } else {
        ASSERT_TRUE(r && std::holds_alternative<LineSegment3D>(*r));
        EXPECT_EQ(std::get<LineSegment3D>(*r), LineSegment3D::Make({lo, 0, 0}, {hi, 0, 0}))
            << std::get<LineSegment3D>(*r);
      }
    }
    EXPECT_EQ(t1.Intersects(t2), hi >= lo);
    EXPECT_EQ(t2.Intersects(t1), hi >= lo);
  }
}

TEST(Triangle3D, PairingExampleRunsAlongThisTrianglesCut) {
  PrecisionGuard guard(3);
  const Triangle3D a = Triangle3D::Make({-3, -1, 0}, {5, -1, 0}, {0, 1, 0});
  const Triangle3D b = Triangle3D::Make({-3, 0, -1}, {3, 0, -1}, {-1, 0, 1});
  ExpectSegmentResult(a.Intersection(b), {-1.5, 0, 0}, {1, 0, 0});
  ExpectSegmentResult(b.Intersection(a), {1, 0, 0}, {-1.5, 0, 0});
}

TEST(Triangle3D, PolygonAndNotProvided) {
  PrecisionGuard guard(3);
  const Polygon3D p = T().ToPolygon();
  EXPECT_EQ(p.Size(), 3u);
  EXPECT_DOUBLE_EQ(p.Area(), 8);
  EXPECT_EQ(error_of([] {
              Triangle3D::Make({0, 0, 0}, {0, 4, 0}, {4, 0, 0}).ToPolygon();
            }),
            "cannot create polygon with points in anti clock-wise order");
  EXPECT_EQ(error_of([] { T().DistanceTo({0, 0, 0}); }), "not implemented");
}

TEST(Triangle3D, Equality) {
  PrecisionGuard guard(3);
  EXPECT_EQ(T(), Triangle3D({0, 0, 0.0004}, {4, 0, 0}, {0, 4, 0}));
  EXPECT_FALSE(T() == Triangle3D({4, 0, 0}, {0, 4, 0}, {0, 0, 0}));
  EXPECT_FALSE(T().AlmostEquals(Triangle3D({0, 0, 0}, {4, 0, 0}, {0, 4.05, 0}), 0.01));
  EXPECT_TRUE(T().AlmostEquals(Triangle3D({0, 0, 0}, {4, 0, 0}, {0, 4.05, 0}), 0.1));
}

TEST(Triangle3D, WritesAndReadsItsWkt) {
  PrecisionGuard guard(3);
  EXPECT_EQ(T().ToWkt(), "TRIANGLE (0 0 0, 4 0 0, 0 4 0)");
  std::ostringstream os;
  os << Triangle3D({1.23456, 0.00049, 0}, {4, 0, 0}, {0, 4, 0});
  EXPECT_EQ(os.str(), "TRIANGLE (1.235 0 0, 4 0 0, 0 4 0)");
  EXPECT_EQ(Triangle3D::FromWkt("triangle(0 0 0,4 0 0,0 4 0)"), T());
  for (const char* text :
       {"TRIANGLE (0 0 0, 4 0 0)", "TRIANGLE ()", "TRIANGLE (0 0, 4 0, 0 4)",
        "TRIANGLE (0 0 0, 4 0 0, 0 4 0, 1 1 1)", "TRIANGLE ((0 0 0, 4 0 0, 0 4 0))",
        "TRIANGLE (0 0 0, 0 0 0, 1 1 1)", "POLYGON (0 0 0, 4 0 0, 0 4 0)"}) {
    testing::ExpectWktRejected<Triangle3D>(text, "triangle3d.cpp");
  }
}

class Triangle3DFiles : public testing::TempDir {};

TEST_F(Triangle3DFiles, RoundTripAndBadPaths) {
  PrecisionGuard guard(3);
  T().ToFile(path("t.wkt"));
  EXPECT_EQ(Triangle3D::FromFile(path("t.wkt")), T());
  testing::ExpectBadPath(T(), path("none/t.wkt"));
}

}  // namespace
}  // namespace kelvra
