// Members that the shape classes share with their twin of the other
// dimension (polylines, polygons, triangles, boxes): each helper registers a
// run of members in the order both twins use, over the library types given
// as template arguments; a unit registers its own members between them.
// Every result is a new object owning a copy: no shape hands out a view.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <vector>

#include "bind_common.h"
#include "bind_results.h"

namespace kelvra::python {

// Every segment of a segment view, all made before any is converted, so an
// edge that the current tolerance refuses fails the call with no list.
template <class Range>
auto segments_of(const Range& range) {
  std::vector<std::decay_t<decltype(range[0])>> segments;
  segments.reserve(range.size());
  for (std::size_t k = 0; k < range.size(); ++k) segments.push_back(range[k]);
  return segments;
}

// __getitem__(i): a negative index counts from the end; outside, IndexError
// "index out of range" is raised here, before the library's own check.
// `element(self, i)` gives the result for an index inside.
template <class T, class Class, class Element>
void def_python_index(Class& cls, Element element) {
  cls.def(
      "__getitem__",
      [element](const T& self, int i) {
        const int n = static_cast<int>(self.Size());
        if (i < 0) i += n;
        if (i < 0 || i >= n) throw py::index_error("index out of range");
        return element(self, static_cast<std::size_t>(i));
      },
      py::arg("i"));
}

// The same over operator[], returning a copy of the element.
template <class T, class Class>
void def_python_index(Class& cls) {
  def_python_index<T>(
      cls, [](const T& self, std::size_t i) { return std::decay_t<decltype(self[0])>(self[i]); });
}

// __iter__ over a snapshot: a new list of copies of the elements, whose
// iterator no longer refers to the owner.
template <class T, class Class>
void def_snapshot_iter(Class& cls) {
  cls.def("__iter__", [](const T& self) {
    py::list items(self.Size());
    for (std::size_t k = 0; k < self.Size(); ++k) {
      items[k] = py::cast(self[k], py::return_value_policy::copy);
    }
    return py::iter(items);
  });
}

// ---- Polylines ---------------------------------------------------------------

// make, the copy constructor, size, to_segments and length.
template <class PL, class P, class Class>
void def_polyline_head(Class& cls) {
  cls.def_static("make", &PL::Make, py::arg("points"));
  def_copy_init<PL>(cls);
  cls.def("size", &PL::Size);
  cls.def("to_segments", [](const PL& self) { return segments_of(self.ToSegments()); });
  cls.def("length", &PL::Length);
}

// From distance_to to equality: the point queries, the tolerance pair, the
// text members, len and index, and the crossings with a line, ray, segment
// and another polyline (None, one point, or a list of points).
template <class PL, class Line, class Ray, class Segment, class Class>
void def_polyline_tail(Class& cls) {
  cls.def("distance_to", &PL::DistanceTo, py::arg("point"));
  cls.def("project_onto", &PL::ProjectOnto, py::arg("point"));
  cls.def("location", &PL::Location, py::arg("point"));
  cls.def("interpolate", &PL::Interpolate, py::arg("pct"));
  cls.def("contains", &PL::Contains, py::arg("point"));
  def_tolerance_pair<PL>(cls);
  def_text_members<PL>(cls);
  cls.def("__len__", &PL::Size);
  def_python_index<PL>(cls);
  cls.def(
      "intersects", [](const PL& s, const Line& o) { return s.Intersects(o); }, py::arg("line"));
  cls.def(
      "intersects", [](const PL& s, const Ray& o) { return s.Intersects(o); }, py::arg("ray"));
  cls.def(
      "intersects", [](const PL& s, const Segment& o) { return s.Intersects(o); },
      py::arg("segment"));
  cls.def(
      "intersects", [](const PL& s, const PL& o) { return s.Intersects(o); }, py::arg("other"));
  cls.def(
      "intersection",
      [](const PL& s, const Line& o) { return opt_variant_to_py(s.Intersection(o)); },
      py::arg("line"));
  cls.def(
      "intersection",
      [](const PL& s, const Ray& o) { return opt_variant_to_py(s.Intersection(o)); },
      py::arg("ray"));
  cls.def(
      "intersection",
      [](const PL& s, const Segment& o) { return opt_variant_to_py(s.Intersection(o)); },
      py::arg("segment"));
  cls.def(
      "intersection", [](const PL& s, const PL& o) { return opt_variant_to_py(s.Intersection(o)); },
      py::arg("other"));
  def_tolerant_eq<PL>(cls);
}

// ---- Polygons ----------------------------------------------------------------

// make (points; points and holes), the copy constructor, size, to_segments.
template <class PG, class P, class Class>
void def_polygon_head(Class& cls) {
  using Ring = std::vector<P>;
  cls.def_static(
      "make", [](const Ring& points) { return PG::Make(points); }, py::arg("points"));
  cls.def_static(
      "make",
      [](const Ring& points, const std::vector<Ring>& holes) { return PG::Make(points, holes); },
      py::arg("points"), py::arg("holes"));
  def_copy_init<PG>(cls);
  cls.def("size", &PG::Size);
  cls.def("to_segments", [](const PG& self) { return segments_of(self.ToSegments()); });
}

// convex_hull and to_points (with the class's docstrings), the tolerance
// pair, the text members, the unprovided crossings, and the outer ring as a
// sequence (len, index, snapshot iteration), then equality.
template <class PG, class Line, class Ray, class Segment, class Class>
void def_polygon_tail(Class& cls, const char* hull_doc, const char* points_doc) {
  cls.def("convex_hull", &PG::ConvexHull, hull_doc);
  cls.def("to_points", &PG::ToPoints, points_doc);
  def_tolerance_pair<PG>(cls);
  def_text_members<PG>(cls);
  def_crossings<PG, Line, Ray, Segment>(cls, {"line", "ray", "segment"});
  cls.def("__len__", &PG::Size);
  def_python_index<PG>(cls);
  def_snapshot_iter<PG>(cls);
  def_tolerant_eq<PG>(cls);
}

// ---- Triangles ---------------------------------------------------------------

// make, the copy constructor and the vertices (a new tuple of new points on
// every read).
template <class T, class P, class Class>
void def_triangle_head(Class& cls) {
  cls.def_static("make", &T::Make, py::arg("p0"), py::arg("p1"), py::arg("p2"));
  def_copy_init<T>(cls);
  cls.def_property_readonly("vertices", [](const T& self) {
    const auto copy = [](const P& p) { return py::cast(p, py::return_value_policy::copy); };
    return std::tuple<py::object, py::object, py::object>{copy(self.A()), copy(self.B()),
                                                          copy(self.C())};
  });
}

// From to_axis to the text members: the edge vectors, the barycentric pair
// both ways (None outside), containment, the tolerance pair and the text.
template <class T, class P, class Class>
void def_triangle_barycentric(Class& cls) {
  cls.def("to_axis", [](const T& self) {
    const auto [u, v] = self.ToAxis();
    return std::tuple<py::object, py::object>{py::cast(u, py::return_value_policy::copy),
                                              py::cast(v, py::return_value_policy::copy)};
  });
  cls.def(
      "interpolate",
      [](const T& self, double s, double t) -> py::object {
        return opt_variant_to_py(self.Interpolate(s, t));
      },
      py::arg("s"), py::arg("t"));
  cls.def(
      "location",
      [](const T& self, const P& point) -> py::object {
        return opt_variant_to_py(self.Location(point));
      },
      py::arg("point"));
  cls.def("contains", &T::Contains, py::arg("point"));
  def_tolerance_pair<T>(cls);
  def_text_members<T>(cls);
}

// ---- Bounding boxes ----------------------------------------------------------

// Every member of a box class: the constructors from two corners, a segment,
// a polyline, a polygon and a triangle, the copy constructor, the corner
// copies, containment, the tolerance pair and equality. No text members.
template <class B, class P, class Segment, class Polyline, class Polygon, class Triangle,
          class Class>
void def_bbox_members(Class& cls) {
  cls.def(py::init<const P&, const P&>(), py::arg("min"), py::arg("max"));
  cls.def(py::init<const Segment&>(), py::arg("segment"));
  cls.def(py::init<const Polyline&>(), py::arg("polyline"));
  cls.def(py::init<const Polygon&>(), py::arg("polygon"));
  cls.def(py::init<const Triangle&>(), py::arg("triangle"));
  def_copy_init<B>(cls);
  def_copy(cls, "min", &B::min);
  def_copy(cls, "max", &B::max);
  cls.def("contains", &B::Contains, py::arg("point"));
  def_tolerance_pair<B>(cls);
  def_tolerant_eq<B>(cls);
}

}  // namespace kelvra::python
