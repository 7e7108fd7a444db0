/*
 * Exposes Line2D to Python: def_line_head comes first, then the point queries from member
 * pointers, then def_linear_tail over a line, ray and segment. intersection_with_params is handed
 * to def_linear_tail as a callback, so its place among the registrations is up to that helper.
 */
#include <tuple>

#include "bind_common.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/ray2d.h"

namespace kelvra::python {

void bind_line2d(py::module_& m) {
  using L = Line2D;
  class_<L> cls(m, "Line2D", "Infinite 2D line (origin + unit direction).");
  def_line_head<L, Point2D, Vector2D>(cls);
  cls.def("distance_to", &L::DistanceTo, py::arg("point"));
  cls.def("project_onto", &L::ProjectOnto, py::arg("point"));
  cls.def("contains", &L::Contains, py::arg("point"));
  def_linear_tail<L, L, Ray2D, LineSegment2D>(cls, {"other", "ray", "segment"}, [&] {
    cls.def(
        "intersection_with_params",
        [](const L& self, const L& other) -> std::tuple<py::object, double, double> {
          // sc and tc start at 0.0 and are passed to Intersection, which can write them. They are
          // returned alongside None as well.
          double sc = 0.0;
          double tc = 0.0;
          auto point = opt_variant_to_py(self.Intersection(other, sc, tc));
          return {point, sc, tc};
        },
        py::arg("other"),
        "Returns (point_or_None, sc, tc). sc/tc are the parametric positions on each line.");
  });
}

}  // namespace kelvra::python
