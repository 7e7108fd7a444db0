/*
 * Registers Vector2D with a constructor from two doubles, its vector operations and static basis
 * vectors. Shared helpers add copying, coordinates, tolerances, text, tolerant equality and
 * arithmetic with Point2D.
 */
#include "bind_common.h"
#include "kelvra/point2d.h"
#include "kelvra/vector2d.h"

namespace kelvra::python {

void bind_vector2d(py::module_& m) {
  class_<Vector2D> cls(m, "Vector2D", "2D vector (x, y).");
  cls.def(py::init<double, double>(), py::arg("x"), py::arg("y"));
  def_copy_init<Vector2D>(cls);
  def_coordinates<Vector2D>(cls);
  cls.def("to_point", &Vector2D::ToPoint);
  cls.def("length", &Vector2D::Length);
  // The keyword is v here, whereas Vector3D uses other.
  cls.def("dot", &Vector2D::Dot, py::arg("v"));
  cls.def("cross", &Vector2D::Cross, py::arg("v"));
  cls.def("perp", &Vector2D::Perp);
  cls.def("normalize", &Vector2D::Normalize);
  def_tolerance_pair<Vector2D>(cls);
  def_text_members<Vector2D>(cls);
  cls.def_static("basis_x", &Vector2D::BasisX);
  cls.def_static("basis_y", &Vector2D::BasisY);
  def_tolerant_eq<Vector2D>(cls);
  def_vector_arithmetic<Vector2D, Point2D>(cls);
}

}  // namespace kelvra::python
