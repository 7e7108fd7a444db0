#include "bind_common.h"

namespace kelvra::python {

// Registered by a later unit of work; empty until its library types exist.
void bind_free_functions(py::module_& /*m*/) {}

}  // namespace kelvra::python
