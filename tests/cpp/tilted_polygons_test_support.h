// Polygons such as a user writes to text and reads back: rings in planes of
// every orientation, of every size up to coordinates of 1,000.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "kelvra/plane.h"
#include "kelvra/polygon3d.h"

namespace kelvra::testing {

// `count` polygons made at the calling thread's precision from exact plane
// coordinates: convex and star-shaped outer rings of 3 to 40 vertices with
// radii from 1 to 500, two of every three with a convex hole about the centre.
inline std::vector<Polygon3D> TiltedPolygons(unsigned seed, int count) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> gauss(0, 1);
  std::uniform_real_distribution<double> unit(0, 1);
  const double pi = std::acos(-1.0);
  const auto random_vector = [&] { return Vector3D(gauss(random), gauss(random), gauss(random)); };
  const auto ring = [&](const Point3D& centre, const Vector3D& a, const Vector3D& b, int m,
                        double radius, bool star) {
    std::vector<Point3D> points;
    for (int i = 0; i < m; ++i) {
      const double angle = (i + 0.5 * unit(random)) * 2 * pi / m;
      const double r = star ? radius * (0.5 + 0.5 * unit(random)) : radius;
      points.push_back(centre + a * (r * std::cos(angle)) + b * (r * std::sin(angle)));
    }
    return points;
  };
  std::vector<Polygon3D> polygons;
  for (int k = 0; k < count; ++k) {
    const Vector3D n = random_vector().Normalize();
    Vector3D a = random_vector();
    a = (a - n * a.Dot(n)).Normalize();
    const Vector3D b = n.Cross(a);
    const double radius = std::pow(10.0, 2.7 * unit(random));
    // Every coordinate stays within 1,000.
    const Point3D centre(random_vector().Normalize() * ((1000 - radius) * unit(random)));
    std::vector<Point3D> outer =
        ring(centre, a, b, 3 + static_cast<int>(38 * unit(random)), radius, k % 2 == 1);
    std::vector<Point3D> hole = ring(centre, a, b, 3 + k % 10, 0.3 * radius, false);
    if (!are_ccw(outer)) std::reverse(outer.begin(), outer.end());
    if (!are_cw(hole)) std::reverse(hole.begin(), hole.end());
    polygons.push_back(k % 3 == 0 ? Polygon3D::Make(outer) : Polygon3D::Make(outer, {hole}));
  }
  return polygons;
}

}  // namespace kelvra::testing
