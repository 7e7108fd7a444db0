// Rings at projected map coordinates, given at the precision as users write
// them, and the same rings moved exactly to the origin. Every measure that
// works on the vertices' offsets from one of them answers for the two alike,
// bit for bit: the areas, the orientation tests and the factories' decisions.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "kelvra/constants.h"
#include "kelvra/point2d.h"
#include "kelvra/utils.h"

namespace kelvra::testing {

// `count` rings centred between 1e5 and 5e6 on each axis, each coordinate
// rounded at the calling thread's precision: stars of 3 to 16 vertices 0.01
// to 1,000 across, either way round, and every third a sliver triangle 0.05
// to 2 long of area 0.5 to 2 tolerances (before its corners are rounded),
// either way round. The
// coordinates of a ring lie within a factor of 2 of one another on each axis,
// so the difference of any two is exact.
inline std::vector<std::vector<Point2D>> MapRings(unsigned seed, int count) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const double eps = DOUBLE_EPSILON;
  const double pi = std::acos(-1.0);
  const auto given = [](double x, double y) {
    return Point2D(round(x, DECIMAL_PRECISION), round(y, DECIMAL_PRECISION));
  };
  std::vector<std::vector<Point2D>> rings;
  for (int r = 0; r < count; ++r) {
    const double cx = 1e5 + 4.9e6 * unit(random);
    const double cy = 1e5 + 4.9e6 * unit(random);
    std::vector<Point2D> ring;
    if (r % 3 == 0) {
      // From (cx, cy) to a point 0.05 to 2 away, and a third point off that
      // line by the height that gives the area.
      const double length = std::pow(10.0, -1.3 + 1.6 * unit(random));
      const double angle = 2 * pi * unit(random);
      const double dx = length * std::cos(angle), dy = length * std::sin(angle);
      const double height = eps * (1 + 3 * unit(random)) / length;
      const double along = unit(random);
      ring = {
          given(cx, cy), given(cx + dx, cy + dy),
          given(cx + along * dx - height * dy / length, cy + along * dy + height * dx / length)};
    } else {
      const int n = 3 + static_cast<int>(14 * unit(random));
      const double size = std::pow(10.0, -2 + 5 * unit(random));
      for (int i = 0; i < n; ++i) {
        const double angle = (i + 0.6 * unit(random) - 0.3) * 2 * pi / n;
        const double radius = size * (0.2 + 0.8 * unit(random));
        ring.push_back(given(cx + radius * std::cos(angle), cy + radius * std::sin(angle)));
      }
    }
    if (unit(random) < 0.5) ring = {ring.rbegin(), ring.rend()};
    rings.push_back(ring);
  }
  return rings;
}

// The ring less its first vertex: exact for the rings of MapRings.
inline std::vector<Point2D> AtOrigin(const std::vector<Point2D>& ring) {
  std::vector<Point2D> moved;
  for (const Point2D& p : ring) moved.emplace_back(p.x() - ring[0].x(), p.y() - ring[0].y());
  return moved;
}

}  // namespace kelvra::testing
