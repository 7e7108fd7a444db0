/*
 * Exposes Line3D in the order shared by the 3D ray and segment: head, then distance_to, then
 * def_connections, then the point queries, then def_linear_tail. distance_to is wrapped in a
 * lambda taking Point3D, which fixes the one signature Python sees.
 */
#include "bind_common.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/ray3d.h"

namespace kelvra::python {

void bind_line3d(py::module_& m) {
  using L = Line3D;
  class_<L> cls(m, "Line3D", "Infinite 3D line (origin + unit direction).");
  def_line_head<L, Point3D, Vector3D>(cls);
  cls.def(
      "distance_to", [](const L& s, const Point3D& p) { return s.DistanceTo(p); },
      py::arg("point"));
  def_connections<L, L, Ray3D, LineSegment3D>(cls, {"other", "ray", "segment"});
  cls.def("project_onto", &L::ProjectOnto, py::arg("point"));
  cls.def("contains", &L::Contains, py::arg("point"));
  def_linear_tail<L, L, Ray3D, LineSegment3D>(cls, {"other", "ray", "segment"});
}

}  // namespace kelvra::python
