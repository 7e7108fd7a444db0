// The map-coordinate rings of map_centroid_test_support.h lifted into the
// world planes.
#pragma once

#include <utility>
#include <vector>

#include "kelvra/plane.h"
#include "kelvra/point3d.h"
#include "kelvra/vector3d.h"
#include "map_centroid_test_support.h"

namespace kelvra::testing {

// The point whose two coordinates kept by the world plane across `dropped`
// are (a, b), in their cyclic order, and whose dropped one is `height`:
// counter-clockwise rings stay so, seen from the dropped axis.
inline Point3D InWorldPlane(Axis dropped, double a, double b, double height) {
  switch (dropped) {
    case Axis::X:
      return {height, a, b};
    case Axis::Y:
      return {b, height, a};
    case Axis::Z:
      break;
  }
  return {a, b, height};
}

// The inverse of InWorldPlane: the kept coordinates (a, b) and the dropped one.
inline std::pair<std::pair<double, double>, double> WorldPlaneParts(Axis dropped,
                                                                    const Point3D& p) {
  switch (dropped) {
    case Axis::X:
      return {{p.y(), p.z()}, p.x()};
    case Axis::Y:
      return {{p.z(), p.x()}, p.y()};
    case Axis::Z:
      break;
  }
  return {{p.x(), p.y()}, p.z()};
}

// The world planes, each with the axis it drops.
struct WorldPlane {
  const char* name;
  Axis dropped;
  Plane plane;
};

inline std::vector<WorldPlane> WorldPlanes() {
  return {{"XY", Axis::Z, Plane::XY()}, {"YZ", Axis::X, Plane::YZ()}, {"ZX", Axis::Y, Plane::ZX()}};
}

inline std::vector<Point3D> MovedRing(const std::vector<std::pair<double, double>>& ring,
                                      const MapOffset& o, Axis dropped, double height) {
  std::vector<Point3D> moved;
  for (const Point2D& p : MovedRing(ring, o))
    moved.push_back(InWorldPlane(dropped, p.x(), p.y(), height));
  return moved;
}

}  // namespace kelvra::testing
