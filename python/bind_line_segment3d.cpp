/*
 * Exposes LineSegment3D: def_segment_head, then a distance_to lambda fixed to Point3D, then
 * def_connections, then the point queries with flip, then def_linear_tail. Both helpers get
 * Line3D, Ray3D and the segment itself, with their keywords in the same order as the types.
 */
#include "bind_common.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/ray3d.h"

namespace kelvra::python {

void bind_line_segment3d(py::module_& m) {
  using S = LineSegment3D;
  class_<S> cls(m, "LineSegment3D", "3D finite segment between two points.");
  def_segment_head<S>(cls);
  cls.def(
      "distance_to", [](const S& s, const Point3D& p) { return s.DistanceTo(p); },
      py::arg("point"));
  def_connections<S, Line3D, Ray3D, S>(cls, {"line", "ray", "segment"});
  cls.def("project_onto", &S::ProjectOnto, py::arg("point"));
  cls.def("location", &S::Location, py::arg("point"));
  cls.def("interpolate", &S::Interpolate, py::arg("pct"));
  cls.def("flip", &S::Flip);
  cls.def("contains", &S::Contains, py::arg("point"));
  def_linear_tail<S, Line3D, Ray3D, S>(cls, {"line", "ray", "segment"});
}

}  // namespace kelvra::python
