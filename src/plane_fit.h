// Internal: the plane that are_coplanar measures a point list against, and
// the bound on the distance from it, for the polygon factory that checks
// holes against the outer ring and orients rings by the whole ring's normal.
#pragma once

#include <optional>
#include <vector>

#include "kelvra/plane.h"
#include "kelvra/point3d.h"
#include "kelvra/vector3d.h"

namespace kelvra::plane_fit {

// Through the average of the points, with a unit normal.
struct FittedPlane {
  Point3D through;
  Vector3D normal;
};

// The least-squares plane of the points (distances measured along its
// normal). Empty for fewer than 3 points, for points on one line, and where
// a coordinate or a difference is not finite.
std::optional<FittedPlane> fit(const std::vector<Point3D>& points);

// Plane::XY, YZ or ZX by the dominant axis of the normal fitted to the
// points once reduced by remove_collinear; empty where no plane fits.
std::optional<Plane> facing_world_plane(const std::vector<Point3D>& points);

// The distance from the plane is at most the bound of the calling thread's
// tolerance (false for NaN).
bool holds(const FittedPlane& plane, const Point3D& p);

}  // namespace kelvra::plane_fit
