// Small fixtures shared by the unit tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "kelvra/constants.h"

namespace kelvra::testing {

// Sets the calling thread's precision for one scope.
struct PrecisionGuard {
  int saved = DECIMAL_PRECISION;
  explicit PrecisionGuard(int precision) { DECIMAL_PRECISION = precision; }
  ~PrecisionGuard() { DECIMAL_PRECISION = saved; }
};

// Ray origins far from the origin, where origin + direction carries the
// direction only to the spacing of doubles there.
struct FarRayCase {
  const char* name;
  int precision;
  double base;
};
inline constexpr FarRayCase kFarRayCases[] = {
    {"1e6 at 6 decimals", 6, 1e6},
    {"1e8 at 3 decimals", 3, 1e8},
    // origin + direction rounds back to the origin.
    {"1e16 at 3 decimals", 3, 1e16},
};

// Within 1/1000 of the tolerance, or a few units in the last place of the
// farthest coordinate `far`.
inline double far_ray_tolerance(double far) {
  const double ulp = std::nextafter(far, std::numeric_limits<double>::infinity()) - far;
  return std::max(0.001 * DOUBLE_EPSILON, 4 * ulp);
}

// Runs `body` and returns what it wrote to stderr (where glog writes). When
// `body` throws, the capture ends before the exception passes on: a capture
// left open makes the next one abort the whole test program.
inline std::string captured_stderr(const std::function<void()>& body) {
  ::testing::internal::CaptureStderr();
  try {
    body();
  } catch (...) {
    ::testing::internal::GetCapturedStderr();
    throw;
  }
  return ::testing::internal::GetCapturedStderr();
}

// The what() of the exception `body` throws, or "no exception".
inline std::string error_of(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no exception";
}

// Counts the glog lines of one severity ("E" or "W") in captured output.
inline int log_lines(const std::string& output, char severity) {
  int count = 0;
  bool line_start = true;
  for (char c : output) {
    if (line_start && c == severity) ++count;
    line_start = c == '\n';
  }
  return count;
}

// T::FromWkt(text) throws "failed to parse WKT" after one ERROR line that
// quotes the text and names `unit_file`.
template <class T>
void ExpectWktRejected(const std::string& text, const std::string& unit_file) {
  SCOPED_TRACE(text);
  std::string error;
  const std::string log = captured_stderr([&] { error = error_of([&] { T::FromWkt(text); }); });
  EXPECT_EQ(error, "failed to parse WKT");
  EXPECT_EQ(log_lines(log, 'E'), 1);
  EXPECT_NE(log.find("bad format of str " + text), std::string::npos);
  EXPECT_NE(log.find(unit_file), std::string::npos);
}

// T::FromFile and value.ToFile on a path that cannot be opened log
// "bad path <path>"; only FromFile throws.
template <class T>
void ExpectBadPath(const T& value, const std::string& missing) {
  std::string error;
  std::string log = captured_stderr([&] { error = error_of([&] { T::FromFile(missing); }); });
  EXPECT_EQ(error, "failed to parse WKT");
  EXPECT_NE(log.find("bad path " + missing), std::string::npos);
  log = captured_stderr([&] { value.ToFile(missing); });
  EXPECT_EQ(log_lines(log, 'E'), 1);
  EXPECT_NE(log.find("bad path " + missing), std::string::npos);
}

// The path failures that every type's files share, in the folder `dir`: each
// logs exactly one "bad path <path>" line; T::FromFile then throws "failed to
// parse WKT" and value.ToFile returns normally. A path with a NUL byte names
// no file, although cut at the NUL it names a readable file holding `value`.
template <class T>
void ExpectFileFailuresLogOnce(const T& value, const std::filesystem::path& dir) {
  const std::string kept = (dir / "kept.wkt").string();
  value.ToFile(kept);
  const std::string nul = kept + '\0' + "tail";
  std::filesystem::create_directories(dir / "folder");
  const std::string folder = (dir / "folder").string();
  auto expect_once = [](const std::string& log, const std::string& path) {
    EXPECT_EQ(log_lines(log, 'E'), 1) << log;
    EXPECT_NE(log.find("bad path " + path), std::string::npos) << log;
  };
  for (const auto& path : {nul, folder}) {
    SCOPED_TRACE("FromFile " + path);
    std::string error;
    const auto log = captured_stderr([&] { error = error_of([&] { T::FromFile(path); }); });
    EXPECT_EQ(error, "failed to parse WKT");
    expect_once(log, path);
  }
  std::vector<std::string> unwritable = {nul, folder, (dir / "missing" / "p.wkt").string()};
  // The open succeeds there; the write fails.
  if (std::filesystem::exists("/dev/full")) unwritable.push_back("/dev/full");
  for (const auto& path : unwritable) {
    SCOPED_TRACE("ToFile " + path);
    std::string error;
    const auto log = captured_stderr([&] { error = error_of([&] { value.ToFile(path); }); });
    EXPECT_EQ(error, "no exception");
    expect_once(log, path);
  }
  EXPECT_EQ(T::FromFile(kept).ToWkt(), value.ToWkt());
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A new folder in the system's temporary folder, named `prefix` and a unique
// suffix (mkdtemp), so that no other process can have it.
inline std::filesystem::path unique_temp_dir(const std::string& prefix) {
  std::string name = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::filesystem::filesystem_error("cannot create a temporary folder", name,
                                            std::error_code(errno, std::generic_category()));
  }
  return name;
}

// A fresh temporary folder per test and process, named after the test: two
// runs of the suite on one machine (two clones, or two build trees) must not
// write into or remove each other's files.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = unique_temp_dir(std::string("kelvra_") + info->test_suite_name() + "_" + info->name());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

}  // namespace kelvra::testing
