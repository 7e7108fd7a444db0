/*
 * Registers the Axis enum and then Vector3D with its constructor from three doubles, its vector
 * operations and the static basis vectors. Shared helpers add copying, coordinates, tolerances,
 * text, tolerant equality and arithmetic with Point3D. Axis is registered first in the same call,
 * so the value returned by dominant_axis already has a Python class when it is converted.
 */
#include "bind_common.h"
#include "kelvra/point3d.h"
#include "kelvra/vector3d.h"

namespace kelvra::python {

void bind_vector3d(py::module_& m) {
  // Scoped and not arithmetic: members equal only members, never ints.
  py::enum_<Axis>(m, "Axis").value("X", Axis::X).value("Y", Axis::Y).value("Z", Axis::Z);

  class_<Vector3D> cls(m, "Vector3D", "3D vector (x, y, z).");
  cls.def(py::init<double, double, double>(), py::arg("x"), py::arg("y"), py::arg("z"));
  def_copy_init<Vector3D>(cls);
  def_coordinates<Vector3D>(cls);
  cls.def("to_point", &Vector3D::ToPoint);
  cls.def("length", &Vector3D::Length);
  // Keyword callers must write other= here, unlike Vector2D.dot, which uses v=.
  cls.def("dot", &Vector3D::Dot, py::arg("other"));
  cls.def("cross", &Vector3D::Cross, py::arg("other"));
  cls.def("perp", &Vector3D::Perp);
  cls.def("normalize", &Vector3D::Normalize);
  cls.def("is_parallel", &Vector3D::IsParallel, py::arg("other"));
  // The result is converted through the Axis enum registered above.
  cls.def("dominant_axis", &Vector3D::DominantAxis);
  def_tolerance_pair<Vector3D>(cls);
  def_text_members<Vector3D>(cls);
  cls.def_static("basis_x", &Vector3D::BasisX);
  cls.def_static("basis_y", &Vector3D::BasisY);
  cls.def_static("basis_z", &Vector3D::BasisZ);
  def_tolerant_eq<Vector3D>(cls);
  def_vector_arithmetic<Vector3D, Point3D>(cls);
}

}  // namespace kelvra::python
