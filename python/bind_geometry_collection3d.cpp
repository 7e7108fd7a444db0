/*
 * Registers the Python class GeometryCollection3D through def_collection, passing the seven 3D
 * geometry types from Point3D to Polygon3D as template arguments.
 */
#include "bind_collections.h"
#include "kelvra/geometry_collection3d.h"

namespace kelvra::python {

void bind_geometry_collection3d(py::module_& m) {
  def_collection<GeometryCollection3D, Point3D, Line3D, LineSegment3D, Ray3D, Polyline3D,
                 Triangle3D, Polygon3D>(m, "GeometryCollection3D",
                                        "Heterogeneous collection of 3D geometries.");
}

}  // namespace kelvra::python
