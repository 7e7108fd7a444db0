// Polygons such as a user writes to text and reads back: rings in planes of
// every orientation, of every size up to coordinates of 1,000, and rings in
// planes whose normal lies within a few tolerances of a tie between axes.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "kelvra/constants.h"
#include "kelvra/plane.h"
#include "kelvra/polygon3d.h"

namespace kelvra::testing {

// Draws of a vector of normally distributed components and of a number in
// [0, 1).
struct Draws {
  std::function<Vector3D()> vector;
  std::function<double()> unit;
};

// Whether every corner of the closed ring lies farther than `height` from
// the line through its neighbours.
inline bool corners_clear(const std::vector<Point3D>& ring, double height) {
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point3D& a = ring[(i + n - 1) % n];
    const Point3D& c = ring[(i + 1) % n];
    if ((ring[i] - a).Cross(c - a).Length() <= height * (c - a).Length()) return false;
  }
  return true;
}

// `count` polygons made at the calling thread's precision from exact plane
// coordinates, in planes with the unit normals that `normal_of` draws: convex
// and star-shaped outer rings of 3 to 40 vertices with radii from 1 to 500,
// two of every three with a convex hole about the centre that lies inside
// (the outer ring then has 5 vertices or more, no gap between neighbouring
// angles as wide as 108 degrees, and every edge 0.29 radii from the centre).
inline std::vector<Polygon3D> PolygonsInPlanes(
    unsigned seed, int count, const std::function<Vector3D(const Draws&)>& normal_of) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> gauss(0, 1);
  std::uniform_real_distribution<double> unit(0, 1);
  const double pi = std::acos(-1.0);
  const auto random_vector = [&] { return Vector3D(gauss(random), gauss(random), gauss(random)); };
  // Drawn again while some corner lies within four tolerances of the line
  // of its neighbours, where rounding the text can tip the cleaning's test.
  const auto ring = [&](const Point3D& centre, const Vector3D& a, const Vector3D& b, int m,
                        double radius, bool star) {
    std::vector<Point3D> points;
    do {
      points.clear();
      for (int i = 0; i < m; ++i) {
        const double angle = (i + 0.5 * unit(random)) * 2 * pi / m;
        const double r = star ? radius * (0.5 + 0.5 * unit(random)) : radius;
        points.push_back(centre + a * (r * std::cos(angle)) + b * (r * std::sin(angle)));
      }
    } while (!corners_clear(points, 4 * DOUBLE_EPSILON));
    return points;
  };
  const Draws draws{random_vector, [&] { return unit(random); }};
  std::vector<Polygon3D> polygons;
  for (int k = 0; k < count; ++k) {
    const Vector3D n = normal_of(draws);
    Vector3D a = random_vector();
    a = (a - n * a.Dot(n)).Normalize();
    const Vector3D b = n.Cross(a);
    const double radius = std::pow(10.0, 2.7 * unit(random));
    // Every coordinate stays within 1,000.
    const Point3D centre(random_vector().Normalize() * ((1000 - radius) * unit(random)));
    const bool holed = k % 3 != 0;
    const int fewest = holed ? 5 : 3;
    std::vector<Point3D> outer = ring(
        centre, a, b, fewest + static_cast<int>((41 - fewest) * unit(random)), radius, k % 2 == 1);
    std::vector<Point3D> hole = ring(centre, a, b, 3 + k % 10, 0.25 * radius, false);
    if (!are_ccw(outer)) std::reverse(outer.begin(), outer.end());
    if (!are_cw(hole)) std::reverse(hole.begin(), hole.end());
    polygons.push_back(holed ? Polygon3D::Make(outer, {hole}) : Polygon3D::Make(outer));
  }
  return polygons;
}

// Normals of every direction.
inline std::vector<Polygon3D> TiltedPolygons(unsigned seed, int count) {
  return PolygonsInPlanes(seed, count,
                          [](const Draws& draws) { return draws.vector().Normalize(); });
}

// Normals whose two or three largest components have the same size within
// one and a half tolerances, with signs at random: the dominant axis is a
// matter of the rounding.
inline std::vector<Polygon3D> NearTiePolygons(unsigned seed, int count) {
  return PolygonsInPlanes(seed, count, [](const Draws& draws) {
    const auto sign = [&] { return draws.unit() < 0.5 ? -1.0 : 1.0; };
    const double eps = DOUBLE_EPSILON;
    const auto tied = [&] {
      const double s = sign();
      return s * (1 + 1.5 * eps * (2 * draws.unit() - 1));
    };
    const bool three = draws.unit() < 0.5;
    std::vector<double> c{tied(), tied(), three ? tied() : sign()};
    if (!three) c[2] *= draws.unit();
    // The odd one out at a random place.
    std::rotate(c.begin(), c.begin() + static_cast<int>(3 * draws.unit()) % 3, c.end());
    return Vector3D(c[0], c[1], c[2]).Normalize();
  });
}

}  // namespace kelvra::testing
