// The module entry: pybind11's multi-phase definition refuses an interpreter of
// another minor version, hands back the cached module on re-import and, for
// 3.12, declares that several interpreters are not supported.
#include "bind_common.h"
#include "overload_dispatch.h"

namespace kp = kelvra::python;

PYBIND11_MODULE(_kelvra, m) {
  m.doc() = "kelvra: Python binding of a 2D/3D computational geometry library";
  kp::bind_precision(m);
  kp::bind_point2d(m);
  kp::bind_point3d(m);
  kp::bind_vector2d(m);
  kp::bind_vector3d(m);
  kp::bind_line_segment2d(m);
  kp::bind_line_segment3d(m);
  kp::bind_line2d(m);
  kp::bind_line3d(m);
  kp::bind_ray2d(m);
  kp::bind_ray3d(m);
  kp::bind_polygon2d(m);
  kp::bind_polygon3d(m);
  kp::bind_polyline2d(m);
  kp::bind_polyline3d(m);
  kp::bind_triangle2d(m);
  kp::bind_triangle3d(m);
  kp::bind_bbox2d(m);
  kp::bind_bbox3d(m);
  kp::bind_plane(m);
  kp::bind_wktparser(m);
  kp::bind_free_functions(m);
  kp::bind_geometry_collection2d(m);
  kp::bind_geometry_collection3d(m);
  // Last: it covers every overloaded function registered above.
  kp::dispatch_overloads_directly(m);
}
