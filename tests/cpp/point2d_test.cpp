/*
 * Checks Point2D against the global DECIMAL_PRECISION, which sets the tolerance for equality and
 * for refusing near-zero divisors, and the number of decimals WKT output is rounded to, while
 * distance stays unrounded. Tests that change the precision open a PrecisionGuard first and may
 * then assign DECIMAL_PRECISION directly. WKT is read leniently around the coordinate pair, and
 * each read failure throws after logging. The TempDir fixture supplies the paths for the ToFile
 * and FromFile checks, whose failures log the path.
 */
#include "kelvra/point2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "test_support.h"

namespace kelvra {
namespace {

using testing::PrecisionGuard;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Point2D, EqualityUsesTheCurrentTolerance) {
  PrecisionGuard guard(3);
  EXPECT_TRUE(Point2D(1, 2) == Point2D(1.0009, 2));  // difference 0.0008999999999999009
  // At precision 3 the gap of 0.0011 falls outside the tolerance that the 0.0009 gap above fits
  // in.
  EXPECT_FALSE(Point2D(1, 2) == Point2D(1.0011, 2));
  DECIMAL_PRECISION = 6;
  // The tolerance is read at each comparison, so raising the precision makes the same 0.0009 gap
  // unequal.
  EXPECT_FALSE(Point2D(1, 2) == Point2D(1.0009, 2));
  // AlmostEquals takes its tolerance as an argument, so the precision of 6 set above does not
  // affect it.
  EXPECT_TRUE(Point2D(1, 2).AlmostEquals(Point2D(1.0009, 2.0009), 0.001));
  const Point2D nan_point(kNaN, 0);
  EXPECT_FALSE(nan_point == nan_point);  // NaN equals nothing, itself included
}

TEST(Point2D, Arithmetic) {
  EXPECT_EQ(Point2D(1, 2) - Point2D(0.5, 0.5), Vector2D(0.5, 1.5));
  EXPECT_EQ(Point2D(1, 2) + Vector2D(1, 1), Point2D(2, 3));
  EXPECT_EQ(Point2D(1, 2) - Vector2D(1, 1), Point2D(0, 1));
  EXPECT_EQ(Point2D(1, 2) * 2.0, Point2D(2, 4));
  EXPECT_EQ(2.0 * Point2D(1, 2), Point2D(2, 4));
  Point2D p(1, 1);
  Point2D& moved = (p += Vector2D(1, 2));
  EXPECT_EQ(&moved, &p);  // in place, returns the point itself
  EXPECT_EQ(p, Point2D(2, 3));
  EXPECT_EQ(Point2D(Vector2D(3, 4)), Point2D(3, 4));
  EXPECT_EQ(Point2D::Zero().ToVector(), Vector2D(0, 0));
}

TEST(Point2D, DivisionRefusesDivisorsWithinTheTolerance) {
  PrecisionGuard guard(3);
  // A divisor equal to the tolerance counts as zero, so the bound is inclusive.
  EXPECT_EQ(testing::error_of([] { Point2D(2, 4) / 0.001; }), "division by zero");
  EXPECT_EQ(testing::error_of([] { Point2D(2, 4) / 0.0; }), "division by zero");
  const Point2D q = Point2D(2, 4) / 0.0011;
  EXPECT_DOUBLE_EQ(q.x(), 1818.181818181818);
  EXPECT_DOUBLE_EQ(q.y(), 3636.363636363636);
  DECIMAL_PRECISION = 6;
  EXPECT_NO_THROW(Point2D(2, 4) / 0.001);
}

TEST(Point2D, DistanceIsNotRounded) {
  EXPECT_EQ(Point2D(0, 0).DistanceTo(Point2D(3, 4)), 5.0);
  // Exact equality: the result carries no rounding to DECIMAL_PRECISION.
  EXPECT_EQ(Point2D(0, 0).DistanceTo(Point2D(0.0001, 0)), 0.0001);
}

TEST(Point2D, WritesRoundedWkt) {
  PrecisionGuard guard(3);
  EXPECT_EQ(Point2D(1, 1000000).ToWkt(), "POINT (1 1e+06)");
  // Rounding to three decimals keeps the sign, so -0.0004 prints as -0 and 0.0001 as 0.
  EXPECT_EQ(Point2D(-0.0004, 0.0001).ToWkt(), "POINT (-0 0)");
  EXPECT_EQ(Point2D(1.23456, -0.0004).ToWkt(), "POINT (1.235 -0)");
  // The sign of a NaN is not printed.
  EXPECT_EQ(Point2D(kNaN, -kNaN).ToWkt(), "POINT (nan nan)");
  // Rounding 1e306 at precision 3 would overflow; finite data stays finite.
  EXPECT_EQ(Point2D(1e306, 0).ToWkt(), "POINT (1e+306 0)");
  DECIMAL_PRECISION = 309;
  EXPECT_EQ(Point2D(0.5, 2).ToWkt(), "POINT (0.5 2)");
  std::ostringstream os;
  // Streaming writes the same text as ToWkt.
  os << Point2D(1, 2);
  EXPECT_EQ(os.str(), "POINT (1 2)");
}

TEST(Point2D, ReadsWkt) {
  // The keyword matches in any case, and text after the closing parenthesis is ignored.
  EXPECT_EQ(Point2D::FromWkt("point (1 2) and more"), Point2D(1, 2));
  EXPECT_EQ(Point2D::FromWkt("  Point( 1 2 )"), Point2D(1, 2));
  const Point2D odd = Point2D::FromWkt("POINT (nan inf)");
  EXPECT_TRUE(std::isnan(odd.x()));
  EXPECT_TRUE(std::isinf(odd.y()));
}

TEST(Point2D, EveryReadFailureLogsTheTextAndThrows) {
  for (const std::string text :
       {"POINT (1 2 3)", "POINT (1,2)", "POINT 1 2", "POINT Z (1 2)", "VECTOR (1 2)", "",
        "POINT (1 x)", "POINT (1e400 2)", "POINT (1 2"}) {
    // Covers an extra coordinate, a comma, missing or unclosed parentheses, a dimension tag, a
    // wrong keyword, empty text, a non-number and a value out of double range.
    testing::ExpectWktRejected<Point2D>(text, "point2d.cpp");
  }
}

using Point2DFile = testing::TempDir;

TEST_F(Point2DFile, RoundTripsAndReplacesContent) {
  const auto file = path("p.wkt");
  { std::ofstream(file) << "something much longer than a point\n"; }
  // The longer old content shows that ToFile replaces the file instead of overwriting its start.
  Point2D(1.5, -2).ToFile(file);
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "POINT (1.5 -2)");
  EXPECT_EQ(Point2D::FromFile(file), Point2D(1.5, -2));
}

TEST_F(Point2DFile, FailuresLogThePath) {
  const auto missing = path("missing.wkt");
  std::string error;
  auto log = testing::captured_stderr(
      [&] { error = testing::error_of([&] { Point2D::FromFile(missing); }); });
  EXPECT_EQ(error, "failed to parse WKT");
  // A missing file gives one error line, naming the path.
  EXPECT_EQ(testing::log_lines(log, 'E'), 1);
  EXPECT_NE(log.find("bad path " + missing), std::string::npos);

  const auto bad = path("bad.wkt");
  { std::ofstream(bad) << "POINT (1)"; }
  log =
      testing::captured_stderr([&] { error = testing::error_of([&] { Point2D::FromFile(bad); }); });
  EXPECT_EQ(error, "failed to parse WKT");
  // First the content, then the path.
  EXPECT_EQ(testing::log_lines(log, 'E'), 2);
  EXPECT_LT(log.find("bad format of str POINT (1)"), log.find("bad path " + bad));

  const auto nowhere = path("no/such/dir/p.wkt");
  // Writing does not throw on an unusable path; it only logs it, and creates no directories.
  log = testing::captured_stderr([&] { EXPECT_NO_THROW(Point2D(1, 2).ToFile(nowhere)); });
  EXPECT_NE(log.find("bad path " + nowhere), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path("no")));
}

TEST_F(Point2DFile, PathsThatCannotBeUsedLogOnce) {
  testing::ExpectFileFailuresLogOnce(Point2D(1.5, -2), dir_);
}

}  // namespace
}  // namespace kelvra
