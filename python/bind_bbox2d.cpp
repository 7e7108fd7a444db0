/*
 * Registers the Python class BBox2D, whose members all come from def_bbox_members over the 2D
 * shape types.
 */
#include "bind_shapes.h"
#include "kelvra/bbox2d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/polyline2d.h"
#include "kelvra/triangle2d.h"

namespace kelvra::python {

// Must run before the module entry installs the direct overload dispatch.
void bind_bbox2d(py::module_& m) {
  class_<BBox2D> cls(m, "BBox2D", "2D axis-aligned bounding box.");
  def_bbox_members<BBox2D, Point2D, LineSegment2D, Polyline2D, Polygon2D, Triangle2D>(cls);
}

}  // namespace kelvra::python
