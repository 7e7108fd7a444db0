// Conversion of the library's optional and variant results (intersections,
// barycentric coordinates, connecting segments, the shapes a reader yields)
// into one Python object.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <variant>

#include "class_caster.h"

namespace kelvra::python {

namespace py = pybind11;

template <class T>
constexpr bool is_variant = false;
template <class... A>
constexpr bool is_variant<std::variant<A...>> = true;

// A new object of the held alternative's class owning a copy, tied to
// nothing (a vector of points becomes a new list of new points).
template <class Variant>
py::object variant_to_py(const Variant& value) {
  return std::visit(
      [](const auto& held) -> py::object { return py::cast(held, py::return_value_policy::copy); },
      value);
}

// None for the empty optional, otherwise a new object owning a copy of the
// value, of a variant the held alternative's (variant_to_py). The alternative
// decides, never a count: a vector holding one point is still a list.
template <class T>
py::object opt_variant_to_py(const std::optional<T>& result) {
  if (!result) return py::none();
  if constexpr (is_variant<T>) {
    return variant_to_py(*result);
  } else {
    return py::cast(*result, py::return_value_policy::copy);
  }
}

}  // namespace kelvra::python
