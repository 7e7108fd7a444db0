#include "bind_common.h"

namespace kelvra::python {

void bind_precision(py::module_& m) {
  m.attr("DP_THREE") = 3;
  m.attr("DP_SIX") = 6;
  m.attr("DP_NINE") = 9;
  // No range check: any 32-bit int is stored, the tolerance follows it.
  m.def(
      "set_decimal_precision", [](int dp) { DECIMAL_PRECISION = dp; }, py::arg("dp"),
      "Set thread-local decimal precision (DP_THREE=3, DP_SIX=6, DP_NINE=9).");
  m.def(
      "get_decimal_precision", [] { return DECIMAL_PRECISION; },
      "Get current thread-local decimal precision.");
}

}  // namespace kelvra::python
