/*
 * Exposes Point3D with constructors from three doubles, from another point and from a Vector3D,
 * tried by pybind11 in that order. Coordinates, distance, tolerance, text members, zero, equality
 * and arithmetic against Vector3D follow.
 */
#include "bind_common.h"
#include "kelvra/point3d.h"

namespace kelvra::python {

void bind_point3d(py::module_& m) {
  class_<Point3D> cls(m, "Point3D", "3D point (x, y, z).");
  cls.def(py::init<double, double, double>(), py::arg("x"), py::arg("y"), py::arg("z"));
  def_copy_init<Point3D>(cls);
  cls.def(py::init<const Vector3D&>(), py::arg("v"));
  def_coordinates<Point3D>(cls);
  cls.def("to_vector", &Point3D::ToVector);
  cls.def("distance_to", &Point3D::DistanceTo, py::arg("other"));
  def_tolerance_pair<Point3D>(cls);
  def_text_members<Point3D>(cls);
  cls.def_static("zero", &Point3D::Zero);
  def_tolerant_eq<Point3D>(cls);
  def_point_arithmetic<Point3D, Vector3D>(cls);
}

}  // namespace kelvra::python
