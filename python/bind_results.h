// Conversion of the library's optional variant results (intersections of
// shapes, the shapes a reader yields) into one Python object.
#pragma once

#include <optional>
#include <variant>

#include "bind_common.h"

namespace kelvra::python {

// None for the empty optional; otherwise a new object of the held
// alternative's class owning a copy, tied to nothing (a vector of points
// becomes a new list of new points). The alternative decides, never a count:
// a vector holding one point is still a list.
template <class Variant>
py::object opt_variant_to_py(const std::optional<Variant>& result) {
  if (!result) return py::none();
  return std::visit(
      [](const auto& value) -> py::object {
        return py::cast(value, py::return_value_policy::copy);
      },
      *result);
}

}  // namespace kelvra::python
