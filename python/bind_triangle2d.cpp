/*
 * Registers Triangle2D on the Python module. Its queries map straight onto C++ members, and shared
 * templates over Point2D supply the common triangle members. Intersection is offered only against
 * a Line2D, and its C++ result goes through opt_variant_to_py before it reaches Python.
 */
#include "bind_shapes.h"
#include "kelvra/line2d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/triangle2d.h"

namespace kelvra::python {

void bind_triangle2d(py::module_& m) {
  using T = Triangle2D;
  class_<T> cls(m, "Triangle2D", "2D triangle defined by three vertices.");
  def_triangle_head<T, Point2D>(cls);
  cls.def("centroid", &T::Centroid);
  cls.def("to_polygon", &T::ToPolygon);
  cls.def("signed_area", &T::SignedArea);
  cls.def("is_ccw", &T::IsCCW);
  cls.def("area", &T::Area);
  cls.def("perimeter", &T::Perimeter);
  // The keyword name makes t.distance_to(point=p) valid as well as the positional form.
  cls.def("distance_to", &T::DistanceTo, py::arg("point"));
  def_triangle_barycentric<T, Point2D>(cls);
  // Only the line crossings: a ray or segment argument is a TypeError here.
  cls.def(
      "intersects", [](const T& self, const Line2D& line) { return self.Intersects(line); },
      py::arg("line"));
  // Intersection returns an optional variant, so it needs a lambda that converts the result rather
  // than a direct member binding.
  cls.def(
      "intersection",
      [](const T& self, const Line2D& line) { return opt_variant_to_py(self.Intersection(line)); },
      py::arg("line"));
  def_tolerant_eq<T>(cls);
}

}  // namespace kelvra::python
