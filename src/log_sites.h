// Internal: the macros of the library's log sites. Every log site goes
// through KELVRA_LOG so that the line carries the file and line of the
// caller; being macros, they expand in the unit that logs and glog names it.
#pragma once

#include <glog/logging.h>

#include <string>

#include "kelvra/kelvra_log.h"
#include "wkt_io.h"

// Expands at the log site, so glog's prefix names the unit that logs.
#define KELVRA_LOG(severity) (::kelvra::init_logging(), LOG(severity))

// The shared reader log sites. They are macros so that each expands in the
// type's own unit and glog names that unit.
#define KELVRA_BAD_FORMAT(text) [&] { KELVRA_LOG(ERROR) << "bad format of str " << (text); }
#define KELVRA_BAD_PATH(path) [&] { KELVRA_LOG(ERROR) << "bad path " << (path); }

// T::FromFile and T::ToFile: the whole file is one WKT text.
#define KELVRA_DEFINE_FILE_IO(T)                                \
  T T::FromFile(const std::string& path) {                      \
    return ::kelvra::from_file<T>(path, KELVRA_BAD_PATH(path)); \
  }                                                             \
  void T::ToFile(const std::string& path) const {               \
    ::kelvra::to_file(path, ToWkt(), KELVRA_BAD_PATH(path));    \
  }
