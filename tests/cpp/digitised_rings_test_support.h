// Rings such as a digitiser writes them: squares and stars whose edges carry
// many vertices, each either rounded to the precision after a turn of the
// whole shape or moved across its edge by a share of the tolerance; a ring
// from each start vertex; and the distance from a point to a closed ring, to
// tell how near the kept ring passes to the vertices given.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

#include "kelvra/point2d.h"

namespace kelvra::testing {

struct Digitised {
  std::vector<Point2D> ring;     // counter-clockwise
  std::vector<Point2D> corners;  // the vertices of the shape among them
};

// A square of side `size`, or a star of 5 to 7 points `size` across, turned
// by a random angle, its edges digitised with `per_edge` vertices (fewer
// where they would lie closer than 10 tolerances), and then every coordinate
// rounded to `decimals`, or (decimals < 0) each vertex but the corners moved
// across its edge by 0.3 to 0.9 tolerances to either side.
inline Digitised DigitisedShape(std::mt19937_64& random, bool star, double size, int per_edge,
                                int decimals, double eps) {
  std::uniform_real_distribution<double> unit(0, 1);
  const double pi = std::acos(-1.0);
  std::vector<Point2D> shape;
  if (!star) {
    shape = {{0, 0}, {size, 0}, {size, size}, {0, size}};
  } else {
    const int points = 5 + static_cast<int>(3 * unit(random)) % 3;
    const double inner = 0.35 + 0.25 * unit(random);
    for (int i = 0; i < 2 * points; ++i) {
      const double r = (i % 2 == 0 ? 0.5 : 0.5 * inner) * size;
      shape.emplace_back(r * std::cos(pi * i / points), r * std::sin(pi * i / points));
    }
  }
  const double angle = 2 * pi * unit(random);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double scale = std::pow(10.0, decimals);
  const auto place = [&](double x, double y) {
    Point2D p(c * x - s * y, s * x + c * y);
    if (decimals >= 0)
      p = Point2D(std::round(p.x() * scale) / scale, std::round(p.y() * scale) / scale);
    return p;
  };
  Digitised d;
  for (std::size_t e = 0; e < shape.size(); ++e) {
    const Point2D& a = shape[e];
    const Point2D& b = shape[(e + 1) % shape.size()];
    const double length = (b - a).Length();
    const int n = std::max(2, std::min(per_edge, static_cast<int>(length / (10 * eps))));
    const Vector2D across = Vector2D(-(b.y() - a.y()), b.x() - a.x()) / length;
    for (int j = 0; j < n; ++j) {
      const double t = static_cast<double>(j) / n;
      double x = a.x() + (b.x() - a.x()) * t;
      double y = a.y() + (b.y() - a.y()) * t;
      if (decimals < 0 && j != 0) {
        const double h = (0.3 + 0.6 * unit(random)) * eps * (unit(random) < 0.5 ? -1 : 1);
        x += across.x() * h;
        y += across.y() * h;
      }
      d.ring.push_back(place(x, y));
      if (j == 0) d.corners.push_back(d.ring.back());
    }
  }
  return d;
}

// The ring rotated to start at each of its vertices in turn.
template <class P>
std::vector<std::vector<P>> EveryStart(const std::vector<P>& ring) {
  std::vector<std::vector<P>> starts;
  for (std::size_t start = 0; start < ring.size(); ++start) {
    std::vector<P> r(ring.begin() + static_cast<long>(start), ring.end());
    r.insert(r.end(), ring.begin(), ring.begin() + static_cast<long>(start));
    starts.push_back(r);
  }
  return starts;
}

// The distance from p to the closed ring's edges (2D or 3D points).
template <class P>
double DistanceToRing(const P& p, const std::vector<P>& ring) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const P& a = ring[i];
    const P& b = ring[(i + 1) % ring.size()];
    const auto ab = b - a;
    const auto ap = p - a;
    const double t = std::clamp(ap.Dot(ab) / ab.Dot(ab), 0.0, 1.0);
    const auto off = ap - ab * t;
    best = std::min(best, std::sqrt(off.Dot(off)));
  }
  return best;
}

}  // namespace kelvra::testing
