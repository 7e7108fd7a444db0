#include "bind_common.h"
#include "bind_results.h"
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/plane.h"
#include "kelvra/ray3d.h"
#include "kelvra/triangle3d.h"

namespace kelvra::python {

void bind_plane(py::module_& m) {
  using P = Plane;
  // No plain constructors: planes come from the factories, the world planes
  // and the copy constructor.
  class_<P> cls(m, "Plane", "3D plane (origin + normal + two orthonormal axes).");
  cls.def_static("from_3_points", &P::From3Points, py::arg("p1"), py::arg("p2"), py::arg("p3"));
  cls.def_static("from_origin_and_axes", &P::FromOriginAndAxes, py::arg("origin"), py::arg("u"),
                 py::arg("v"));
  cls.def_static("from_origin_and_normal", &P::FromOriginAndNormal, py::arg("origin"),
                 py::arg("normal"));
  cls.def_static("xy", &P::XY);
  cls.def_static("yz", &P::YZ);
  cls.def_static("zx", &P::ZX);
  def_copy_init<P>(cls);
  // Copies, unlike the views of lines: a read neither keeps the plane alive
  // nor lets an in-place += reach it.
  def_copy(cls, "origin", &P::origin);
  def_copy(cls, "normal", &P::normal);
  def_copy(cls, "axis_u", &P::axis_u);
  def_copy(cls, "axis_v", &P::axis_v);
  // The members that use the normal as stored say so: from_origin_and_normal
  // keeps its length.
  cls.def("signed_distance_to", &P::SignedDistanceTo, py::arg("point"),
          "(point - origin) . normal: the signed distance for a unit normal, the distance "
          "times the normal's length for another.");
  cls.def("distance_to", &P::DistanceTo, py::arg("point"),
          "abs(signed_distance_to(point)): the distance times the normal's length when the "
          "normal is not a unit vector.");
  cls.def("project_onto", &P::ProjectOnto, py::arg("point"));
  cls.def("project_into", &P::ProjectInto, py::arg("point"));
  cls.def("evaluate", &P::Evaluate, py::arg("p2d"));
  cls.def("contains", &P::Contains, py::arg("point"),
          "True when signed_distance_to(point) is within the tolerance of 0, which scales with "
          "the normal's length: within tolerance / |normal| of the plane.");
  def_tolerance_pair<P>(cls);

  auto intersects = [](const P& s, const auto& o) { return s.Intersects(o); };
  // None or a new object of the held alternative: a point, a line for two
  // planes, a point or a segment for a triangle.
  auto intersection = [](const P& s, const auto& o) {
    return opt_variant_to_py(s.Intersection(o));
  };
  def_linear_overloads<P, Line3D, Ray3D, LineSegment3D>(cls, "intersects", intersects);
  cls.def(
      "intersects", [=](const P& s, const P& o) { return intersects(s, o); }, py::arg("other"));
  cls.def(
      "intersects", [=](const P& s, const Triangle3D& t) { return intersects(s, t); },
      py::arg("triangle"));
  def_linear_overloads<P, Line3D, Ray3D, LineSegment3D>(cls, "intersection", intersection);
  cls.def(
      "intersection", [=](const P& s, const P& o) { return intersection(s, o); }, py::arg("other"));
  cls.def(
      "intersection", [=](const P& s, const Triangle3D& t) { return intersection(s, t); },
      py::arg("triangle"));
  def_linear_overloads<P, Line3D, Ray3D, LineSegment3D>(
      cls, "is_parallel", [](const P& s, const auto& o) { return s.IsParallel(o); },
      {"True when the line's unit direction . normal is within the tolerance of 0, which "
       "scales with the normal's length.",
       "True when the ray's unit direction . normal is within the tolerance of 0, which "
       "scales with the normal's length.",
       "True when (last - first) . normal is within the tolerance of 0, which scales with "
       "the normal's length and the segment's."});
  def_linear_overloads<P, Line3D, Ray3D, LineSegment3D>(
      cls, "is_coplanar", [](const P& s, const auto& o) { return s.IsCoplanar(o); },
      {"is_parallel(line) and contains(line.first): both scale with the normal's length.",
       "is_parallel(ray) and contains(ray.origin): both scale with the normal's length.",
       "is_parallel(segment) and contains(segment.first): both scale with the normal's "
       "length."});
  def_tolerant_eq<P>(cls);
}

}  // namespace kelvra::python
