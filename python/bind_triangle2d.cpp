#include "bind_common.h"

namespace kelvra::python {

// Registered by a later unit of work; empty until its library types exist.
void bind_triangle2d(py::module_& /*m*/) {}

}  // namespace kelvra::python
