/*
 * Registers the Python class GeometryCollection2D through def_collection, passing the seven 2D
 * geometry types from Point2D to Polygon2D as template arguments.
 */
#include "bind_collections.h"
#include "kelvra/geometry_collection2d.h"

namespace kelvra::python {

void bind_geometry_collection2d(py::module_& m) {
  def_collection<GeometryCollection2D, Point2D, Line2D, LineSegment2D, Ray2D, Polyline2D,
                 Triangle2D, Polygon2D>(m, "GeometryCollection2D",
                                        "Heterogeneous collection of 2D geometries.");
}

}  // namespace kelvra::python
