#include "bind_common.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/ray3d.h"

namespace kelvra::python {

void bind_line3d(py::module_& m) {
  using L = Line3D;
  py::class_<L> cls(m, "Line3D", "Infinite 3D line (origin + unit direction).");
  cls.def_static("make", py::overload_cast<const Point3D&, const Point3D&>(&L::Make), py::arg("p0"),
                 py::arg("p1"));
  cls.def_static("make", py::overload_cast<const Point3D&, const Vector3D&>(&L::Make),
                 py::arg("origin"), py::arg("direction"));
  def_copy_init<L>(cls);
  def_view(cls, "first", &L::First);
  def_view(cls, "last", &L::Last);
  def_view(cls, "origin", &L::Origin);
  def_view(cls, "direction", &L::Direction);
  cls.def(
      "distance_to", [](const L& s, const Point3D& p) { return s.DistanceTo(p); },
      py::arg("point"));
  def_connections<L, L, Ray3D, LineSegment3D>(cls, {"other", "ray", "segment"});
  cls.def("project_onto", &L::ProjectOnto, py::arg("point"));
  cls.def("contains", &L::Contains, py::arg("point"));
  def_tolerance_pair<L>(cls);
  def_text_members<L>(cls);
  def_crossings<L, L, Ray3D, LineSegment3D>(cls, {"other", "ray", "segment"});
  def_tolerant_eq<L>(cls);
}

}  // namespace kelvra::python
