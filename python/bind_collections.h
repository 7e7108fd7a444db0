// The members of GeometryCollection2D and GeometryCollection3D, registered
// by one template over the library types of each dimension.
#pragma once

#include <cstddef>
#include <string>

#include "bind_common.h"
#include "bind_results.h"
#include "bind_shapes.h"

namespace kelvra::python {

// Every member of a collection class, in registration (and overload) order;
// the add overloads go point, line, segment, ray, polyline, triangle,
// polygon, collection. Members come back as new objects owning copies, so no
// Python object refers into a collection.
template <class C, class Point, class Line, class Segment, class Ray, class Polyline,
          class Triangle, class Polygon>
void def_collection(py::module_& m, const char* name, const char* doc) {
  class_<C> cls(m, name, doc);
  cls.def(py::init<>());
  def_copy_init<C>(cls);
  cls.def("size", &C::Size);
  cls.def(
      "add", [](C& self, const Point& v) { self.Add(v); }, py::arg("point"));
  cls.def(
      "add", [](C& self, const Line& v) { self.Add(v); }, py::arg("line"));
  cls.def(
      "add", [](C& self, const Segment& v) { self.Add(v); }, py::arg("line_segment"));
  cls.def(
      "add", [](C& self, const Ray& v) { self.Add(v); }, py::arg("ray"));
  cls.def(
      "add", [](C& self, const Polyline& v) { self.Add(v); }, py::arg("polyline"));
  cls.def(
      "add", [](C& self, const Triangle& v) { self.Add(v); }, py::arg("triangle"));
  cls.def(
      "add", [](C& self, const Polygon& v) { self.Add(v); }, py::arg("polygon"));
  cls.def(
      "add", [](C& self, const C& v) { self.Add(v); }, py::arg("collection"));
  // Unchecked here: the library refuses an index at or past the end, and a
  // negative one matches no overload.
  cls.def(
      "get", [](const C& self, unsigned long index) { return variant_to_py(self.Get(index)); },
      py::arg("index"));
  cls.def("__len__", &C::Size);
  def_python_index<C>(cls, [](const C& self, std::size_t i) { return variant_to_py(self.Get(i)); });
  def_tolerance_pair<C>(cls);
  def_text_members<C>(cls);
  def_tolerant_eq<C>(cls);
}

}  // namespace kelvra::python
