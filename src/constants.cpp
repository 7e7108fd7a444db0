#include "kelvra/constants.h"

namespace kelvra {

thread_local constinit int DECIMAL_PRECISION = 3;
thread_local constinit DoubleEpsilon DOUBLE_EPSILON{};

}  // namespace kelvra
