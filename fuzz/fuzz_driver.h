// The shared body of the libFuzzer targets, one small <name>_fuzz.cpp per
// reading entry point. Include this header in the target's only source file:
// it defines the libFuzzer start-up hook.
#pragma once

#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include "kelvra/constants.h"

// The readers log one ERROR line per bad text; millions of them would bury
// libFuzzer's own report. Starting glog here first makes the library keep
// its hands off (it configures only a glog that nobody started), so the
// quiet settings hold for the fuzz run alone.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  google::InitGoogleLogging("kelvra-fuzz");
  FLAGS_logtostderr = true;  // never log files
  FLAGS_minloglevel = google::GLOG_FATAL;
  return 0;
}

namespace kelvra::fuzz {

// The input as the text a caller would hand over, NUL bytes included.
inline std::string text_of(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A broken promise: report it and stop, so libFuzzer keeps the input.
[[noreturn]] inline void bug(const std::string& what) {
  std::fprintf(stderr, "\nkelvra fuzz: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// Runs `read`, whose only allowed outcomes are a value and the
// std::runtime_error "failed to parse WKT"; true when it gave a value. Any
// other exception is a bug, std::bad_alloc included: no text of this size
// may exhaust the memory.
template <class Read>
bool value_or_parse_failure(Read&& read) {
  try {
    read();
    return true;
  } catch (const std::bad_alloc&) {
    bug("std::bad_alloc");
  } catch (const std::runtime_error& e) {
    if (std::string_view(e.what()) == "failed to parse WKT") return false;
    bug(std::string("std::runtime_error: ") + e.what());
  } catch (const std::exception& e) {
    bug(std::string(typeid(e).name()) + ": " + e.what());
  } catch (...) {
    bug("an exception that is not a std::exception");
  }
}

// Runs `call`, which promises to throw nothing (a reader that reports a bad
// text by an empty result); any exception is a bug.
template <class Call>
void never_throws(Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    bug(std::string(typeid(e).name()) + ": " + e.what());
  } catch (...) {
    bug("an exception that is not a std::exception");
  }
}

// T::FromWkt of the input. What it reads is written at a few precisions
// (rounding, huge and non-finite coordinates) and read back; rounding may
// bring the points of a line together, so the text read back may fail too.
template <class T>
int from_wkt(const std::uint8_t* data, std::size_t size) {
  const std::string text = text_of(data, size);
  std::optional<T> value;
  if (!value_or_parse_failure([&] { value.emplace(T::FromWkt(text)); })) return 0;
  for (int precision : {3, 17, 400, -1}) {
    DECIMAL_PRECISION = precision;
    const std::string written = value->ToWkt();
    value_or_parse_failure([&] { T::FromWkt(written); });
  }
  DECIMAL_PRECISION = 3;
  return 0;
}

}  // namespace kelvra::fuzz

// The whole target for a type T whose reader is the static T::FromWkt.
#define KELVRA_FUZZ_FROM_WKT(T)                                                       \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    return ::kelvra::fuzz::from_wkt<T>(data, size);                                   \
  }
