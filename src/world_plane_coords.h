// Internal: the two coordinates that a world plane keeps of a 3D point, and
// the axis a normal drops: the flattening behind the 3D area, centroid and
// orientation, polygon simplicity and the 3D hull.
#pragma once

#include <utility>

#include "kelvra/point3d.h"
#include "kelvra/vector3d.h"

namespace kelvra {

// The two coordinates kept when `dropped` is left out, in the cyclic order
// (y, z) for X, (z, x) for Y, (x, y) for Z: counter-clockwise in them is
// counter-clockwise seen from the positive end of the dropped axis. Throws
// std::logic_error "unexpected dominant axis" for any other value.
std::pair<double, double> world_plane_coords(const Point3D& p, Axis dropped);

// The axis to drop when flattening a ring along the normal n, computed or
// given: n.DominantAxis(), except at a tolerance of 1 or more (precision 0
// and below), where the tolerant choice stands only while its component is at
// least half the largest, and the exactly largest component wins otherwise,
// so that the flattened ring keeps its area.
Axis flattening_axis(const Vector3D& n);

}  // namespace kelvra
