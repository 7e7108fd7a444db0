/*
 * Exposes Ray2D: def_ray_head, then distance_to, project_onto and contains from member pointers,
 * then def_linear_tail with Line2D, the ray itself and LineSegment2D. Their keywords are line,
 * other and segment, so a ray argument is named other.
 */
#include "bind_common.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/ray2d.h"

namespace kelvra::python {

void bind_ray2d(py::module_& m) {
  using R = Ray2D;
  class_<R> cls(m, "Ray2D", "2D ray (semi-infinite line from origin in direction).");
  def_ray_head<R>(cls);
  cls.def("distance_to", &R::DistanceTo, py::arg("point"));
  cls.def("project_onto", &R::ProjectOnto, py::arg("point"));
  cls.def("contains", &R::Contains, py::arg("point"));
  def_linear_tail<R, Line2D, R, LineSegment2D>(cls, {"line", "other", "segment"});
}

}  // namespace kelvra::python
