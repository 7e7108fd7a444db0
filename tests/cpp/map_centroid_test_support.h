// A quadrilateral 10 across with a hole, moved from the origin to projected
// map coordinates, and its exact centroids there. Moments summed about the
// origin cancel down to the ring's size and put the centroid of the moved
// ring whole units off (about 1 at (5e5, 5e6), hundreds at 1e7).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "kelvra/point2d.h"

namespace kelvra::testing {

// Counter-clockwise; the hole inside it clockwise.
const std::vector<std::pair<double, double>> kMapQuad = {
    {0.3, 0.1}, {10.7, 0.9}, {9.2, 11.4}, {-0.8, 8.3}};
const std::vector<std::pair<double, double>> kMapHole = {
    {3.1, 3.2}, {3.4, 6.6}, {6.9, 7.1}, {7.2, 2.8}};

struct MapOffset {
  double dx, dy;
  // The doubles nearest to the exact centroids (rational arithmetic on the
  // moved vertices) of the quadrilateral, and of it less the hole.
  std::pair<double, double> quad, holed;
};

const MapOffset kMapOffsets[] = {
    {0, 0, {5.061278790664419, 5.209264082528983}, {5.032572800960672, 5.267931552086461}},
    {1e5, 1e5, {100005.06127879066, 100005.20926408253}, {100005.03257280096, 100005.26793155208}},
    {5e5, 5e6, {500005.06127879064, 5000005.209264083}, {500005.03257280093, 5000005.267931553}},
    {5e6, 5e6, {5000005.061278791, 5000005.209264083}, {5000005.032572801, 5000005.267931553}},
    {1e7, 1e7, {10000005.06127879, 10000005.209264083}, {10000005.0325728, 10000005.267931553}},
};

inline std::vector<Point2D> MovedRing(const std::vector<std::pair<double, double>>& ring,
                                      const MapOffset& o) {
  std::vector<Point2D> moved;
  for (const auto& [x, y] : ring) moved.emplace_back(x + o.dx, y + o.dy);
  return moved;
}

// A unit in the last place of the moved quadrilateral's largest coordinate.
inline double MapUlp(const MapOffset& o) {
  double largest = 0;
  for (const Point2D& p : MovedRing(kMapQuad, o)) {
    largest = std::max({largest, std::fabs(p.x()), std::fabs(p.y())});
  }
  return std::nextafter(largest, std::numeric_limits<double>::infinity()) - largest;
}

// Both coordinates within two units in the last place of the ring's
// coordinates: far from the origin the offsets from the first vertex are
// exact, their moments lose a few units of the ring's own size, and adding
// the vertex back rounds once; near it the offsets round, by less than that
// unit.
inline void ExpectMapCentroid(double x, double y, std::pair<double, double> exact,
                              const MapOffset& o) {
  EXPECT_LE(std::fabs(x - exact.first), 2 * MapUlp(o)) << x - exact.first;
  EXPECT_LE(std::fabs(y - exact.second), 2 * MapUlp(o)) << y - exact.second;
}

}  // namespace kelvra::testing
