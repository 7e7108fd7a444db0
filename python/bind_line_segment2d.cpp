/*
 * Exposes LineSegment2D: def_segment_head, then the point queries straight from member pointers,
 * then def_linear_tail with Line2D, Ray2D and the segment itself under the keywords line, ray and
 * segment.
 */
#include "bind_common.h"
#include "kelvra/line_segment2d.h"

namespace kelvra::python {

void bind_line_segment2d(py::module_& m) {
  using S = LineSegment2D;
  class_<S> cls(m, "LineSegment2D", "2D finite segment between two points.");
  def_segment_head<S>(cls);
  cls.def("distance_to", &S::DistanceTo, py::arg("point"));
  cls.def("project_onto", &S::ProjectOnto, py::arg("point"));
  cls.def("location", &S::Location, py::arg("point"));
  cls.def("interpolate", &S::Interpolate, py::arg("pct"));
  cls.def("contains", &S::Contains, py::arg("point"));
  cls.def("is_left", &S::IsLeft, py::arg("point"));
  def_linear_tail<S, Line2D, Ray2D, S>(cls, {"line", "ray", "segment"});
}

}  // namespace kelvra::python
