/*
 * Exposes Ray3D in the order of the other 3D linear types: def_ray_head, then a distance_to lambda
 * fixed to Point3D, then def_connections, then the point queries, then def_linear_tail. Both
 * helpers take a line, another ray and a segment under the keywords line, other and segment.
 */
#include "bind_common.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/ray3d.h"

namespace kelvra::python {

void bind_ray3d(py::module_& m) {
  using R = Ray3D;
  class_<R> cls(m, "Ray3D", "3D ray (semi-infinite line from origin in direction).");
  def_ray_head<R>(cls);
  cls.def(
      "distance_to", [](const R& s, const Point3D& p) { return s.DistanceTo(p); },
      py::arg("point"));
  def_connections<R, Line3D, R, LineSegment3D>(cls, {"line", "other", "segment"});
  cls.def("project_onto", &R::ProjectOnto, py::arg("point"));
  cls.def("contains", &R::Contains, py::arg("point"));
  def_linear_tail<R, Line3D, R, LineSegment3D>(cls, {"line", "other", "segment"});
}

}  // namespace kelvra::python
