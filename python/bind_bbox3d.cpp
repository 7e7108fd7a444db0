/*
 * Registers the Python class BBox3D, whose members all come from def_bbox_members over the 3D
 * shape types.
 */
#include "bind_shapes.h"
#include "kelvra/bbox3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/polygon3d.h"
#include "kelvra/polyline3d.h"
#include "kelvra/triangle3d.h"

namespace kelvra::python {

// Must run before the module entry installs the direct overload dispatch.
void bind_bbox3d(py::module_& m) {
  class_<BBox3D> cls(m, "BBox3D", "3D axis-aligned bounding box.");
  def_bbox_members<BBox3D, Point3D, LineSegment3D, Polyline3D, Polygon3D, Triangle3D>(cls);
}

}  // namespace kelvra::python
