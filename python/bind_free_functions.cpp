// The module-level geometry functions. Registration order is overload order:
// the rows below follow the function table, and every 2D overload of a name
// comes before its 3D one. Each "3D row" comment marks where that overload is
// registered, so adding it keeps the order without moving the 2D rows.
#include <vector>

#include "bind_common.h"
#include "kelvra/calc_utils2d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/point2d.h"

namespace kelvra::python {

void bind_free_functions(py::module_& m) {
  using Points2D = std::vector<Point2D>;
  using Segments2D = std::vector<LineSegment2D>;

  // 1
  m.def(
      "are_collinear",
      [](const Point2D& p1, const Point2D& p2, const Point2D& p3) {
        return are_collinear(p1, p2, p3);
      },
      py::arg("p1"), py::arg("p2"), py::arg("p3"), "True if three 2D points are collinear.");
  // 2: 3D row, are_collinear (p1, p2, p3: Point3D).

  // 3
  m.def(
      "remove_consecutive_duplicates",
      [](const Points2D& points) { return remove_consecutive_duplicates(points); },
      py::arg("points"), "Remove consecutive duplicate 2D points.");
  // 4: 3D row, remove_consecutive_duplicates (points: Point3D).

  // 5
  m.def(
      "remove_duplicates", [](const Points2D& points) { return remove_duplicates(points); },
      py::arg("points"), "Remove all duplicate 2D points.");
  // 6: 3D row, remove_duplicates (points: Point3D).

  // 7
  m.def(
      "remove_collinear", [](const Points2D& points) { return remove_collinear(points); },
      py::arg("points"), "Remove collinear 2D points.");
  // 8: 3D row, remove_collinear (points: Point3D).

  // 9
  m.def(
      "linear_combination",
      [](const Points2D& points, const std::vector<double>& weights) {
        return linear_combination(points, weights);
      },
      py::arg("points"), py::arg("weights"), "Weighted linear combination of 2D points.");
  // 10: 3D row, linear_combination (points: Point3D, weights).

  // 11
  m.def(
      "average", [](const Points2D& points) { return average(points); }, py::arg("points"),
      "Arithmetic mean of 2D points.");
  // 12: 3D row, average (points: Point3D).

  // 13
  m.def(
      "centroid", [](const Points2D& points) { return centroid(points); }, py::arg("points"),
      "Centroid of a 2D polygon. Throws if the points have zero area.");
  // 14: 3D row, centroid (points: Point3D, plane = None).

  // 15
  m.def(
      "signed_area", [](const Points2D& points) { return signed_area(points); }, py::arg("points"),
      "Signed area of a 2D polygon; positive = CCW, negative = CW.");
  // 16: 3D row, signed_area (points: Point3D, plane = None).

  // 17, 18
  m.def(
      "are_ccw", [](const Points2D& points) { return are_ccw(points); }, py::arg("points"),
      "True if 2D points are ordered counter-clockwise.");
  m.def(
      "are_cw", [](const Points2D& points) { return are_cw(points); }, py::arg("points"),
      "True if 2D points are ordered clockwise.");

  // 19: 3D row, are_coplanar (points: Point3D).
  // 20: 3D row, closest_world_plane_to (points: Point3D).
  // 21: 3D row, are_ccw (points: Point3D, ref_plane = None).
  // 22: 3D row, are_cw (points: Point3D, ref_plane = None).

  // 23, 24
  m.def(
      "has_intersections", [](const Segments2D& segments) { return has_intersections(segments); },
      py::arg("segments"), "Shamos\u2013Hoey: True if any two of the segments intersect.");
  m.def(
      "find_intersections", [](const Segments2D& segments) { return find_intersections(segments); },
      py::arg("segments"),
      "Bentley\u2013Ottmann: list[Point2D] of all intersection points among the segments.");

  // 25
  m.def(
      "convex_hull", [](const Points2D& points) { return convex_hull(points); }, py::arg("points"),
      "Andrew's monotone chain: convex hull of a 2D point cloud, returned in CCW order.");
  // 26: 3D row, convex_hull (points: Point3D, normal = None).
}

}  // namespace kelvra::python
