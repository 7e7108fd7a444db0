/*
 * Registers Triangle3D on the Python module. Scalar queries bind directly, while signed area and
 * orientation take a caller-supplied reference normal. Two generic lambdas carry the intersects
 * and intersection families across line, ray, segment, plane and triangle arguments. pybind11
 * tries overloads in the order they were registered, so for each name the linear forms come first,
 * then the plane form and, for intersection, the triangle form.
 */
#include "bind_shapes.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/plane.h"
#include "kelvra/polygon3d.h"
#include "kelvra/ray3d.h"
#include "kelvra/triangle3d.h"
#include "kelvra/vector3d.h"

namespace kelvra::python {

void bind_triangle3d(py::module_& m) {
  using T = Triangle3D;
  class_<T> cls(m, "Triangle3D", "3D triangle defined by three vertices.");
  def_triangle_head<T, Point3D>(cls);
  cls.def("centroid", &T::Centroid);
  cls.def("to_polygon", &T::ToPolygon);
  cls.def("to_plane", &T::ToPlane);
  cls.def("area_vector", &T::AreaVector);
  // Against a reference normal, used as given (not normalised).
  cls.def("signed_area", &T::SignedArea, py::arg("ref_normal"));
  // Orientation of a 3D triangle is only defined relative to a direction, so this takes the same
  // reference normal as signed_area.
  cls.def("is_ccw", &T::IsCCW, py::arg("ref_normal"));
  cls.def("area", &T::Area);
  cls.def("perimeter", &T::Perimeter);
  cls.def("distance_to", &T::DistanceTo, py::arg("point"));
  def_triangle_barycentric<T, Point3D>(cls);

  // These are generic lambdas, so each overload below instantiates them for its own argument type.
  // Being stateless, they are copied into the wrappers by [=] at no cost.
  auto intersects = [](const T& s, const auto& o) { return s.Intersects(o); };
  auto intersection = [](const T& s, const auto& o) {
    return opt_variant_to_py(s.Intersection(o));
  };
  def_linear_overloads<T, Line3D, Ray3D, LineSegment3D>(cls, "intersects", intersects);
  // The wrapper gives pybind11 a concrete Plane parameter to convert, which a generic lambda alone
  // cannot provide.
  cls.def(
      "intersects", [=](const T& s, const Plane& o) { return intersects(s, o); }, py::arg("plane"));
  // The Boolean test against another triangle has a name of its own, while
  // the intersection with one is the last overload of intersection.
  cls.def(
      "intersects_triangle", [=](const T& s, const T& o) { return intersects(s, o); },
      py::arg("other"));
  def_linear_overloads<T, Line3D, Ray3D, LineSegment3D>(cls, "intersection", intersection);
  cls.def(
      "intersection", [=](const T& s, const Plane& o) { return intersection(s, o); },
      py::arg("plane"));
  // This shares its name with the overloads above and is registered last, so it is tried after the
  // linear and plane forms.
  cls.def(
      "intersection", [=](const T& s, const T& o) { return intersection(s, o); }, py::arg("other"));
  def_tolerant_eq<T>(cls);
}

}  // namespace kelvra::python
