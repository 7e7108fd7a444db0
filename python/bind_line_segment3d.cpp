#include "bind_common.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/ray3d.h"

namespace kelvra::python {

void bind_line_segment3d(py::module_& m) {
  using S = LineSegment3D;
  py::class_<S> cls(m, "LineSegment3D", "3D finite segment between two points.");
  cls.def_static("make", &S::Make, py::arg("p0"), py::arg("p1"));
  def_copy_init<S>(cls);
  def_view(cls, "first", &S::First);
  def_view(cls, "last", &S::Last);
  cls.def("to_line", &S::ToLine);
  cls.def("length", &S::Length);
  cls.def(
      "distance_to", [](const S& s, const Point3D& p) { return s.DistanceTo(p); },
      py::arg("point"));
  def_connections<S, Line3D, Ray3D, S>(cls, {"line", "ray", "segment"});
  cls.def("project_onto", &S::ProjectOnto, py::arg("point"));
  cls.def("location", &S::Location, py::arg("point"));
  cls.def("interpolate", &S::Interpolate, py::arg("pct"));
  cls.def("flip", &S::Flip);
  cls.def("contains", &S::Contains, py::arg("point"));
  def_tolerance_pair<S>(cls);
  def_text_members<S>(cls);
  def_crossings<S, Line3D, Ray3D, S>(cls, {"line", "ray", "segment"});
  def_tolerant_eq<S>(cls);
}

}  // namespace kelvra::python
