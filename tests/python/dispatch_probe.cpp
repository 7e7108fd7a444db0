// Test-only extension modules with overload sets shaped like the library's
// (class overloads in a row, 2D point lists before 3D ones with an optional
// argument, constructors, methods, numbers after classes). The same source is
// built three times: with the direct dispatch and the library caster, with
// the library caster only, and with neither (pybind11 alone), so that
// test_dispatch.py can require the three to behave alike call by call.
//
// PROBE_MODULE names the module; PROBE_CASTER includes the library caster;
// PROBE_DIRECT registers through the library's recording class_ and module_
// and installs the direct dispatch. The C++ class names carry the module
// name, so that the three modules can live in one process.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#ifdef PROBE_CASTER
#include "class_caster.h"
#endif
#ifdef PROBE_DIRECT
#include "overload_dispatch.h"
#endif

#define PROBE_CAT2(a, b) a##_##b
#define PROBE_CAT(a, b) PROBE_CAT2(a, b)
#define PROBE_CLASS(name) PROBE_CAT(name, PROBE_MODULE)

namespace kelvra {

// Classes of the library's namespace, so that the library caster applies.
struct PROBE_CLASS(P2) {
  double v;
};
struct PROBE_CLASS(P3) {
  double v;
};
struct PROBE_CLASS(V2) {
  double v;
};
struct PROBE_CLASS(V3) {
  double v;
};
struct PROBE_CLASS(Seg) {
  double v;
};
struct PROBE_CLASS(Box) {
  std::string made_from;
};

}  // namespace kelvra

namespace {

namespace py = pybind11;
#ifdef PROBE_DIRECT
using kelvra::python::class_;
using module_ = kelvra::python::module_;
#else
using py::class_;
using module_ = py::module_;
#endif
using P2 = kelvra::PROBE_CLASS(P2);
using P3 = kelvra::PROBE_CLASS(P3);
using V2 = kelvra::PROBE_CLASS(V2);
using V3 = kelvra::PROBE_CLASS(V3);
using Seg = kelvra::PROBE_CLASS(Seg);
using Box = kelvra::PROBE_CLASS(Box);

template <class T>
void value_class(py::module_& m, const char* name) {
  class_<T>(m, name).def(py::init<double>(), py::arg("v")).def_readonly("v", &T::v);
}

}  // namespace

PYBIND11_MODULE(PROBE_MODULE, mod) {
  module_ m(mod);
  value_class<P2>(m, "P2");
  value_class<P3>(m, "P3");
  value_class<V2>(m, "V2");
  value_class<V3>(m, "V3");
  value_class<Seg>(m, "Seg");

  m.def(
      "f", [](const P2&) { return "P2"; }, py::arg("a"));
  m.def(
      "f", [](const P3&) { return "P3"; }, py::arg("b"));
  m.def(
      "f", [](const V2&) { return "V2"; }, py::arg("c"));
  m.def(
      "f", [](const V3&) { return "V3"; }, py::arg("d"));
  m.def(
      "f", [](const Seg&) { return "Seg"; }, py::arg("e"));
  m.def(
      "f", [](const P2&, const P2&) { return "P2, P2"; }, py::arg("p"), py::arg("q"));
  m.def(
      "f", [](const P3&, double s) { return "P3, " + std::to_string(s); }, py::arg("p"),
      py::arg("s"));

  // Twins: only the order tells them apart.
  m.def(
      "twice", [](const P2&, const V2&) { return "first"; }, py::arg("p"), py::arg("v"));
  m.def(
      "twice", [](const P2&, const V2&) { return "second"; }, py::arg("p"), py::arg("v"));

  // An int matches the int overload in the first pass, before the float
  // overload could take it with a conversion.
  m.def(
      "g", [](double) { return "float"; }, py::arg("x"));
  m.def(
      "g", [](int) { return "int"; }, py::arg("x"));

  using Points2 = std::vector<P2>;
  using Points3 = std::vector<P3>;
  m.def(
      "area", [](const Points2& p) { return std::make_tuple("2D", p.size(), false); },
      py::arg("points"));
  m.def(
      "area",
      [](const Points3& p, std::optional<V3> normal) {
        return std::make_tuple("3D", p.size(), normal.has_value());
      },
      py::arg("points"), py::arg("normal") = py::none());
  m.def(
      "weighted", [](const Points2&, const std::vector<double>&) { return "2D"; },
      py::arg("points"), py::arg("weights"));
  m.def(
      "weighted", [](const Points3&, const std::vector<double>&) { return "3D"; },
      py::arg("points"), py::arg("weights"));

  class_<Box>(m, "Box")
      .def(py::init([](const P2&, const P2&) { return Box{"P2, P2"}; }), py::arg("lo"),
           py::arg("hi"))
      .def(py::init([](const Seg&) { return Box{"Seg"}; }), py::arg("segment"))
      .def(py::init([](const V2&) { return Box{"V2"}; }), py::arg("v"))
      .def(py::init([](double a) { return Box{std::to_string(a)}; }), py::arg("a"))
      .def(
          "m", [](const Box&, const P2&) { return "P2"; }, py::arg("p"))
      .def(
          "m", [](const Box&, const V2&) { return "V2"; }, py::arg("v"))
      .def(
          "m", [](const Box&, double x) { return std::to_string(x); }, py::arg("x"))
      .def_static(
          "make", [](const P2&) { return Box{"make P2"}; }, py::arg("p"))
      .def_static(
          "make", [](const P3&) { return Box{"make P3"}; }, py::arg("p"))
      .def_readonly("made_from", &Box::made_from);

#ifdef PROBE_DIRECT
  m.def("direct_calls", &kelvra::python::direct_calls);
  kelvra::python::dispatch_overloads_directly(m);
#endif
}
