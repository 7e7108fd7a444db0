// Internal: the closest approach of two 3D lines, each given by a point and a
// difference vector, the parameters counting in units of the vectors.
// distance_line_to_line and intersection_line_to_line are these with the
// differences of their defining points; a ray's unit direction can be handed
// over itself, where origin + direction would carry it only to the spacing of
// doubles at the origin.
#pragma once

#include <optional>

#include "kelvra/point3d.h"
#include "kelvra/vector3d.h"

namespace kelvra::line_approach {

// distance_line_to_line of the lines p0 + sc * u and q0 + tc * v, with its
// errors ("L1" is the first line).
void distance(const Point3D& p0, const Vector3D& u, const Point3D& q0, const Vector3D& v,
              double& sc, double& tc);

// intersection_line_to_line of the same lines.
std::optional<Point3D> intersection(const Point3D& p0, const Vector3D& u, const Point3D& q0,
                                    const Vector3D& v, double& sc, double& tc);

}  // namespace kelvra::line_approach
