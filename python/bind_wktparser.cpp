#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "bind_common.h"
#include "bind_results.h"
#include "kelvra/wkt_parser.h"

namespace kelvra::python {

namespace {

using Shape = WktParser::Shape;
using Alternatives = Shape::value_type;

// The alternative of the first class, in variant order, that `shape` is an
// instance of (a Python subclass counts as its base); none matches: empty.
template <std::size_t... I>
std::optional<Shape> shape_of(const py::handle& shape, std::index_sequence<I...>) {
  std::optional<Shape> result;
  const auto try_one = [&](auto index) {
    using T = std::variant_alternative_t<index, Alternatives>;
    if (result || !py::isinstance<T>(shape)) return;
    result.emplace(Alternatives(std::in_place_index<index>, shape.cast<const T&>()));
  };
  (try_one(std::integral_constant<std::size_t, I>{}), ...);
  return result;
}

std::string to_wkt(const py::object& shape) {
  if (shape.is_none()) return WktParser::ToWkt(std::nullopt);  // "shape is nullopt"
  const auto held = shape_of(shape, std::make_index_sequence<std::variant_size_v<Alternatives>>{});
  if (!held) throw py::type_error("unsupported geometry type for WktParser.to_wkt");
  return WktParser::ToWkt(*held);
}

py::object from_wkt(const std::string& wkt) { return opt_variant_to_py(WktParser::FromWkt(wkt)); }

}  // namespace

void bind_wktparser(py::module_& m) {
  class_<WktParser> cls(m, "WktParser",
                        "Parser for .lsv files containing WKT geometry entries.\n\n"
                        "Usage::\n\n"
                        "    parser = WktParser.open('file.lsv')\n"
                        "    while parser.has_next():\n"
                        "        item = parser.next()  # returns a geometry object or None\n\n"
                        "Also supports context manager syntax.");
  // No constructor: a parser comes only from open, moved into its object.
  cls.def_static("open", &WktParser::Open, py::arg("path"));
  cls.def("has_next", &WktParser::HasNext);
  cls.def("next", [](WktParser& self) { return opt_variant_to_py(self.Next()); });
  cls.def("get_file_path", &WktParser::GetFilePath);
  cls.def_static("from_wkt", &from_wkt, py::arg("wkt"));
  cls.def_static("get", &from_wkt, py::arg("wkt"));
  cls.def_static("to_wkt", &to_wkt, py::arg("shape"));
  // The file stays open after a with block: it closes with the object.
  cls.def(
      "__enter__", [](WktParser& self) -> WktParser& { return self; },
      py::return_value_policy::reference);
  cls.def("__exit__", [](WktParser&, const py::object&, const py::object&, const py::object&) {});
}

}  // namespace kelvra::python
