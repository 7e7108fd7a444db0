// Small fixtures shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "kelvra/constants.h"

namespace kelvra::testing {

// Sets the calling thread's precision for one scope.
struct PrecisionGuard {
  int saved = DECIMAL_PRECISION;
  explicit PrecisionGuard(int precision) { DECIMAL_PRECISION = precision; }
  ~PrecisionGuard() { DECIMAL_PRECISION = saved; }
};

// Runs `body` and returns what it wrote to stderr (where glog writes).
inline std::string captured_stderr(const std::function<void()>& body) {
  ::testing::internal::CaptureStderr();
  body();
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

// A fresh temporary folder per test.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("kelvra_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

}  // namespace kelvra::testing
