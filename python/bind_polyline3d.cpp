/*
 * Exposes Polyline3D using only the shared def_polyline_head and def_polyline_tail, over the 3D
 * line, ray and segment types.
 */
#include "bind_shapes.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/polyline3d.h"
#include "kelvra/ray3d.h"

namespace kelvra::python {

void bind_polyline3d(py::module_& m) {
  using PL = Polyline3D;
  class_<PL> cls(m, "Polyline3D", "3D polyline (open chain of line segments).");
  def_polyline_head<PL, Point3D>(cls);
  // No convex hull in 3D.
  def_polyline_tail<PL, Line3D, Ray3D, LineSegment3D>(cls);
}

}  // namespace kelvra::python
