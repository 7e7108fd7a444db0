// Conversion of the library's optional variant results (intersections of
// shapes, the shapes a reader yields) into one Python object.
#pragma once

#include <optional>
#include <variant>

#include "bind_common.h"

namespace kelvra::python {

// A new object of the held alternative's class owning a copy, tied to
// nothing (a vector of points becomes a new list of new points).
template <class Variant>
py::object variant_to_py(const Variant& value) {
  return std::visit(
      [](const auto& held) -> py::object { return py::cast(held, py::return_value_policy::copy); },
      value);
}

// None for the empty optional, otherwise variant_to_py of the value. The
// alternative decides, never a count: a vector holding one point is still a
// list.
template <class Variant>
py::object opt_variant_to_py(const std::optional<Variant>& result) {
  if (!result) return py::none();
  return variant_to_py(*result);
}

}  // namespace kelvra::python
