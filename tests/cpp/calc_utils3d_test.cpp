/*
 * Checks the 3D routines for two infinite lines, each given by two points, under the precision a
 * PrecisionGuard sets for its scope. distance_line_to_line writes the parameters sc and tc of the
 * closest points, and intersection_line_to_line returns the meeting point when the rounded gap is
 * within the tolerance. Parallel lines, including lines with short defining differences, leave the
 * parameters untouched in the intersection, while the distance pairs them with sc 0 and a matching
 * tc. Zero-length lines throw only from the distance routine, and NaN or infinite input never
 * meets.
 */
#include "kelvra/calc_utils3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "test_support.h"

namespace kelvra {
namespace {

using testing::captured_stderr;
using testing::error_of;
using testing::PrecisionGuard;

// The ASSERT ends only this helper on a missing point; the coordinates are then checked to 1e-12.
void ExpectPoint(const std::optional<Point3D>& p, double x, double y, double z) {
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->x(), x, 1e-12);
  EXPECT_NEAR(p->y(), y, 1e-12);
  EXPECT_NEAR(p->z(), z, 1e-12);
}

TEST(LineToLine3D, CrossingLines) {
  PrecisionGuard guard(3);
  // -7 is no valid answer here, so it shows whether a call writes the parameters.
  double sc = -7;
  double tc = -7;
  distance_line_to_line({0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, sc, tc);
  EXPECT_DOUBLE_EQ(sc, 0.5);
  EXPECT_DOUBLE_EQ(tc, 0.5);
  sc = tc = -7;
  ExpectPoint(intersection_line_to_line({0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, sc, tc), 1, 0,
              0);
  EXPECT_DOUBLE_EQ(sc, 0.5);
  EXPECT_DOUBLE_EQ(tc, 0.5);
}

TEST(LineToLine3D, SkewLinesKeepTheirClosestApproach) {
  PrecisionGuard guard(3);
  double sc = -7;
  double tc = -7;
  // The x axis and the y-direction line at z 1 come closest at (0,0,0) and (0,0,1), both at
  // parameter 0.
  distance_line_to_line({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, sc, tc);
  EXPECT_DOUBLE_EQ(sc, 0);
  EXPECT_DOUBLE_EQ(tc, 0);
  sc = tc = -7;
  // A gap of 1 means no meeting, yet the parameters are still written.
  EXPECT_FALSE(intersection_line_to_line({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, sc, tc));
  EXPECT_DOUBLE_EQ(sc, 0);
  EXPECT_DOUBLE_EQ(tc, 0);
}

TEST(LineToLine3D, MeetingUsesTheRoundedGap) {
  PrecisionGuard guard(3);
  struct Case {
    double height;
    bool meet;
  };
  // Rounded to 3 decimals, 0.0014 is 0.001 (within eps), 0.0016 is 0.002.
  for (const Case c : {Case{0.0014, true}, Case{0.0016, false}, Case{0.001, true}}) {
    SCOPED_TRACE(c.height);
    double sc = 0;
    double tc = 0;
    const auto p =
        intersection_line_to_line({0, 0, 0}, {1, 0, 0}, {0, 0, c.height}, {0, 1, c.height}, sc, tc);
    EXPECT_EQ(p.has_value(), c.meet);
    if (c.meet) ExpectPoint(p, 0, 0, 0);
  }
}

TEST(LineToLine3D, ParallelLinesPairTheFirstPoint) {
  PrecisionGuard guard(3);
  double sc = -7;
  double tc = -7;
  // b = 2 is not above c = 4, so tc = e / c = -10 / 4.
  distance_line_to_line({0, 0, 0}, {1, 0, 0}, {5, 1, 0}, {7, 1, 0}, sc, tc);
  EXPECT_EQ(sc, 0);
  EXPECT_DOUBLE_EQ(tc, -2.5);
  // A shorter second line: b = 1 is above c = 0.25, so tc = d / b = -10 / 1,
  // again the point (0, 1, 0).
  distance_line_to_line({0, 0, 0}, {2, 0, 0}, {5, 1, 0}, {5.5, 1, 0}, sc, tc);
  EXPECT_EQ(sc, 0);
  EXPECT_DOUBLE_EQ(tc, -10.0);
  sc = tc = -7;
  EXPECT_FALSE(intersection_line_to_line({0, 0, 0}, {1, 0, 0}, {5, 1, 0}, {7, 1, 0}, sc, tc));
  // Parallel lines return before writing sc and tc.
  EXPECT_EQ(sc, -7);
  EXPECT_EQ(tc, -7);
  // Coincident lines never meet either.
  EXPECT_FALSE(intersection_line_to_line({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, sc, tc));
}

TEST(LineToLine3D, ShortDefiningDifferencesCountAsParallel) {
  PrecisionGuard guard(3);
  double sc = 0;
  double tc = 0;
  // D = 0.0001 is within eps although the lines are perpendicular.
  EXPECT_FALSE(intersection_line_to_line({0, 0, 0}, {0.1, 0, 0}, {0, 0, 0}, {0, 0.1, 0}, sc, tc));
  // Unit-length lines make D = 1, so the same perpendicular pair meets at the origin.
  ExpectPoint(intersection_line_to_line({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, sc, tc), 0, 0,
              0);
}

TEST(LineToLine3D, ZeroLengthLines) {
  PrecisionGuard guard(3);
  double sc = -7;
  double tc = -7;
  const Point3D o(0, 0, 0);
  const Point3D x(1, 0, 0);
  const std::string l1 = "invalid input: L1_P0, L1_P1 makes a zero length line";
  const std::string l2 = "invalid input: L2_P0, L2_P1 makes a zero length line";
  EXPECT_EQ(error_of([&] { distance_line_to_line(o, o, x, x, sc, tc); }), l1);
  // A 0.0005 length is within the tolerance and counts as zero; the error names the line, and sc
  // and tc stay -7.
  EXPECT_EQ(error_of([&] { distance_line_to_line(o, {0.0005, 0, 0}, o, x, sc, tc); }), l1);
  EXPECT_EQ(error_of([&] { distance_line_to_line(o, x, x, x, sc, tc); }), l2);
  EXPECT_EQ(sc, -7);
  EXPECT_EQ(tc, -7);
  // The intersection takes the parallel path without an error or a log line.
  const std::string log = captured_stderr([&] {
    EXPECT_FALSE(intersection_line_to_line(o, o, o, x, sc, tc));
    EXPECT_FALSE(intersection_line_to_line(o, x, x, x, sc, tc));
  });
  EXPECT_EQ(log, "");
  EXPECT_EQ(sc, -7);
}

TEST(LineToLine3D, NonFiniteInputNeverMeetsAndNeverThrows) {
  PrecisionGuard guard(3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  double sc = 0;
  double tc = 0;
  EXPECT_FALSE(intersection_line_to_line({0, 0, 0}, {nan, 0, 0}, {1, -1, 0}, {1, 1, 0}, sc, tc));
  EXPECT_FALSE(intersection_line_to_line({0, 0, 0}, {inf, 0, 0}, {1, -1, 0}, {1, 1, 0}, sc, tc));
  // NaN never compares within the tolerance, so no zero-length error either.
  EXPECT_EQ(error_of([&] {
              distance_line_to_line({0, 0, 0}, {nan, 0, 0}, {1, -1, 0}, {1, 1, 0}, sc, tc);
            }),
            "no exception");
  // The NaN spreads into sc instead.
  EXPECT_TRUE(std::isnan(sc));
}

TEST(LineToLine3D, ExtremePrecisions) {
  double sc = 0;
  double tc = 0;
  {
    // Tolerance 0: only an exact crossing meets.
    PrecisionGuard guard(400);
    ExpectPoint(intersection_line_to_line({0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, sc, tc), 1,
                0, 0);
    // A z offset of 1e-9 is a gap, so with no tolerance the lines are skew.
    EXPECT_FALSE(
        intersection_line_to_line({0, 0, 0}, {2, 0, 0}, {1, -1, 1e-9}, {1, 1, 1e-9}, sc, tc));
  }
  {
    // Tolerance 1e6: everything of ordinary size is parallel.
    PrecisionGuard guard(-6);
    EXPECT_FALSE(intersection_line_to_line({0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, sc, tc));
    EXPECT_EQ(error_of([&] {
                distance_line_to_line({0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, sc, tc);
              }),
              "invalid input: L1_P0, L1_P1 makes a zero length line");
  }
}

}  // namespace
}  // namespace kelvra
