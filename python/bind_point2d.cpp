/*
 * Exposes Point2D with constructors from two doubles, from another point and from a Vector2D,
 * tried by pybind11 in that order. Coordinates, distance, tolerance, text members, zero, equality
 * and arithmetic against Vector2D follow.
 */
#include "bind_common.h"
#include "kelvra/point2d.h"

namespace kelvra::python {

void bind_point2d(py::module_& m) {
  class_<Point2D> cls(m, "Point2D", "2D point (x, y).");
  cls.def(py::init<double, double>(), py::arg("x"), py::arg("y"));
  def_copy_init<Point2D>(cls);
  cls.def(py::init<const Vector2D&>(), py::arg("v"));
  def_coordinates<Point2D>(cls);
  cls.def("to_vector", &Point2D::ToVector);
  cls.def("distance_to", &Point2D::DistanceTo, py::arg("other"));
  def_tolerance_pair<Point2D>(cls);
  def_text_members<Point2D>(cls);
  cls.def_static("zero", &Point2D::Zero);
  def_tolerant_eq<Point2D>(cls);
  def_point_arithmetic<Point2D, Vector2D>(cls);
}

}  // namespace kelvra::python
