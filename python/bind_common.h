// Members that every bound value class repeats, registered once here so the
// per-class units only list what is their own, in their own order.
//
// Units register their classes with class_ and their module functions with
// module_ (overload_dispatch.h): pybind11's own, which also record each
// overload's parameter types. The module entry installs the direct dispatch
// on every overloaded function once all units have registered, so
// registration functions must not run after it; the price of a call then does
// not depend on the overload it reaches. This header comes first in every
// unit, before anything that converts a library class, since it brings the
// argument caster of class_caster.h. A class registered module-local or given
// implicit conversions keeps pybind11's conversion.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <functional>
#include <type_traits>

#include "bind_results.h"
#include "class_caster.h"
#include "kelvra/constants.h"
#include "overload_dispatch.h"

namespace kelvra::python {

namespace py = pybind11;

// Registration functions, called in this order by the module's exec step.
void bind_precision(py::module_& m);
void bind_point2d(py::module_& m);
void bind_point3d(py::module_& m);
void bind_vector2d(py::module_& m);
void bind_vector3d(py::module_& m);
void bind_line_segment2d(py::module_& m);
void bind_line_segment3d(py::module_& m);
void bind_line2d(py::module_& m);
void bind_line3d(py::module_& m);
void bind_ray2d(py::module_& m);
void bind_ray3d(py::module_& m);
void bind_polygon2d(py::module_& m);
void bind_polygon3d(py::module_& m);
void bind_polyline2d(py::module_& m);
void bind_polyline3d(py::module_& m);
void bind_triangle2d(py::module_& m);
void bind_triangle3d(py::module_& m);
void bind_bbox2d(py::module_& m);
void bind_bbox3d(py::module_& m);
void bind_plane(py::module_& m);
void bind_wktparser(py::module_& m);
void bind_free_functions(py::module_& m);
void bind_geometry_collection2d(py::module_& m);
void bind_geometry_collection3d(py::module_& m);

// __init__ from one positional object of the same class.
template <class T, class Class>
void def_copy_init(Class& cls) {
  cls.def(py::init<const T&>());
}

// almost_equals(other) with the tolerance of the calling thread, read at call
// time, then almost_equals(other, epsilon) with the caller's tolerance as is.
template <class T, class Class>
void def_tolerance_pair(Class& cls) {
  cls.def(
      "almost_equals",
      [](const T& self, const T& other) { return self.AlmostEquals(other, DOUBLE_EPSILON); },
      py::arg("other"));
  cls.def(
      "almost_equals",
      [](const T& self, const T& other, double epsilon) {
        return self.AlmostEquals(other, epsilon);
      },
      py::arg("other"), py::arg("epsilon"));
}

// A plain method, not an operator: another class raises TypeError instead of
// returning NotImplemented, and defining it leaves instances unhashable.
template <class T, class Class>
void def_tolerant_eq(Class& cls) {
  cls.def("__eq__", [](const T& self, const T& other) { return self == other; });
}

template <class T, class Class>
void def_text_members(Class& cls) {
  cls.def("to_wkt", &T::ToWkt);
  cls.def_static("from_wkt", &T::FromWkt, py::arg("wkt"));
  cls.def("to_file", &T::ToFile, py::arg("path"));
  cls.def_static("from_file", &T::FromFile, py::arg("path"));
  cls.def("__repr__", &T::ToWkt);
  cls.def("__str__", &T::ToWkt);
}

// A read-only property that hands out a new object holding a copy on every
// read, tied to nothing: the owner is not kept alive and never changes
// through the result, whatever the accessor returns (a reference included).
template <class Getter, class Class>
void def_copy(Class& cls, const char* name, Getter getter) {
  using T = typename Class::type;
  using Value = std::decay_t<std::invoke_result_t<Getter, const T&>>;
  cls.def_property_readonly(name,
                            [getter](const T& self) { return Value(std::invoke(getter, self)); });
}

// Read-only x, y (and z) copies of the coordinates.
template <class T, class Class>
void def_coordinates(Class& cls) {
  cls.def_property_readonly("x", &T::x);
  cls.def_property_readonly("y", &T::y);
  if constexpr (requires(const T& t) { t.z(); }) cls.def_property_readonly("z", &T::z);
}

// Point arithmetic: +, +=, - (point and vector), * from both sides, /.
template <class P, class V, class Class>
void def_point_arithmetic(Class& cls) {
  cls.def(
      "__add__", [](const P& p, const V& v) { return p + v; }, py::arg("v"));
  // Returns the very object it was called on, so views change their owner.
  cls.def(
      "__iadd__", [](P& p, const V& v) -> P& { return p += v; }, py::arg("v"),
      py::return_value_policy::reference);
  cls.def(
      "__sub__", [](const P& p, const P& other) { return p - other; }, py::arg("other"));
  cls.def(
      "__sub__", [](const P& p, const V& v) { return p - v; }, py::arg("v"));
  cls.def(
      "__mul__", [](const P& p, double s) { return p * s; }, py::arg("scalar"));
  cls.def(
      "__rmul__", [](const P& p, double s) { return s * p; }, py::arg("scalar"));
  cls.def(
      "__truediv__", [](const P& p, double s) { return p / s; }, py::arg("scalar"));
}

// Vector arithmetic: unary -, + (vector or point), -, * (scalar or dot), /.
template <class V, class P, class Class>
void def_vector_arithmetic(Class& cls) {
  cls.def("__neg__", [](const V& v) { return -v; });
  cls.def(
      "__add__", [](const V& a, const V& b) { return a + b; }, py::arg("v"));
  cls.def(
      "__add__", [](const V& v, const P& p) { return v + p; }, py::arg("p"));
  cls.def(
      "__sub__", [](const V& a, const V& b) { return a - b; }, py::arg("v"));
  cls.def(
      "__mul__", [](const V& v, double s) { return v * s; }, py::arg("scalar"));
  cls.def(
      "__mul__", [](const V& a, const V& b) { return a * b; }, py::arg("v"));
  cls.def(
      "__rmul__", [](const V& v, double s) { return s * v; }, py::arg("scalar"));
  cls.def(
      "__truediv__", [](const V& v, double s) { return v / s; }, py::arg("scalar"));
}

// A read-only property over a const-reference accessor: the returned object
// refers into its owner, keeps it alive, and is the same object while alive.
template <class Getter, class Class>
void def_view(Class& cls, const char* name, Getter getter) {
  cls.def_property_readonly(name, getter, py::return_value_policy::reference_internal);
}

// The members that open every line class: make (two points; origin and
// direction), the copy constructor and the four views.
template <class L, class P, class V, class Class>
void def_line_head(Class& cls) {
  cls.def_static("make", py::overload_cast<const P&, const P&>(&L::Make), py::arg("p0"),
                 py::arg("p1"));
  cls.def_static("make", py::overload_cast<const P&, const V&>(&L::Make), py::arg("origin"),
                 py::arg("direction"));
  def_copy_init<L>(cls);
  def_view(cls, "first", &L::First);
  def_view(cls, "last", &L::Last);
  def_view(cls, "origin", &L::Origin);
  def_view(cls, "direction", &L::Direction);
}

// make, the copy constructor, the two end-point views, to_line and length.
template <class S, class Class>
void def_segment_head(Class& cls) {
  cls.def_static("make", &S::Make, py::arg("p0"), py::arg("p1"));
  def_copy_init<S>(cls);
  def_view(cls, "first", &S::First);
  def_view(cls, "last", &S::Last);
  cls.def("to_line", &S::ToLine);
  cls.def("length", &S::Length);
}

// make, the copy constructor, the two views, is_ahead, is_behind and to_line.
template <class R, class Class>
void def_ray_head(Class& cls) {
  cls.def_static("make", &R::Make, py::arg("origin"), py::arg("direction"));
  def_copy_init<R>(cls);
  def_view(cls, "origin", &R::Origin);
  def_view(cls, "direction", &R::Direction);
  cls.def("is_ahead", &R::IsAhead, py::arg("point"));
  cls.def("is_behind", &R::IsBehind, py::arg("point"));
  cls.def("to_line", &R::ToLine);
}

// The tolerance pair, the text members, the crossings and equality, which
// close every linear class in this order; `extra` registers members of the
// class's own that come just before equality.
template <class Self, class Line, class Ray, class Segment, class Class, class Extra>
void def_linear_tail(Class& cls, const std::array<const char*, 3>& crossing_names, Extra&& extra);
template <class Self, class Line, class Ray, class Segment, class Class>
void def_linear_tail(Class& cls, const std::array<const char*, 3>& crossing_names) {
  def_linear_tail<Self, Line, Ray, Segment>(cls, crossing_names, [] {});
}

// name(line), name(ray), name(segment), in this order, each calling `member`
// (a generic lambda over this object and the argument), with the docstrings
// `docs` in the same order (none where a docstring is null).
template <class Self, class Line, class Ray, class Segment, class Class, class Member>
void def_linear_overloads(Class& cls, const char* name, Member member,
                          const std::array<const char*, 3>& docs = {}) {
  cls.def(
      name, [member](const Self& s, const Line& o) { return member(s, o); }, py::arg("line"),
      docs[0]);
  cls.def(
      name, [member](const Self& s, const Ray& o) { return member(s, o); }, py::arg("ray"),
      docs[1]);
  cls.def(
      name, [member](const Self& s, const Segment& o) { return member(s, o); }, py::arg("segment"),
      docs[2]);
}

// intersects(line | ray | segment), then intersection(...) in the same order;
// the argument names differ per class.
template <class Self, class Line, class Ray, class Segment, class Class>
void def_crossings(Class& cls, const std::array<const char*, 3>& names) {
  cls.def(
      "intersects", [](const Self& s, const Line& o) { return s.Intersects(o); },
      py::arg(names[0]));
  cls.def(
      "intersects", [](const Self& s, const Ray& o) { return s.Intersects(o); }, py::arg(names[1]));
  cls.def(
      "intersects", [](const Self& s, const Segment& o) { return s.Intersects(o); },
      py::arg(names[2]));
  cls.def(
      "intersection",
      [](const Self& s, const Line& o) { return opt_variant_to_py(s.Intersection(o)); },
      py::arg(names[0]));
  cls.def(
      "intersection",
      [](const Self& s, const Ray& o) { return opt_variant_to_py(s.Intersection(o)); },
      py::arg(names[1]));
  cls.def(
      "intersection",
      [](const Self& s, const Segment& o) { return opt_variant_to_py(s.Intersection(o)); },
      py::arg(names[2]));
}

// 3D connecting segments: distance_to(line | ray | segment) as a float, then
// distance(...) as None or a new segment from this object to the other.
template <class Self, class Line, class Ray, class Segment, class Class>
void def_connections(Class& cls, const std::array<const char*, 3>& names) {
  cls.def(
      "distance_to", [](const Self& s, const Line& o) { return s.DistanceTo(o); },
      py::arg(names[0]));
  cls.def(
      "distance_to", [](const Self& s, const Ray& o) { return s.DistanceTo(o); },
      py::arg(names[1]));
  cls.def(
      "distance_to", [](const Self& s, const Segment& o) { return s.DistanceTo(o); },
      py::arg(names[2]));
  cls.def(
      "distance", [](const Self& s, const Line& o) { return opt_variant_to_py(s.Distance(o)); },
      py::arg(names[0]));
  cls.def(
      "distance", [](const Self& s, const Ray& o) { return opt_variant_to_py(s.Distance(o)); },
      py::arg(names[1]));
  cls.def(
      "distance", [](const Self& s, const Segment& o) { return opt_variant_to_py(s.Distance(o)); },
      py::arg(names[2]));
}

template <class Self, class Line, class Ray, class Segment, class Class, class Extra>
void def_linear_tail(Class& cls, const std::array<const char*, 3>& crossing_names, Extra&& extra) {
  def_tolerance_pair<Self>(cls);
  def_text_members<Self>(cls);
  def_crossings<Self, Line, Ray, Segment>(cls, crossing_names);
  extra();
  def_tolerant_eq<Self>(cls);
}

}  // namespace kelvra::python
