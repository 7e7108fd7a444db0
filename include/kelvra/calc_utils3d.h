// Shared 3D computations: the closest approach of two infinite lines, through
// which every 3D distance and crossing of lines, rays and segments goes, and
// the convex hull of coplanar points.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "kelvra/point3d.h"

namespace kelvra {

// ---- Closest points between two lines ----------------------------------------
// Each line is given by two points; the parameters count in units of the
// defining difference: the closest point of the first line is
// L1_P0 + sc * (L1_P1 - L1_P0), that of the second L2_P0 + tc * (L2_P1 - L2_P0).

// Writes the closest-approach parameters. Parallel lines pair L1_P0 (sc = 0)
// with a point of the second line. Throws std::runtime_error for a line whose
// two points lie within the tolerance (the first line is checked first); the
// out-parameters are then left unchanged.
void distance_line_to_line(const Point3D& L1_P0, const Point3D& L1_P1, const Point3D& L2_P0,
                           const Point3D& L2_P1, double& sc, double& tc);

// The meeting point (on the first line), or empty. Parallel, coincident and
// degenerate lines give empty and leave sc and tc unchanged; skew lines give
// empty with sc and tc at the closest approach. The lines meet when the
// rounded distance of their closest points is 0 within the tolerance. Never
// throws: an unexpected error logs a WARNING and gives empty with NaN
// parameters.
std::optional<Point3D> intersection_line_to_line(const Point3D& L1_P0, const Point3D& L1_P1,
                                                 const Point3D& L2_P0, const Point3D& L2_P1,
                                                 double& sc, double& tc);
// ---- end of closest points between two lines ---------------------------------

// ---- 3D convex hull ------------------------------------------------------------

// Hull of coplanar points as indices into `points`: the 2D hull of
// calc_utils2d.h over the world plane of the normal's dominant axis,
// counter-clockwise as seen from that axis' positive end whatever the
// normal's sign, its distances measured in the plane of the normal. A given
// normal is used as it is (no coplanarity check; the dropped coordinate is
// ignored); without one it is derived from the points, which must then be
// coplanar, and its axis is that of the unit normal, the one
// closest_world_plane_to takes: the plane of the first three points that
// remove_collinear leaves, or where they span no normal beyond the tolerance,
// or fewer are left of points that lie farther than the tolerance from one
// line, the least-squares plane, within 2.5 tolerances of which every point
// must lie.
// At precision 0 and below, where the tolerance ties a unit normal's
// components, the axis is the one that keeps the ring's area (plane.h).
// Throws, in this order: std::invalid_argument "less than 3 points"; "non-finite
// coordinate in point <i>" for any NaN or infinite coordinate and "non-finite
// normal" for such a normal (their hull has no order); without a normal "less
// than 3 non collinear points" (remove_collinear leaves fewer than 3 of points
// within the tolerance of one line), "points are not co-planar" and
// std::logic_error "failed to calculate points normal" (no plane fits them).
std::vector<std::size_t> convex_hull_indices(const std::vector<Point3D>& points,
                                             std::optional<Vector3D> normal = std::nullopt);

// ---- end of 3D convex hull -----------------------------------------------------

}  // namespace kelvra
