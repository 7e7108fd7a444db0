/*
 * Exposes Polygon2D between two shared helpers. def_polygon_head adds make for an outer ring with
 * or without holes, the copy constructor, size and to_segments. The measures and point queries
 * follow. def_polygon_tail then adds convex_hull and to_points with the docstrings given here,
 * crossings with a line, ray or segment, len, negative-aware indexing, snapshot iteration and
 * equality.
 */
#include "bind_shapes.h"
#include "kelvra/line2d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/ray2d.h"

namespace kelvra::python {

void bind_polygon2d(py::module_& m) {
  using PG = Polygon2D;
  class_<PG> cls(m, "Polygon2D", "2D polygon (ordered vertex list, open/closed by convention).");
  def_polygon_head<PG, Point2D>(cls);
  cls.def("centroid", &PG::Centroid);
  cls.def("area", &PG::Area);
  cls.def("perimeter", &PG::Perimeter);
  cls.def("distance_to", &PG::DistanceTo, py::arg("point"));
  cls.def("contains", &PG::Contains, py::arg("point"));
  cls.def("is_on_boundary", &PG::IsOnBoundary, py::arg("point"));
  cls.def("is_simple", &PG::IsSimple, "no self-intersections, but holes are allowed");
  def_polygon_tail<PG, Line2D, Ray2D, LineSegment2D>(cls,
                                                     "Returns the convex hull as a new Polygon2D.",
                                                     "Returns the vertices as a list of Point2D.");
}

}  // namespace kelvra::python
