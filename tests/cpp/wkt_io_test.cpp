/*
 * Tests the WKT input and output helpers. These are the coordinate writer, the readers of one, two
 * or many bracketed groups with the inner messages they throw, and the wrappers that turn reader
 * failures into one logged parse error while passing allocation failures through. Whole-file
 * writing and reading are tried against links, FIFOs, directories, device files and names holding
 * a NUL byte. File tests run in a TempDir fixture and build names with path().
 */
#include "wkt_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "failing_alloc_test_support.h"
#include "kelvra/constants.h"
#include "kelvra/line3d.h"
#include "kelvra/point2d.h"
#include "test_support.h"

namespace kelvra {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using testing::PrecisionGuard;

// Writes one coordinate through append_coords, so each case sees the exact text a geometry would
// get for that number.
std::string written(double v) {
  std::string out;
  wkt::append_coords(out, {v});
  return out;
}

TEST(NumberWriter, ShortestRoundTrip) {
  PrecisionGuard guard(3);
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "1"},
      {1e6, "1e+06"},
      {100000, "1e+05"},
      {10000, "10000"},
      {123456, "123456"},
      {-0.0, "-0"},
      {-0.0004, "-0"},
      {0.1 + 0.2, "0.3"},
      {2.0 / 3.0, "0.667"},
      {12345.6789, "12345.679"},
      {0.0001, "0"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {kNaN, "nan"},
      {-kNaN, "nan"},
      // Finite data is never written as inf: rounding would overflow here.
      {1e306, "1e+306"},
  };
  // The expected texts use whichever of plain and exponent form is shorter, plain on a tie. 100000
  // (6 chars) becomes 1e+05 (5 chars), while 10000 stays plain because 1e+04 is no shorter.
  // Rounding to 3 decimals keeps the sign of -0.0004.
  for (const auto& c : cases) EXPECT_EQ(written(c.value), c.text) << c.value;
  DECIMAL_PRECISION = 6;
  EXPECT_EQ(written(0.0001), "1e-04");
  DECIMAL_PRECISION = 17;
  EXPECT_EQ(written(0.1 + 0.2), "0.30000000000000004");
  // A precision far beyond the 17 significant digits of double does not pad: 0.1 comes out as the
  // shortest text that reads back to it.
  DECIMAL_PRECISION = 400;
  EXPECT_EQ(written(0.1), "0.1");
}

// The reading procedures, through the inner messages they throw.
std::string inner_error(const std::function<void()>& read) {
  const auto error = testing::error_of(read);
  // Mapping error_of's no-exception marker to ok lets one table list successes and failure
  // messages together.
  return error == "no exception" ? "ok" : error;
}

TEST(WktReading, OneGroup) {
  auto one = [](const std::string& text) {
    return inner_error([&] { wkt::read_one_group(text, "POINT", 2); });
  };
  EXPECT_EQ(one("POINT (1 2)"), "ok");
  EXPECT_EQ(one("  point(1 2) and more"), "ok");
  EXPECT_EQ(one(""), "brakets");
  EXPECT_EQ(one("POINT 1 2"), "brakets");
  EXPECT_EQ(one("POINT (1 2"), "brakets");
  // Any word between the name and the bracket fails the name check, so a dimension tag such as Z
  // is refused.
  EXPECT_EQ(one("POINT Z (1 2)"), "geometry name");
  EXPECT_EQ(one("POINT (1 2 3)"), "numbers");
  EXPECT_EQ(one("POINT (1,2)"), "numbers");  // the one token 1,2 reads as 1
  EXPECT_EQ(one("POINT ()"), "numbers");
  EXPECT_EQ(one("POINT (a b)"), "stod");
  // nan and inf are accepted as numbers.
  const auto v = wkt::read_one_group("POINT (nan inf)", "POINT", 2);
  EXPECT_TRUE(std::isnan(v[0]));
  EXPECT_EQ(v[1], kInf);
}

TEST(WktReading, TwoGroupsNeverReadOutsideTheBrackets) {
  auto two = [](const std::string& text) {
    return inner_error([&] { wkt::read_two_groups(text, "LINE", 2); });
  };
  EXPECT_EQ(two("LINE (1 2, 3 4)"), "ok");
  // Nothing after the first closing bracket is read, so the second group is empty and fails its
  // count even though 3 4 follows.
  EXPECT_EQ(two("LINE (1 2,)3 4"), "numbers p2");
  EXPECT_EQ(two("LINE (1 2,3)"), "numbers p2");
  EXPECT_EQ(two("LINE (1 2,3 4 5)"), "numbers p2");
  EXPECT_EQ(two("LINE (1 2,x3 4)"), "stod");
  EXPECT_EQ(two("LINE (1 2,"), "brakets");
  EXPECT_EQ(two("LINE (1 2)"), "brakets");
  // The message names the failing group: p1 for the first, p2 for the second.
  EXPECT_EQ(two("LINE (1, 3 4)"), "numbers p1");
  EXPECT_EQ(two("RAY (1 2, 3 4)"), "geometry name");
  const auto [p, q] = wkt::read_two_groups("line (1 2, 3 4) tail", "LINE", 2);
  EXPECT_EQ(p, (std::vector<double>{1, 2}));
  EXPECT_EQ(q, (std::vector<double>{3, 4}));
}

// Blanks around the comma are optional, any number or none; every digit of
// the second group is read.
TEST(WktReading, TwoGroupsWithAnyBlanksAroundTheComma) {
  using V = std::vector<double>;
  for (const char* sep : {",", ", ", ",  ", " ,", " , ", "\t,\t", "  ,\n"}) {
    SCOPED_TRACE(std::string("separator [") + sep + "]");
    const std::string text2 = std::string("LINE (10 -20") + sep + "30.5 .25) 7 8";
    const auto [a, b] = wkt::read_two_groups(text2, "LINE", 2);
    EXPECT_EQ(a, (V{10, -20}));
    EXPECT_EQ(b, (V{30.5, 0.25}));
    const std::string text3 = std::string("RAY (1 2 3") + sep + "-456 7e1 8)";
    const auto [c, d] = wkt::read_two_groups(text3, "RAY", 3);
    EXPECT_EQ(c, (V{1, 2, 3}));
    EXPECT_EQ(d, (V{-456, 70, 8}));
  }
}

TEST(WktReading, ManyGroups) {
  const auto groups = wkt::read_many_groups("LINESTRING (1 2, 3 4, 5 6)", "LINESTRING", 2);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[2], (std::vector<double>{5, 6}));
  // An empty bracket pair gives no groups, but a trailing comma leaves an empty last group that
  // fails the count.
  EXPECT_TRUE(wkt::read_many_groups("LINESTRING ()", "LINESTRING", 2).empty());
  auto many = [](const std::string& text) {
    return inner_error([&] { wkt::read_many_groups(text, "LINESTRING", 2); });
  };
  EXPECT_EQ(many("LINESTRING (1 2, 3)"), "numbers");
  EXPECT_EQ(many("LINESTRING (1 2, 3 4,)"), "numbers");
  EXPECT_EQ(many("LINESTRING EMPTY"), "brakets");
  EXPECT_EQ(many("LINESTRING (1 2"), "brakets");
}

TEST(ReadOrFail, AllocationFailuresPassUnlogged) {
  int logged = 0;
  auto out_of_memory = []() -> int { throw std::bad_alloc(); };
  // bad_alloc leaves both wrappers unchanged and their log callbacks are never called.
  EXPECT_THROW(wkt::read_or_fail(out_of_memory, [&] { ++logged; }), std::bad_alloc);
  EXPECT_THROW(wkt::read_or_fail_std(out_of_memory, [&](const char*) { ++logged; }),
               std::bad_alloc);
  EXPECT_EQ(logged, 0);
  // Everything else is a parse failure, logged once.
  auto bad_text = []() -> int { throw std::invalid_argument("stod"); };
  // Any other exception is replaced by the generic message after exactly one call to the log
  // callback.
  EXPECT_EQ(testing::error_of([&] { wkt::read_or_fail(bad_text, [&] { ++logged; }); }),
            "failed to parse WKT");
  EXPECT_EQ(logged, 1);
}

// Every allocation of a reader failing in turn: the readers of each kind and
// FromFile, whose own catch wraps the reader's.
using AllocationFailure = testing::TempDir;

TEST_F(AllocationFailure, ReachesTheCallerOfEveryReader) {
  testing::ExpectAllocationFailuresPass([] { Point2D::FromWkt("POINT (1.25 -2.5) and more"); });
  testing::ExpectAllocationFailuresPass([] { Line3D::FromWkt("LINE (1 2 3, 4 5 6)"); });
  const auto file = path("p.wkt");
  // The file is written before the allocation failures start, so only the reading is under test.
  Point2D(1, 2).ToFile(file);
  testing::ExpectAllocationFailuresPass([&] { Point2D::FromFile(file); });
}

using FileTest = testing::TempDir;

TEST_F(FileTest, WriteReplacesContentWithoutLineEnd) {
  const auto file = path("p.wkt");
  { std::ofstream(file) << "old content that is longer\n"; }
  // The shorter write must truncate the longer old content and add no line end.
  ASSERT_TRUE(wkt::write_file(file, "POINT (1 2)"));
  EXPECT_EQ(wkt::read_file(file), "POINT (1 2)");
  // Through a symbolic link both ways.
  std::filesystem::create_symlink(file, path("link"));
  // Writing through the link changes the target, and reading through it sees the new text.
  ASSERT_TRUE(wkt::write_file(path("link"), "POINT (3 4)"));
  EXPECT_EQ(wkt::read_file(path("link")), "POINT (3 4)");
}

TEST_F(FileTest, WriteFailuresAreReported) {
  const auto kept = path("kept");
  ASSERT_TRUE(wkt::write_file(kept, "old"));
  // A missing parent directory is not created.
  EXPECT_FALSE(wkt::write_file(path("missing/p.wkt"), "x"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
  EXPECT_FALSE(wkt::write_file(dir_.string(), "x"));
  // The C string of this path is `kept`: it must be left alone.
  EXPECT_FALSE(wkt::names_a_file(kept + '\0' + "x"));
  EXPECT_FALSE(wkt::write_file(kept + '\0' + "x", "new"));
  EXPECT_EQ(wkt::read_file(kept), "old");
  // A FIFO that no one reads would block the open for ever.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(wkt::write_file(path("fifo"), "x"));
  if (std::filesystem::exists("/dev/full")) {
    // The open succeeds; the write fails.
    EXPECT_FALSE(wkt::write_file("/dev/full", "POINT (1 2)"));
  }
  // Writing to /dev/null is expected to succeed, so refusing FIFOs must not refuse this device as
  // well.
  EXPECT_TRUE(wkt::write_file("/dev/null", "POINT (1 2)"));
}

TEST_F(FileTest, UnreadablePathsFail) {
  const auto kept = path("kept");
  ASSERT_TRUE(wkt::write_file(kept, "POINT (1 2)"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory_symlink(dir_, path("dirlink"));
  // Each of these must make read_file throw std::runtime_error rather than return text; the
  // directory link must fail like the directory itself.
  for (const std::string& bad : {
           path("absent"),
           // A directory opens and may report a huge size: an error, never a
           // huge allocation.
           dir_.string(),
           path("dirlink"),
           // A FIFO without a writer would block the open for ever.
           path("fifo"),
           kept + '\0' + "x",
           std::string(),
       }) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(wkt::read_file(bad), std::runtime_error);
  }
}

}  // namespace
}  // namespace kelvra
