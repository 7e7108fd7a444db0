// Internal: the plane that are_coplanar measures a point list against, and
// the bound on the distance from it, for the polygon factory that checks
// holes against the outer ring; and the world axes a ring's turn is judged
// from, by the whole ring's vector area.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "kelvra/plane.h"
#include "kelvra/point3d.h"
#include "kelvra/vector3d.h"
#include "wide_range.h"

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

// Which world axes a ring may be seen from, as its writer saw it, judged by
// its vector area W, given as twice it (wide_range::
// twice_vector_area_wide_as_reduced of the ring as kept). Seen from the
// positive end of axis k the ring runs counter-clockwise where W_k > 0.
//
// The dominant axis of W (flattening_axis of its direction).
Axis facing_axis(const std::array<wide_range::Wide, 3>& twice);

// How far a difference of two components of the unit vector of W may lie from
// that of the ring with every vertex moved by up to the tolerance, the
// distance from their plane that the tolerance allows a ring's vertices, plus
// the tolerance of the dominant-axis rule itself: on a rectangle w wide and
// much longer, about eps + 2.83 eps / w. +infinity where those moves could
// turn W any way (twice W no longer than what they change).
double tie_margin(const std::vector<Point3D>& ring, const std::array<wide_range::Wide, 3>& twice);

// Plane::XY, YZ or ZX, the world plane across the axis.
Plane world_plane_across(Axis k);

// The axes besides facing_axis whose component of the unit vector of W comes
// within tie_margin of the largest, in the order Z, X, Y: their positive end
// may be the one that the writer's ring was seen from.
std::vector<Axis> tied_axes(const std::vector<Point3D>& ring,
                            const std::array<wide_range::Wide, 3>& twice);

// are_coplanar of points that remove_collinear leaves as they are.
bool coplanar_as_reduced(const std::vector<Point3D>& reduced);

// The distance of p from the plane (NaN for a NaN point).
double distance(const FittedPlane& plane, const Point3D& p);

// The distance from the plane is at most the bound of the calling thread's
// tolerance (false for NaN).
bool holds(const FittedPlane& plane, const Point3D& p);

}  // namespace kelvra::plane_fit
