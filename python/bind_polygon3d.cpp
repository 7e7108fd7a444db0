/*
 * Exposes Polygon3D through the same def_polygon_head and def_polygon_tail as Polygon2D. As a
 * result, make with or without holes, indexing that raises IndexError outside the ring, snapshot
 * iteration and the crossings with a line, ray or segment behave alike in both dimensions. Between
 * the two helpers this file adds get_plane, the measures, is_simple and the point queries.
 */
#include "bind_shapes.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/plane.h"
#include "kelvra/polygon3d.h"
#include "kelvra/ray3d.h"

namespace kelvra::python {

void bind_polygon3d(py::module_& m) {
  using PG = Polygon3D;
  class_<PG> cls(m, "Polygon3D", "3D polygon (ordered vertex list).");
  def_polygon_head<PG, Point3D>(cls);
  cls.def("get_plane", &PG::GetPlane);
  cls.def("centroid", &PG::Centroid);
  cls.def("area", &PG::Area);
  cls.def("perimeter", &PG::Perimeter);
  // Earlier than in the 2D twin, and with its own docstring.
  cls.def("is_simple", &PG::IsSimple,
          "Returns True if the polygon boundary has no self-intersections.");
  cls.def("distance_to", &PG::DistanceTo, py::arg("point"));
  cls.def("contains", &PG::Contains, py::arg("point"));
  cls.def("is_on_boundary", &PG::IsOnBoundary, py::arg("point"));
  def_polygon_tail<PG, Line3D, Ray3D, LineSegment3D>(cls,
                                                     "Returns the convex hull as a new Polygon3D.",
                                                     "Returns the vertices as a list of Point3D.");
}

}  // namespace kelvra::python
