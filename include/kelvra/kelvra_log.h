// Lazy, once-per-process start of glog, which every log site of the library
// calls before it writes its line.
#pragma once

namespace kelvra {

// Initialises glog as "kelvra", logging to stderr, unless the host process
// already did; later calls return at once.
void init_logging();

}  // namespace kelvra
