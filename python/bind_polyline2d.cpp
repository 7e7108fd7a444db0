/*
 * Exposes Polyline2D: def_polyline_head adds make, the copy constructor, size, to_segments and
 * length. convex_hull is registered on its own between the two helpers. def_polyline_tail then
 * adds the point queries, len, indexing, crossings with a line, ray, segment or polyline, and
 * equality.
 */
#include "bind_shapes.h"
#include "kelvra/line2d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/polyline2d.h"
#include "kelvra/ray2d.h"

namespace kelvra::python {

void bind_polyline2d(py::module_& m) {
  using PL = Polyline2D;
  class_<PL> cls(m, "Polyline2D", "2D polyline (open chain of line segments).");
  def_polyline_head<PL, Point2D>(cls);
  cls.def("convex_hull", &PL::ConvexHull,
          "Returns the convex hull of the polyline as a Polygon2D (Melkman's algorithm, O(n)).\n"
          "The polyline must be simple (no self-intersections). Call is_simple() first to verify;\n"
          "behaviour is undefined on non-simple input.");
  def_polyline_tail<PL, Line2D, Ray2D, LineSegment2D>(cls);
}

}  // namespace kelvra::python
