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

// The largest distance from the fitted plane at which are_coplanar takes a
// point to be in it: 2.5 tolerances of the calling thread.
double bound();

// Through the average of the points, kept as the offset `centre` from the
// first of them, `anchor`, with a unit normal. Moving every point by at most
// h along the normal tilts the normal by at most h / lever (0: unknown).
struct FittedPlane {
  Point3D anchor;
  Vector3D centre;
  Vector3D normal;
  double lever;
};

// The least-squares plane of the points (distances measured along its
// normal). Empty for fewer than 3 points, for points on one line, and where
// a coordinate or a difference is not finite.
std::optional<FittedPlane> fit(const std::vector<Point3D>& points);

// A plane that holds every one of the points within bound() where
// coplanar_as_reduced passes them: the fitted plane, or for points within the
// bound of one line, the plane through that line whose normal lies nearest
// to `facing`. Its normal is a unit vector on the side that `facing` points
// to, its origin is the foot of the first point and its first axis runs
// towards the second point. Empty for fewer than 3 points, points on one
// line, non-finite differences, and a `facing` that is zero or not finite.
std::optional<Plane> holding_plane(const std::vector<Point3D>& reduced, const Vector3D& facing);

// The world planes (Plane::XY, YZ or ZX) from whose axis's positive end the
// points, once reduced by remove_collinear, may be seen as their writer saw
// them: first that of the dominant axis of the fitted normal, then those of
// the axes that tie with it within the tolerance and the tilt that rounding
// the points to the precision can give the normal. Empty where no plane fits.
std::vector<Plane> facing_world_planes(const std::vector<Point3D>& points);
// The same of points that remove_collinear leaves as they are (a ring as the
// polygons' cleaning kept it), without that pass.
std::vector<Plane> facing_world_planes_as_reduced(const std::vector<Point3D>& reduced);

// are_coplanar of points that remove_collinear leaves as they are.
bool coplanar_as_reduced(const std::vector<Point3D>& reduced);

// The distance of p from the plane (NaN for a NaN point).
double distance(const FittedPlane& plane, const Point3D& p);

// The distance from the plane is at most the bound of the calling thread's
// tolerance (false for NaN).
bool holds(const FittedPlane& plane, const Point3D& p);

}  // namespace kelvra::plane_fit
