#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kelvra/point3d.h"
#include "test_support.h"

namespace kelvra {
namespace {

using testing::error_of;
using testing::PrecisionGuard;
using Points = std::vector<Point3D>;

// Exact comparison: the functions copy points, they never move them.
void ExpectSame(const Points& actual, const Points& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].x(), expected[i].x()) << "at " << i;
    EXPECT_EQ(actual[i].y(), expected[i].y()) << "at " << i;
    EXPECT_EQ(actual[i].z(), expected[i].z()) << "at " << i;
  }
}

TEST(AreCollinear3D, ToleranceAppliesToTwiceTheArea) {
  PrecisionGuard guard(3);
  EXPECT_TRUE(are_collinear({0, 0, 0}, {1, 0, 0}, {2, 0.0005, 0}));
  // Same offset, ten times farther apart: cross-product length 0.005.
  EXPECT_FALSE(are_collinear({0, 0, 0}, {10, 0, 0}, {20, 0.0005, 0}));
  EXPECT_TRUE(are_collinear({1, 1, 1}, {1, 1, 1}, {5, 6, 7}));
  EXPECT_FALSE(are_collinear({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
}

TEST(AreCollinear3D, NonFiniteCoordinatesAreNotCollinear) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(are_collinear({0, 0, 0}, {nan, 0, 0}, {2, 0, 0}));
  EXPECT_FALSE(are_collinear({0, 0, 0}, {1, 1, 0}, {inf, 0, 0}));
}

// The cross product overflows from about 1.3e154 (inf - inf is NaN).
TEST(AreCollinear3D, HugeCoordinatesAreMeasuredScaled) {
  for (const double s : {1e155, 1e300}) {
    EXPECT_TRUE(are_collinear({0, 0, 0}, {s, s, s / 2}, {s / 2, s / 2, s / 4})) << s;
    EXPECT_TRUE(are_collinear({-s, s, 0}, {s / 2, -s / 2, 0}, {0, 0, 0})) << s;
    EXPECT_FALSE(are_collinear({0, 0, 0}, {s, s, 0}, {s / 2, s / 4, 0})) << s;
    EXPECT_FALSE(are_collinear({0, 0, 0}, {s, s, s}, {s, s, 0})) << s;
  }
}

TEST(RemoveDuplicates3D, RunsReduceToTheirFirstPoint) {
  PrecisionGuard guard(3);
  const Points input = {{0, 0, 0}, {0.0005, 0, 0}, {0.001, 0, 0}, {0.0016, 0, 0}, {0, 0, 0}};
  // 0.001 is within eps of the run's first point; 0.0016 is not and is not
  // compared with its neighbour; the final repeat of the first point stays.
  const Points expected = {{0, 0, 0}, {0.0016, 0, 0}, {0, 0, 0}};
  ExpectSame(remove_consecutive_duplicates(input), expected);
  ExpectSame(remove_duplicates(input), expected);
}

TEST(RemoveDuplicates3D, EqualPointsThatAreNotAdjacentStay) {
  const Points input = {{1, 2, 3}, {4, 5, 6}, {1, 2, 3}, {1, 2, 3}, {4, 5, 6}};
  const Points expected = {{1, 2, 3}, {4, 5, 6}, {1, 2, 3}, {4, 5, 6}};
  ExpectSame(remove_consecutive_duplicates(input), expected);
  ExpectSame(remove_duplicates(input), expected);
}

TEST(RemoveDuplicates3D, PrecisionDecidesEquality) {
  const Points input = {{0, 0, 0}, {0.04, 0, 0}, {0.2, 0, 0}};
  {
    PrecisionGuard guard(1);
    ExpectSame(remove_duplicates(input), {{0, 0, 0}, {0.2, 0, 0}});
  }
  {
    PrecisionGuard guard(400);  // tolerance 0: only exact repeats go
    ExpectSame(remove_duplicates(input), input);
  }
}

TEST(PointSets3D, ShortListsComeBackUnchanged) {
  const std::vector<Points> lists = {{}, {{1, 2, 3}}, {{0, 0, 0}, {0, 0, 0}}};
  for (const auto& list : lists) {
    ExpectSame(remove_collinear(list), list);
    if (list.size() < 2) {
      ExpectSame(remove_consecutive_duplicates(list), list);
      ExpectSame(remove_duplicates(list), list);
    }
  }
}

struct CollinearCase {
  const char* name;
  Points input;
  Points expected;
};

TEST(RemoveCollinear3D, FollowsTheWindowRules) {
  PrecisionGuard guard(3);
  const std::vector<CollinearCase> cases = {
      {"run on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{0, 0, 0}, {3, 0, 0}}},
      {"candidate between anchor and middle",
       {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}},
       {{0, 0, 0}, {3, 0, 0}}},
      {"candidate behind the anchor goes, the anchor stays",
       {{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {1, 1, 0}},
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"closed square is not treated as closed",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}},
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}},
      {"corners of an open outline",
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {0, 2, 0}},
       {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
      // Rounded distances 1.001 and 1 are equal within eps, so the middle
      // goes; unrounded, the candidate would lie before the middle and go.
      {"distances compared after rounding",
       {{0, 0, 0}, {1.0014, 0, 0}, {1, 0, 0}, {1, 1, 0}},
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"middle on the anchor goes",
       {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"candidate on the anchor goes",
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 1, 0}},
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
      {"line off the axes", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, {{0, 0, 0}, {3, 3, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSame(remove_collinear(c.input), c.expected);
  }
}

TEST(RemoveCollinear3D, BudgetOfNTestsLeavesTheRestUnexamined) {
  PrecisionGuard guard(3);
  // Nine tests: four candidates behind the anchor go, the window restarts
  // behind the new anchor (1) and reuses the removed (3, 0, 0) as its middle,
  // two candidates and a middle go, and the ninth test spends the budget.
  // The last three points are never examined: with a larger budget the pass
  // would go on and drop one of them.
  const Points input = {{-2, 0, 0}, {-3, 0, 0}, {1, 0, 0},  {3, 0, 0}, {1, 0, 0},
                        {0, 0, 0},  {-2, 1, 0}, {-3, 0, 0}, {-2, 1, 0}};
  ExpectSame(remove_collinear(input), {{-2, 0, 0}, {-3, 0, 0}, {-2, 1, 0}, {-3, 0, 0}, {-2, 1, 0}});
}

TEST(RemoveCollinear3D, NonFiniteInputEndsAndKeepsThePoints) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Points input = {{0, 0, 0}, {nan, 0, 0}, {2, 0, 0}, {inf, inf, 0}, {4, 0, 0}};
  const Points out = remove_collinear(input);
  ASSERT_EQ(out.size(), input.size());
  EXPECT_TRUE(std::isnan(out[1].x()));
  EXPECT_EQ(out[4].x(), 4);
}

TEST(LinearCombination3D, WeightsAreUsedAsGiven) {
  const Point3D p = linear_combination({{1, 0, 0}, {0, 2, 0}}, {2, -1});
  EXPECT_EQ(p.x(), 2);
  EXPECT_EQ(p.y(), -2);
  EXPECT_EQ(p.z(), 0);
  EXPECT_EQ(error_of([] {
              linear_combination({{1, 0, 0}, {0, 2, 0}}, {2});
            }),
            "weights and points' vectors have different sizes");
  EXPECT_EQ(error_of([] { linear_combination({}, {}); }), "average of zero points");
  // No points wins over a size mismatch.
  EXPECT_EQ(error_of([] { linear_combination({}, {1.0}); }), "average of zero points");
}

TEST(Average3D, ScalesEachPointByOneOverN) {
  const Point3D p = average({{0, 0, 0}, {1, 2, 3}, {2, 4, 6}});
  EXPECT_DOUBLE_EQ(p.x(), 1);
  EXPECT_DOUBLE_EQ(p.y(), 2);
  EXPECT_DOUBLE_EQ(p.z(), 3);
  const Point3D single = average({{1.5, -2, 7}});
  EXPECT_EQ(single.x(), 1.5);
  EXPECT_EQ(single.y(), -2);
  EXPECT_EQ(single.z(), 7);
  EXPECT_EQ(error_of([] { average({}); }), "average of zero points");
  // Scaling before summing keeps huge coordinates finite.
  const double big = std::numeric_limits<double>::max();
  EXPECT_TRUE(std::isfinite(average({{big, 0, 0}, {big, 0, 0}}).x()));
}

}  // namespace
}  // namespace kelvra
