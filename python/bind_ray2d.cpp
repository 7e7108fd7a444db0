#include "bind_common.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/ray2d.h"

namespace kelvra::python {

void bind_ray2d(py::module_& m) {
  using R = Ray2D;
  py::class_<R> cls(m, "Ray2D", "2D ray (semi-infinite line from origin in direction).");
  cls.def_static("make", &R::Make, py::arg("origin"), py::arg("direction"));
  def_copy_init<R>(cls);
  def_view(cls, "origin", &R::Origin);
  def_view(cls, "direction", &R::Direction);
  cls.def("is_ahead", &R::IsAhead, py::arg("point"));
  cls.def("is_behind", &R::IsBehind, py::arg("point"));
  cls.def("to_line", &R::ToLine);
  cls.def("distance_to", &R::DistanceTo, py::arg("point"));
  cls.def("project_onto", &R::ProjectOnto, py::arg("point"));
  cls.def("contains", &R::Contains, py::arg("point"));
  def_tolerance_pair<R>(cls);
  def_text_members<R>(cls);
  def_crossings<R, Line2D, R, LineSegment2D>(cls, {"line", "other", "segment"});
  def_tolerant_eq<R>(cls);
}

}  // namespace kelvra::python
