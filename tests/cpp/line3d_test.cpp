/*
 * Exercises Line3D, a 3D line built from two points or from a point and a vector, against points,
 * lines, rays and segments. LineThrough, Make, FromWkt and FromFile build lines, and Intersection,
 * Distance, DistanceTo, Contains and AlmostEquals query them. Most tests pin the global precision
 * with PrecisionGuard, because factory refusals, the touch threshold and equality all follow it.
 * Distance returns an optional connecting segment, which is empty when the lines touch, and its
 * errors come from the segment factory. Other tests push NaN, infinite and near-overflow
 * coordinates and extreme precisions through the same calls.
 */
#include "kelvra/line3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "kelvra/line_segment3d.h"
#include "kelvra/ray3d.h"
#include "linear3d_test_support.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::error_of;
using testing::ExpectConnection;
using testing::ExpectCrossing;
using testing::ExpectPoint;
using testing::LineThrough;
using testing::PrecisionGuard;

TEST(Line3D, FactoriesAndAccessors) {
  const Line3D by_points = LineThrough({1, 2, 3}, {1, 2, 5});
  const Line3D by_vector = Line3D::Make(Point3D(1, 2, 3), Vector3D(0, 0, 2));
  // Both factories must agree. Direction is normalised, so (0, 0, 2) becomes (0, 0, 1), while Last
  // is the first point plus the given vector: (1, 2, 3) + (0, 0, 2) = (1, 2, 5).
  for (const Line3D& line : {by_points, by_vector}) {
    ExpectPoint(line.Direction().ToPoint(), {0, 0, 1});
    ExpectPoint(line.Last(), {1, 2, 5});
    EXPECT_EQ(line.ToWkt(), "LINE (1 2 3, 1 2 5)");
  }
  // First and Origin are one stored point, returned by reference.
  EXPECT_EQ(&by_points.First(), &by_points.Origin());
  std::ostringstream os;
  os << by_vector;
  EXPECT_EQ(os.str(), "LINE (1 2 3, 1 2 5)");
}

TEST(Line3D, FactoriesRefuseDegenerateInput) {
  PrecisionGuard guard(3);
  // At precision 3 both (0, 0, 0) and (0.0004, 0, 0) round to the origin, so the factory refuses
  // them, and the message prints the rounded coordinates.
  EXPECT_EQ(error_of([] {
              LineThrough({0, 0, 0}, {0.0004, 0, 0});
            }),
            "point POINT (0 0 0) and POINT (0 0 0) are too close with 3 decimals precision");
  // A vector of length 0.0005 is refused as almost zero at precision 3.
  EXPECT_EQ(error_of([] { Line3D::Make(Point3D(0, 0, 0), Vector3D(0, 0, 0.0005)); }),
            "the direction is almost zero with 3 decimals precision");
  // The message rounds the points and names the precision of the moment.
  PrecisionGuard six(6);
  // The inner guard at 6 rules for the rest of the test, and 1.23456789 and 1.2345679 both print
  // as 1.234568.
  EXPECT_EQ(error_of([] {
              LineThrough({1.23456789, 0, 0}, {1.2345679, 0, 0});
            }),
            "point POINT (1.234568 0 0) and POINT (1.234568 0 0) are too close with 6 decimals "
            "precision");
}

TEST(Line3D, EqualityIsGeometric) {
  PrecisionGuard guard(3);
  const Line3D x_axis = LineThrough({0, 0, 0}, {1, 0, 0});
  // Equality ignores which way the points run and where on the line they sit. Offsets of 0.0005 in
  // y still count as the x axis at precision 3, but 0.002 does not.
  EXPECT_EQ(x_axis, LineThrough({1, 0, 0}, {0, 0, 0}));
  EXPECT_EQ(x_axis, LineThrough({5, 0.0005, 0}, {7, 0.0005, 0}));
  EXPECT_FALSE(x_axis == LineThrough({5, 0.002, 0}, {7, 0.002, 0}));
  const Line3D off = LineThrough({3, 0.05, 0}, {4, 0.05, 0});
  // AlmostEquals uses the tolerance it is given, not the guard, so the 0.05 offset passes at 0.1
  // and fails at 0.01.
  EXPECT_TRUE(x_axis.AlmostEquals(off, 0.1));
  EXPECT_TRUE(x_axis.AlmostEquals(x_axis, 0.1));
  EXPECT_FALSE(x_axis.AlmostEquals(off, 0.01));
  EXPECT_FALSE(x_axis == LineThrough({0, 0, 0}, {1, 1, 0}));
}

TEST(Line3D, PointQueries) {
  PrecisionGuard guard(3);
  const Line3D line = LineThrough({0, 0, 0}, {2, 0, 0});
  ExpectPoint(line.ProjectOnto({1, 3, 4}), {1, 0, 0});
  EXPECT_DOUBLE_EQ(line.DistanceTo(Point3D(1, 3, 4)), 5);
  // A point 0.0009 off the axis lies within the precision-3 tolerance and 0.0011 does not. A point
  // far along the line still counts as contained.
  EXPECT_TRUE(line.Contains({5, 0.0009, 0}));
  EXPECT_FALSE(line.Contains({5, 0.0011, 0}));
  EXPECT_TRUE(line.Contains({-100, 0, 0}));
}

TEST(Line3D, ConstructedFromEqualPointsGivesNanResults) {
  // The plain constructor does not validate. Equal points give a NaN direction, so every query on
  // this line returns NaN or false instead of throwing.
  const Line3D line({1, 1, 1}, Point3D(1, 1, 1));
  EXPECT_TRUE(std::isnan(line.Direction().x()));
  EXPECT_TRUE(std::isnan(line.ProjectOnto({2, 2, 2}).x()));
  EXPECT_TRUE(std::isnan(line.DistanceTo(Point3D(2, 2, 2))));
  EXPECT_FALSE(line.Contains({1, 1, 1}));
}

TEST(Line3D, IntersectionWithLines) {
  PrecisionGuard guard(3);
  const Line3D line = LineThrough({0, 0, 0}, {2, 0, 0});
  ExpectCrossing(line.Intersection(LineThrough({1, -1, 0}, {1, 1, 0})), {1, 0, 0});
  EXPECT_TRUE(line.Intersects(LineThrough({1, -1, 0}, {1, 1, 0})));
  const Line3D skew = LineThrough({0, 0, 1}, {0, 1, 1});
  const Line3D parallel = LineThrough({0, 1, 0}, {1, 1, 0});
  const Line3D coincident = LineThrough({5, 0, 0}, {6, 0, 0});
  // Skew, parallel and coincident lines all report no point, so a coincident line counts as no
  // intersection.
  for (const Line3D& other : {skew, parallel, coincident}) {
    EXPECT_FALSE(line.Intersection(other).has_value()) << other;
    EXPECT_FALSE(line.Intersects(other)) << other;
  }
  // A degenerate line is no error for the intersection.
  EXPECT_FALSE(line.Intersects(Line3D({1, 1, 1}, Point3D(1, 1, 1))));
}

TEST(Line3D, IntersectionWithRaysLiesOnTheRay) {
  PrecisionGuard guard(3);
  const Line3D line = LineThrough({-1, -1, 0}, {-1, 1, 0});
  // The crossing lies behind the ray's origin.
  EXPECT_FALSE(line.Intersection(Ray3D::Make({0, 0, 0}, {1, 0, 0})).has_value());
  const Ray3D back = Ray3D::Make({0, 0, 0}, {-1, 0, 0});
  ExpectCrossing(line.Intersection(back), {-1, 0, 0});
  EXPECT_TRUE(line.Intersects(back));
}

TEST(Line3D, IntersectionWithSegments) {
  PrecisionGuard guard(3);
  const Line3D line = LineThrough({1, -1, 0}, {1, 1, 0});
  ExpectCrossing(line.Intersection(LineSegment3D::Make({0, 0, 0}, {2, 0, 0})), {1, 0, 0});
  EXPECT_FALSE(line.Intersects(LineSegment3D::Make({3, 0, 0}, {5, 0, 0})));
}

TEST(Line3D, DistanceToLines) {
  PrecisionGuard guard(3);
  const Line3D x_axis = LineThrough({0, 0, 0}, {1, 0, 0});
  const Line3D skew = LineThrough({0, 0, 1}, {0, 1, 1});
  // The connecting segment runs from this line to the other. For the x axis and the skew line at z
  // = 1 it goes from the origin up to (0, 0, 1).
  ExpectConnection(x_axis.Distance(skew), {0, 0, 0}, {0, 0, 1});
  EXPECT_DOUBLE_EQ(x_axis.DistanceTo(skew), 1);
  // Parallel lines: a perpendicular from this line's first point.
  ExpectConnection(x_axis.Distance(LineThrough({5, 1, 0}, {7, 1, 0})), {0, 0, 0}, {0, 1, 0});
  // Each case touches, so Distance gives no segment and DistanceTo gives 0: a coincident line, a
  // crossing line, and a gap of 0.0014, which rounds to 0.001 at precision 3.
  for (const Line3D& touching :
       {LineThrough({2, 0, 0}, {3, 0, 0}), LineThrough({4, -1, 0}, {4, 1, 0}),
        LineThrough({0, 0, 0.0014}, {0, 1, 0.0014})}) {
    EXPECT_FALSE(x_axis.Distance(touching).has_value()) << touching;
    EXPECT_EQ(x_axis.DistanceTo(touching), 0) << touching;
  }
  // Just above the touch threshold the gap is reported unrounded.
  EXPECT_DOUBLE_EQ(x_axis.DistanceTo(LineThrough({0, 0, 0.0016}, {0, 1, 0.0016})), 0.0016);
}

TEST(Line3D, DistanceWithADiagonalGapBelowTheSegmentTolerance) {
  PrecisionGuard guard(3);
  // The gap is 0.00156 (rounded 0.002, not touching) while each coordinate
  // differs by only 0.0009, so the connecting segment cannot be made.
  const Line3D a = LineThrough({0, 0, 0}, {1, -1, 0});
  const Line3D b = LineThrough({0.0009, 0.0009, 0.0009}, {1.0009, 1.0009, -1.9991});
  // The gap is not touching, yet the segment factory refuses the rounded end points, and its
  // message is what surfaces from Distance.
  EXPECT_EQ(error_of([&] { a.Distance(b); }),
            "point POINT (0 0 0) and POINT (0.001 0.001 0.001) are too close with 3 decimals "
            "precision");
}

TEST(Line3D, DistanceToRaysAndSegmentsRunsFromTheLine) {
  PrecisionGuard guard(3);
  const Line3D line = LineThrough({-2, 0, 1}, {-1, 1, 1});
  const Ray3D ray = Ray3D::Make({0, 0, 0}, {1, 0, 0});
  const auto from_ray = ray.Distance(line);
  ASSERT_TRUE(from_ray.has_value());
  // The line-to-ray connection is the ray-to-line connection reversed: First lies on the line and
  // Last on the ray, with the same length.
  ExpectConnection(line.Distance(ray), from_ray->Last(), from_ray->First());
  EXPECT_DOUBLE_EQ(line.DistanceTo(ray), from_ray->Length());
  const LineSegment3D segment = LineSegment3D::Make({3, 1, 5}, {3, 2, 5});
  const auto from_segment = segment.Distance(line);
  ASSERT_TRUE(from_segment.has_value());
  ExpectConnection(line.Distance(segment), from_segment->Last(), from_segment->First());
  EXPECT_DOUBLE_EQ(line.DistanceTo(segment), from_segment->Length());
  // The ray starts on the line, so they touch and no segment is returned. Likewise the segment
  // starting at (-2, 0, 1) gives 0.
  EXPECT_FALSE(line.Distance(Ray3D::Make({-2, 0, 1}, {0, 0, 1})).has_value());
  EXPECT_EQ(line.DistanceTo(LineSegment3D::Make({-2, 0, 1}, {0, 0, 0})), 0);
}

TEST(Line3D, DistanceOfDegenerateLinesNamesTheRole) {
  PrecisionGuard guard(3);
  const Line3D degenerate({1, 1, 1}, Point3D(1, 1, 1));
  const Line3D good = LineThrough({0, 0, 0}, {1, 0, 0});
  // Errors name a degenerate line by its role: L1 for the line asked and L2 for the argument.
  const std::string l1 = "invalid input: L1_P0, L1_P1 makes a zero length line";
  const std::string l2 = "invalid input: L2_P0, L2_P1 makes a zero length line";
  EXPECT_EQ(error_of([&] { degenerate.Distance(good); }), l1);
  // With both sides degenerate, L1 is reported, so the asking line is checked first.
  EXPECT_EQ(error_of([&] { degenerate.DistanceTo(degenerate); }), l1);
  EXPECT_EQ(error_of([&] { good.Distance(degenerate); }), l2);
  // The ray asks, so the degenerate line is the second one.
  EXPECT_EQ(error_of([&] { degenerate.Distance(Ray3D::Make({0, 0, 0}, {1, 0, 0})); }), l2);
  EXPECT_EQ(error_of([&] {
              degenerate.DistanceTo(LineSegment3D::Make({0, 0, 0}, {1, 0, 0}));
            }),
            l2);
}

TEST(Line3D, NonFiniteInputNeverCrashes) {
  PrecisionGuard guard(3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN and infinite coordinates get past LineThrough. The queries that follow must give false or
  // NaN rather than crash or throw.
  const Line3D with_nan = LineThrough({0, 0, 0}, {nan, 1, 0});
  const Line3D with_inf = LineThrough({0, 0, 0}, {inf, 1, 0});
  const Line3D y_axis = LineThrough({0, -1, 0}, {0, 1, 0});
  for (const Line3D& bad : {with_nan, with_inf}) {
    EXPECT_FALSE(bad.Intersects(y_axis));
    EXPECT_FALSE(bad == y_axis);
    EXPECT_FALSE(bad.Contains({0, 0, 0}));
    // NaN parameters never touch: the connecting segment carries the NaN.
    const auto d = bad.Distance(y_axis);
    ASSERT_TRUE(d.has_value());
    EXPECT_TRUE(std::isnan(d->Length()));
  }
  EXPECT_EQ(with_nan.ToWkt(), "LINE (0 0 0, nan 1 0)");
}

// The closest-approach products are of the fourth power of the coordinates
// and overflowed from about 1e77 (NaN parameters). Finite lines are measured
// on differences scaled by powers of two, to the end of the range. (These
// lines meet because the points computed on both coincide: at such sizes the
// tolerance lies far below the spacing of doubles.)
TEST(Line3D, HugeCoordinatesMeetAndMeasure) {
  PrecisionGuard guard(3);
  for (const double s : {1e80, 1e155, 1e300}) {
    SCOPED_TRACE(s);
    // Results are divided by s before comparing, so the 1e-15 slack is relative at every scale,
    // including 1e155 and 1e300, where squared coordinates overflow.
    const auto near = [s](const Point3D& p, const Point3D& q) {
      ExpectPoint(p * (1 / s), q * (1 / s), 1e-15);
    };
    const Line3D diagonal = LineThrough({0, 0, 0}, {s, s, 0});
    const Line3D across = LineThrough({s, 0, 0}, {0, s, 0});
    const auto p = diagonal.Intersection(across);
    ASSERT_TRUE(p.has_value());
    near(std::get<Point3D>(*p), {s / 2, s / 2, 0});
    EXPECT_EQ(diagonal.DistanceTo(across), 0);
    // Skew by s / 8, and parallel at s / 4 along y (s / 4 / sqrt(2) apart).
    const auto skew = diagonal.Distance(LineThrough({s, 0, s / 8}, {0, s, s / 8}));
    ASSERT_TRUE(skew.has_value());
    near(skew->First(), {s / 2, s / 2, 0});
    near(skew->Last(), {s / 2, s / 2, s / 8});
    EXPECT_FALSE(diagonal.Intersects(LineThrough({s, 0, s / 8}, {0, s, s / 8})));
    // The parallel line is shifted s / 4 along y. Both lines run at 45 degrees, so the
    // perpendicular gap is s / 4 / sqrt(2), about 0.177 s.
    EXPECT_NEAR(diagonal.DistanceTo(LineThrough({0, s / 4, 0}, {s, s + s / 4, 0})) / s,
                0.25 / std::sqrt(2.0), 1e-15);
    // Segments from the unchecked constructor must also cross, and they must measure s / 8 to the
    // raised copy.
    const LineSegment3D along(Point3D(0, 0, 0), Point3D(s, s, 0));
    EXPECT_TRUE(along.Intersects(LineSegment3D({s, 0, 0}, {0, s, 0})));
    EXPECT_NEAR(along.DistanceTo(LineSegment3D({s, 0, s / 8}, {0, s, s / 8})) / s, 0.125, 1e-15);
  }
}

TEST(Line3D, AnyPrecisionGivesAResultOrTheFactoryError) {
  struct Case {
    int precision;
    const char* outcome;
  };
  // At precision 400 or INT_MAX the skew lines still connect (0, 0, 0) to (0, 0, 1). At -3 or
  // INT_MIN both end points round together, so the segment factory refuses them.
  const Case cases[] = {
      {400, "LINESTRING (0 0 0, 0 0 1)"},
      {std::numeric_limits<int>::max(), "LINESTRING (0 0 0, 0 0 1)"},
      {-3, "point POINT (0 0 0) and POINT (0 0 0) are too close with -3 decimals precision"},
      {std::numeric_limits<int>::min(),
       "point POINT (0 0 0) and POINT (0 0 0) are too close with -2147483648 decimals "
       "precision"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.precision);
    PrecisionGuard guard(c.precision);
    std::string outcome;
    const std::string error = error_of([&] {
      const auto d = LineThrough({0, 0, 0}, {1, 0, 0}).Distance(LineThrough({0, 0, 1}, {0, 1, 1}));
      outcome = d ? d->ToWkt() : "touching";
    });
    // The outcome and the error are folded into one string, so each row has a single expected
    // value.
    EXPECT_EQ(error == "no exception" ? outcome : error, c.outcome);
  }
}

TEST(Line3D, ReadsItsWkt) {
  PrecisionGuard guard(3);
  // The keyword is read in any case, and text after the closing bracket is ignored.
  EXPECT_EQ(Line3D::FromWkt("line(1 2 3, 4 5 6)"), LineThrough({1, 2, 3}, {4, 5, 6}));
  const Line3D trailing = Line3D::FromWkt("LINE (1 2 3, 4 5 6) and more words");
  ExpectPoint(trailing.Last(), {4, 5, 6});
  // Blanks around the comma are optional: "10" reads whole.
  for (const char* text :
       {"LINE (1 2 3,10 5 6)", "LINE (1 2 3 ,10 5 6)", "LINE (1 2 3 ,  10 5 6)"}) {
    SCOPED_TRACE(text);
    const Line3D tight = Line3D::FromWkt(text);
    ExpectPoint(tight.First(), {1, 2, 3});
    ExpectPoint(tight.Last(), {10, 5, 6});
  }
  const Line3D line = LineThrough({0.1, -2.5, 1e-4}, {7, 8, 9});
  // Writing, reading and writing again gives identical text.
  EXPECT_EQ(Line3D::FromWkt(line.ToWkt()).ToWkt(), line.ToWkt());
}

TEST(Line3D, RejectsBadWkt) {
  PrecisionGuard guard(3);
  for (const char* text :
       {"LINE (1 2 3 4 5 6)", "LINE (1 2 3, 4 5 6, 7 8 9)", "LINE (1 2 3, 1 2 3)",
        "RAY (1 2 3, 4 5 6)", "LINE (1 2, 4 5 6)", "LINE 1 2 3, 4 5 6", "LINE (1 2 3, 4 5 6", "",
        "LINE (1 2 3, 4 5 6 7)", "LINE (1 2 3,)4 5 6"}) {
    // Each text is refused for a different reason: wrong point count or dimension, coinciding
    // points, another keyword, missing brackets, empty input, or a stray bracket after the comma.
    testing::ExpectWktRejected<Line3D>(text, "line3d.cpp");
  }
}

class Line3DFiles : public testing::TempDir {};

TEST_F(Line3DFiles, RoundTripAndBadPaths) {
  PrecisionGuard guard(3);
  const Line3D line = LineThrough({1, 2, 3}, {4, 5, 6});
  line.ToFile(path("line.wkt"));
  std::ifstream in(path("line.wkt"));
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // ToFile writes exactly the WKT text, with no trailing newline.
  EXPECT_EQ(content, "LINE (1 2 3, 4 5 6)");
  EXPECT_EQ(Line3D::FromFile(path("line.wkt")), line);

  // The path sits under a directory that does not exist, so writing must fail.
  testing::ExpectBadPath(line, path("none/line.wkt"));
}

}  // namespace
}  // namespace kelvra
