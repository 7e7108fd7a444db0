// The module-level geometry functions. Registration order is overload order:
// the rows below follow the function table, and every 2D overload of a name
// comes before its 3D one, so an empty list always runs the 2D function. The
// optional plane and normal arguments default to None (derived from the
// points); giving one rules the 2D overload out.
#include <optional>
#include <vector>

#include "bind_common.h"
#include "kelvra/calc_utils2d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/plane.h"
#include "kelvra/point2d.h"
#include "kelvra/point3d.h"
#include "kelvra/vector3d.h"

namespace kelvra::python {

// Each lambda names its parameter types, which picks the C++ overload at compile time and sets
// which Python arguments this registration accepts. When no registration of a name can convert the
// call's arguments, pybind11 raises TypeError. A list that mixes Point2D and Point3D is one such
// call.
void bind_free_functions(py::module_& mod) {
  module_ m(mod);
  using Points2D = std::vector<Point2D>;
  using Points3D = std::vector<Point3D>;
  using Segments2D = std::vector<LineSegment2D>;

  // 1
  m.def(
      "are_collinear",
      [](const Point2D& p1, const Point2D& p2, const Point2D& p3) {
        // Takes exactly three Point2D. Three Point3D fail to convert here, and the call falls
        // through to the registration below.
        return are_collinear(p1, p2, p3);
      },
      py::arg("p1"), py::arg("p2"), py::arg("p3"), "True if three 2D points are collinear.");
  // 2
  m.def(
      "are_collinear",
      [](const Point3D& p1, const Point3D& p2, const Point3D& p3) {
        // Reached only when the 2D registration above could not convert its arguments.
        return are_collinear(p1, p2, p3);
      },
      py::arg("p1"), py::arg("p2"), py::arg("p3"), "True if three 3D points are collinear.");

  // 3
  m.def(
      "remove_consecutive_duplicates",
      [](const Points2D& points) { return remove_consecutive_duplicates(points); },
      py::arg("points"), "Remove consecutive duplicate 2D points.");
  // 4
  m.def(
      "remove_consecutive_duplicates",
      [](const Points3D& points) { return remove_consecutive_duplicates(points); },
      py::arg("points"), "Remove consecutive duplicate 3D points.");

  // 5
  m.def(
      "remove_duplicates", [](const Points2D& points) { return remove_duplicates(points); },
      py::arg("points"), "Remove all duplicate 2D points.");
  // 6
  m.def(
      "remove_duplicates", [](const Points3D& points) { return remove_duplicates(points); },
      py::arg("points"), "Remove all duplicate 3D points.");

  // 7
  m.def(
      "remove_collinear", [](const Points2D& points) { return remove_collinear(points); },
      py::arg("points"), "Remove collinear 2D points.");
  // 8
  m.def(
      "remove_collinear", [](const Points3D& points) { return remove_collinear(points); },
      py::arg("points"), "Remove collinear 3D points.");

  // 9
  m.def(
      "linear_combination",
      [](const Points2D& points, const std::vector<double>& weights) {
        // Both lists are copied into std::vector before the call. A list of Point3D fails here and
        // goes on to the 3D registration, while pairing points with weights is left to
        // linear_combination.
        return linear_combination(points, weights);
      },
      py::arg("points"), py::arg("weights"), "Weighted linear combination of 2D points.");
  // 10
  m.def(
      "linear_combination",
      [](const Points3D& points, const std::vector<double>& weights) {
        // The weights list has the same element type in both registrations, so only the point type
        // tells the 2D and 3D linear_combination apart.
        return linear_combination(points, weights);
      },
      py::arg("points"), py::arg("weights"), "Weighted linear combination of 3D points.");

  // 11
  m.def(
      "average", [](const Points2D& points) { return average(points); }, py::arg("points"),
      "Arithmetic mean of 2D points.");
  // 12
  m.def(
      "average", [](const Points3D& points) { return average(points); }, py::arg("points"),
      "Arithmetic mean of 3D points.");

  // 13
  m.def(
      "centroid", [](const Points2D& points) { return centroid(points); }, py::arg("points"),
      "Centroid of a 2D polygon. Throws if the points have zero area.");
  // 14
  m.def(
      "centroid",
      [](const Points3D& points, std::optional<Plane> plane) { return centroid(points, plane); },
      py::arg("points"), py::arg("plane") = py::none(),
      "Centroid of a 3D polygon. Throws if the points have zero area. Plane is auto-detected if "
      "omitted.");

  // 15
  m.def(
      "signed_area", [](const Points2D& points) { return signed_area(points); }, py::arg("points"),
      "Signed area of a 2D polygon; positive = CCW, negative = CW.");
  // 16
  m.def(
      "signed_area",
      [](const Points3D& points, std::optional<Plane> plane) { return signed_area(points, plane); },
      py::arg("points"), py::arg("plane") = py::none(),
      "Signed area of a 3D polygon; positive = CCW, negative = CW. Plane is auto-detected if "
      "omitted.");

  // 17, 18
  m.def(
      "are_ccw", [](const Points2D& points) { return are_ccw(points); }, py::arg("points"),
      "True if 2D points are ordered counter-clockwise.");
  // Takes only a list of Point2D. A Point3D list skips it and reaches the 3D are_cw registered
  // further down.
  m.def(
      "are_cw", [](const Points2D& points) { return are_cw(points); }, py::arg("points"),
      "True if 2D points are ordered clockwise.");

  // 19, 20
  m.def(
      "are_coplanar", [](const Points3D& points) { return are_coplanar(points); },
      py::arg("points"), "True if 3D points are coplanar.");
  // A single registration with no 2D twin, so its place here changes no dispatch.
  m.def(
      "closest_world_plane_to",
      [](const Points3D& points) { return closest_world_plane_to(points); }, py::arg("points"),
      "Returns the XY, YZ or ZX world plane whose normal is closest to the points' plane normal.");

  // 21, 22: the 3D orientation overloads come after the two plane functions.
  m.def(
      "are_ccw",
      [](const Points3D& points, std::optional<Plane> ref_plane) {
        // The keyword ref_plane exists only here, so even are_ccw([], ref_plane=None) runs this 3D
        // overload, while are_ccw([]) runs the 2D one. None becomes an empty std::optional, which
        // is passed on as it is.
        return are_ccw(points, ref_plane);
      },
      py::arg("points"), py::arg("ref_plane") = py::none(),
      "True if 3D points are ordered counter-clockwise. If ref_plane is omitted, the plane is "
      "fitted from the points.");
  m.def(
      "are_cw",
      [](const Points3D& points, std::optional<Plane> ref_plane) {
        // Forwards the optional unchanged; what an empty one means is decided inside are_cw.
        return are_cw(points, ref_plane);
      },
      py::arg("points"), py::arg("ref_plane") = py::none(),
      "True if 3D points are ordered clockwise. If ref_plane is omitted, the plane is fitted from "
      "the points.");

  // 23, 24
  m.def(
      "has_intersections", [](const Segments2D& segments) { return has_intersections(segments); },
      py::arg("segments"), "Shamos\u2013Hoey: True if any two of the segments intersect.");
  // Both segment functions accept only lists of LineSegment2D and have no 3D registration, so a
  // list of 3D segments raises TypeError.
  m.def(
      "find_intersections", [](const Segments2D& segments) { return find_intersections(segments); },
      py::arg("segments"),
      "Bentley\u2013Ottmann: list[Point2D] of all intersection points among the segments.");

  // 25
  m.def(
      "convex_hull", [](const Points2D& points) { return convex_hull(points); }, py::arg("points"),
      "Andrew's monotone chain: convex hull of a 2D point cloud, returned in CCW order.");
  // 26
  m.def(
      "convex_hull",
      [](const Points3D& points, std::optional<Vector3D> normal) {
        // As with are_ccw, only an explicit normal keeps convex_hull([]) away from the 2D
        // overload, even normal=None. The empty optional reaches the library unchanged.
        return convex_hull(points, normal);
      },
      py::arg("points"), py::arg("normal") = py::none(),
      "Andrew's monotone chain: convex hull of coplanar 3D points, returned in CCW order. Normal "
      "is auto-detected if omitted.");
}

}  // namespace kelvra::python
