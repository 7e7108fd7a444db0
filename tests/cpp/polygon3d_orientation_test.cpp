// Which way Polygon3D::Make takes a ring to run: seen from the positive end of
// the dominant axis of the ring's vector area, or of an axis that ties with it
// within what moving the vertices by the tolerance can change in that normal
// (about eps over the face's smaller width), for outer rings and holes, from
// every start vertex, for both factories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "digitised_rings_test_support.h"
#include "kelvra/constants.h"
#include "kelvra/polygon3d.h"
#include "plane_fit.h"
#include "test_support.h"
#include "wide_range.h"

namespace kelvra {
namespace {

using Ring = std::vector<Point3D>;
using testing::error_of;
using testing::EveryStart;
using testing::PrecisionGuard;

constexpr char kClockwise[] = "cannot create polygon with points in anti clock-wise order";
constexpr double kPi = std::numbers::pi;

Ring Reversed(const Ring& ring) { return Ring(ring.rbegin(), ring.rend()); }

double Round(double x, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(x * scale) / scale;
}

// "accepted" where both factories make the ring with a positive area, else
// the error (the same from both, or the two errors).
std::string Outcome(const Ring& ring) {
  std::string plain = error_of([&] {
    if (!(Polygon3D::Make(ring).Area() > 0)) throw std::runtime_error("area not positive");
  });
  const std::string holed = error_of([&] {
    if (!(Polygon3D::Make(ring, {}).Area() > 0)) throw std::runtime_error("area not positive");
  });
  if (plain == "no exception") plain = "accepted";
  return plain == (holed == "no exception" ? "accepted" : holed) ? plain : plain + " / " + holed;
}

// The outcome from every start vertex, where it is the same from all;
// otherwise how many starts accept.
std::string OutcomeFromEveryStart(const Ring& ring) {
  const std::string first = Outcome(ring);
  int accepted = 0;
  bool same = true;
  for (const Ring& start : EveryStart(ring)) {
    const std::string got = Outcome(start);
    same = same && got == first;
    accepted += got == "accepted";
  }
  return same ? first : "accepted from " + std::to_string(accepted) + " starts";
}

TEST(Polygon3DOrientation, Examples) {
  // A roof face 20 x 0.2 at a 5 degree pitch: its normal (0 -0.085 0.996)
  // is far from any tie. The 3D digitised square below lies in the plane
  // x = 5 + 0.01 y + 0.02 z, counter-clockwise seen from +x.
  const Ring strip{{0, 0, 0}, {20, 0, 0}, {20, 0.199, 0.017}, {0, 0.199, 0.017}};
  Ring square;
  const double corners[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int e = 0; e < 4; ++e) {
    for (int j = 0; j < 300; ++j) {
      const double t = j / 300.0;
      const double y = corners[e][0] + (corners[e + 1][0] - corners[e][0]) * t;
      const double z = corners[e][1] + (corners[e + 1][1] - corners[e][1]) * t;
      square.emplace_back(Round(5 + 0.01 * y + 0.02 * z, 3), Round(y, 3), Round(z, 3));
    }
  }
  // A wall 14.1 long and 3 high whose normal nearly ties x and y: within the
  // margin (eps + 2.83 eps / 3) both orders are accepted, beyond it one.
  const Ring wall_in_tie{{0, 0, 0}, {10, 10.02, 0}, {10, 10.02, 3}, {0, 0, 3}};
  const Ring wall_past_tie{{0, 0, 0}, {10, 10.05, 0}, {10, 10.05, 3}, {0, 0, 3}};
  const Ring huge{{0, 0, 0}, {1e300, 0, 0}, {1e300, 1e300, 0}, {0, 1e300, 0}};
  const struct Case {
    const char* name;
    int precision;
    Ring ring;
    std::string outcome;
  } cases[] = {
      {"roof strip", 3, strip, "accepted"},
      {"roof strip reversed", 3, Reversed(strip), kClockwise},
      {"the strip at precision 2", 2, strip, "accepted"},
      {"reversed at precision 2", 2, Reversed(strip), kClockwise},
      {"digitised square", 3, square, "accepted"},
      {"digitised square reversed", 3, Reversed(square), kClockwise},
      {"wall within the tie", 3, wall_in_tie, "accepted"},
      {"reversed", 3, Reversed(wall_in_tie), "accepted"},
      {"wall past the tie", 3, wall_past_tie, "accepted"},
      {"reversed", 3, Reversed(wall_past_tie), kClockwise},
      // Twice the area, and the squares of the chords, lie beyond the range
      // of double.
      {"square 1e300 across", 3, huge, "accepted"},
      {"reversed", 3, Reversed(huge), kClockwise},
      {"a coordinate not a number", 3, {{0, 0, 0}, {1, 0, 0}, {std::nan(""), 1, 0}}, kClockwise},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrecisionGuard guard(c.precision);
    EXPECT_EQ(OutcomeFromEveryStart(c.ring), c.outcome);
  }
  PrecisionGuard guard(3);
  const Polygon3D made = Polygon3D::Make(strip);
  EXPECT_EQ(made.GetPlane().normal().ToWkt(), "VECTOR (0 -0.085 0.996)");
  EXPECT_NEAR(made.Area(), 3.9944962135418285, 1e-12);
  // Its corners, rounded, lie within half a tolerance of the plane's.
  EXPECT_NEAR(Polygon3D::Make(square).Area(), 100 * std::sqrt(1 + 0.0001 + 0.0004), 0.001);
}

// On a rectangle w wide the margin is about eps + 2 sqrt(2) eps / w, however
// long it is: each vertex moved by eps across its plane turns the normal
// about an axis along the rectangle by up to 2 eps / w.
TEST(Polygon3DOrientation, TieMarginGoesWithTheSmallerWidth) {
  for (const int precision : {2, 3, 6}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    for (const double width : {0.2, 1.0, 5.0}) {
      for (const double length : {5.0, 30.0, 1000.0}) {
        if (length < 5 * width) continue;
        const double pitch = 0.3;
        const Ring ring{{0, 0, 0},
                        {length, 0, 0},
                        {length, width * std::cos(pitch), width * std::sin(pitch)},
                        {0, width * std::cos(pitch), width * std::sin(pitch)}};
        const double margin =
            plane_fit::tie_margin(ring, wide_range::twice_vector_area_wide_as_reduced(ring));
        const double expected = eps + 2 * std::numbers::sqrt2 * eps / width;
        EXPECT_NEAR(margin, expected, 0.03 * (expected - eps)) << width << " x " << length;
      }
    }
  }
  PrecisionGuard guard(3);
  // Moves of the tolerance could turn the normal of a ring 0.001 wide any way.
  const Ring sliver{{0, 0, 0}, {1, 0, 0}, {1, 0.001, 0}, {0, 0.001, 0}};
  EXPECT_EQ(plane_fit::tie_margin(sliver, wide_range::twice_vector_area_wide_as_reduced(sliver)),
            std::numeric_limits<double>::infinity());
}

// Roof faces (0.2 to 1 wide, 5 to 30 long, pitched 5 to 45 degrees) and walls
// (2 to 30 long, 0.2 to 3 high), turned at random and rounded to the
// precision. The writer's ring runs counter-clockwise about its unit normal
// n; from the positive end of n's dominant axis k it runs counter-clockwise
// where n_k > 0. Wherever n's two largest components differ by more than
// eps + 3 eps / w (w the smaller side) and what the rounding can tilt it by,
// the order that runs clockwise seen from there is refused from every start,
// and the other accepted from every start with a positive area.
TEST(Polygon3DOrientation, RoofStripsAndWallsFromEveryStart) {
  for (const int precision : {2, 3}) {
    PrecisionGuard guard(precision);
    const double eps = DOUBLE_EPSILON;
    std::mt19937_64 random(390 + precision);
    std::uniform_real_distribution<double> unit(0, 1);
    int decided = 0;
    int both = 0;
    for (int k = 0; k < 400; ++k) {
      const bool wall = k % 4 == 3;
      const double length = wall ? 2 + 28 * unit(random) : 5 + 25 * unit(random);
      const double width = wall ? 0.2 + 2.8 * unit(random) : 0.2 + 0.8 * unit(random);
      const double pitch = wall ? kPi / 2 : (5 + 40 * unit(random)) * kPi / 180;
      const double turn = 2 * kPi * unit(random);
      const Vector3D along(std::cos(turn), std::sin(turn), 0);
      const Vector3D up = Vector3D(-std::sin(turn), std::cos(turn), 0) * std::cos(pitch) +
                          Vector3D(0, 0, 1) * std::sin(pitch);
      const Point3D origin(200 * unit(random) - 100, 200 * unit(random) - 100, 20 * unit(random));
      const auto at = [&](double a, double b) {
        const Point3D p = origin + along * a + up * b;
        return Point3D(Round(p.x(), precision), Round(p.y(), precision), Round(p.z(), precision));
      };
      const Ring ring{at(0, 0), at(length, 0), at(length, width), at(0, width)};
      const Vector3D n = along.Cross(up);
      const double c[3] = {n.x(), n.y(), n.z()};
      const int top = static_cast<int>(
          std::max_element(c, c + 3,
                           [](double a, double b) { return std::fabs(a) < std::fabs(b); }) -
          c);
      double second = 0;
      for (int j = 0; j < 3; ++j) {
        if (j != top) second = std::max(second, std::fabs(c[j]));
      }
      const double smaller = std::min(length, width);
      // Rounding moves each vertex by up to sqrt(3) / 2 eps, which tilts n by
      // up to about sqrt(3) eps / w.
      const double bound = eps + 3 * eps / smaller + 2.5 * eps / smaller;
      SCOPED_TRACE(Polygon3D(ring, Plane::XY(), 0).ToWkt());
      const Ring ccw = c[top] > 0 ? ring : Reversed(ring);
      const std::string forward = OutcomeFromEveryStart(ccw);
      const std::string backward = OutcomeFromEveryStart(Reversed(ccw));
      if (std::fabs(c[top]) - second > bound) {
        ++decided;
        EXPECT_EQ(forward, "accepted");
        EXPECT_EQ(backward, kClockwise);
      } else {
        EXPECT_EQ(forward, "accepted");
        both += backward == "accepted";
      }
    }
    // Most of them are decided; near a tie both orders may pass.
    EXPECT_GT(decided, 300) << precision;
    EXPECT_LE(both, 400 - decided) << precision;
  }
}

// Holes run clockwise against the outer ring, from every start of either,
// however near a tie the plane lies.
TEST(Polygon3DOrientation, HolesRunAgainstTheOuterRing) {
  PrecisionGuard guard(3);
  const Ring wall{{0, 0, 0}, {10, 10.02, 0}, {10, 10.02, 3}, {0, 0, 3}};
  // Runs up, along and down: against the wall, which runs along first.
  const Ring hole{{1, 1.002, 1}, {1, 1.002, 2}, {5, 5.01, 2}, {5, 5.01, 1}};
  const double area = 3 * std::hypot(10, 10.02) - std::hypot(4, 4.008);
  for (const bool reversed : {false, true}) {
    const Ring outer = reversed ? Reversed(wall) : wall;
    const Ring against = reversed ? Reversed(hole) : hole;
    for (const Ring& o : EveryStart(outer)) {
      for (const Ring& h : EveryStart(against)) {
        EXPECT_NEAR(Polygon3D::Make(o, {h}).Area(), area, 1e-9);
        EXPECT_EQ(error_of([&] { Polygon3D::Make(o, {Reversed(h)}); }),
                  "cannot create polygon holes in anti-clock-wise order");
      }
    }
  }
}

}  // namespace
}  // namespace kelvra
