#include "kelvra/utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "failing_alloc_test_support.h"
#include "kelvra/constants.h"
#include "kelvra/line3d.h"
#include "kelvra/point2d.h"
#include "test_support.h"
#include "wkt_io.h"

namespace kelvra {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using testing::PrecisionGuard;

std::string written(double v) {
  std::string out;
  wkt::append_coords(out, {v});
  return out;
}

TEST(Compare, ToleranceIsInclusiveAndNaNIsGreater) {
  struct Case {
    double a, b, tol;
    int expected;
  } cases[] = {
      {1.0, 1.001, 0.001, 0},  // difference 0.0009999999999998899 is within
      {1.0, 1.0011, 0.001, -1}, {1.0011, 1.0, 0.001, 1}, {kNaN, 1.0, 0.001, 1},
      {1.0, kNaN, 0.001, 1},    {kInf, kInf, 0.001, 1},  // inf - inf is NaN: never equal
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare(c.a, c.b, c.tol), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(Compare, RangeAndGreaterOrEqual) {
  EXPECT_TRUE(is_in_range(1.0005, 0.0, 1.0, 0.001));
  EXPECT_FALSE(is_in_range(1.002, 0.0, 1.0, 0.001));
  EXPECT_TRUE(is_in_range(-0.001, 0.0, 1.0, 0.001));
  EXPECT_FALSE(is_in_range(kNaN, 0.0, 1.0, 0.001));
  EXPECT_TRUE(is_greater_or_equal(kNaN, 1.0, 0.001));
  EXPECT_TRUE(is_greater_or_equal(0.9995, 1.0, 0.001));
  EXPECT_FALSE(is_greater_or_equal(0.998, 1.0, 0.001));
}

TEST(Sign, NeverZero) {
  PrecisionGuard guard(3);
  EXPECT_EQ(sign(-0.0005), 1);
  EXPECT_EQ(sign(0.0), 1);
  EXPECT_EQ(sign(-0.002), -1);
  EXPECT_EQ(sign(kNaN), 1);
}

TEST(Round, HalfAwayFromZeroByBinaryValue) {
  struct Case {
    double value;
    int decimals;
    double expected;
  } cases[] = {
      {2.5, 0, 3.0},
      {-2.5, 0, -3.0},
      {65.0765, 3, 65.076},  // the product is 65076.49999999999
      {1.0005, 3, 1.001},    // the product is exactly 1000.5
      {1234.5678, -2, 1200.0},
      // The scale factor or the product overflows: the value comes back unchanged.
      {1e306, 3, 1e306},
      {1.5, 309, 1.5},
      {-7.25, 400, -7.25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
  }
  EXPECT_TRUE(std::signbit(round(-0.0004, 3)));
  EXPECT_TRUE(std::isnan(round(kNaN, 3)));
  EXPECT_EQ(round(kInf, 3), kInf);
  // 10^-400 underflows to zero: everything rounds to zero, never 0/0.
  EXPECT_EQ(round(5.0, -400), 0.0);
  EXPECT_TRUE(std::signbit(round(-5.0, INT_MIN)));
}

TEST(CountDecimalPlaces, SixDecimalText) {
  EXPECT_EQ(count_decimal_places(1.5), 1);
  EXPECT_EQ(count_decimal_places(0.125), 3);
  EXPECT_EQ(count_decimal_places(2.0), 0);
  EXPECT_EQ(count_decimal_places(1234.5678901), 5);
  EXPECT_EQ(count_decimal_places(1e-07), 0);
  EXPECT_EQ(count_decimal_places(0.1234567), 6);
  EXPECT_EQ(count_decimal_places(-2.0), 0);
}

TEST(Precision, ToleranceFollowsTheThreadsPrecision) {
  PrecisionGuard guard(3);
  EXPECT_EQ(static_cast<double>(DOUBLE_EPSILON), 0.001);
  DECIMAL_PRECISION = 6;
  EXPECT_EQ(static_cast<double>(DOUBLE_EPSILON), 1e-06);
  double other_thread_eps = 0;
  int other_thread_precision = 0;
  std::thread([&] {
    other_thread_precision = DECIMAL_PRECISION;
    other_thread_eps = DOUBLE_EPSILON;
  }).join();
  EXPECT_EQ(other_thread_precision, 3);
  EXPECT_EQ(other_thread_eps, 0.001);
  DECIMAL_PRECISION = 0;
  EXPECT_EQ(static_cast<double>(DOUBLE_EPSILON), 1.0);
  DECIMAL_PRECISION = -1;
  EXPECT_EQ(static_cast<double>(DOUBLE_EPSILON), 10.0);
  // Negated as a double: no overflow at INT_MIN.
  DECIMAL_PRECISION = INT_MIN;
  EXPECT_EQ(static_cast<double>(DOUBLE_EPSILON), kInf);
  DECIMAL_PRECISION = INT_MAX;
  EXPECT_EQ(static_cast<double>(DOUBLE_EPSILON), 0.0);
}

// The tolerance is cached per thread: every read must give the bits that
// std::pow gives for the precision in force, also right after a change, and
// a change in one thread must not leak into another's cache.
TEST(Precision, CachedToleranceIsBitIdenticalToThePower) {
  PrecisionGuard guard(3);
  std::vector<int> precisions{INT_MIN, INT_MIN + 1, -400, -309,        -308,
                              -17,     -2,          -1,   INT_MAX - 1, INT_MAX};
  for (int p = 0; p <= 400; ++p) precisions.push_back(p);
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  for (const int p : precisions) {
    DECIMAL_PRECISION = p;
    const double expected = std::pow(10.0, -static_cast<double>(p));
    EXPECT_EQ(bits(DOUBLE_EPSILON), bits(expected)) << p;
    EXPECT_EQ(bits(DOUBLE_EPSILON), bits(expected)) << p << " (second read)";
  }
  // Back and forth between two precisions: each read follows the last write.
  for (int i = 0; i < 4; ++i) {
    DECIMAL_PRECISION = 3;
    EXPECT_EQ(bits(DOUBLE_EPSILON), bits(0.001));
    DECIMAL_PRECISION = 9;
    EXPECT_EQ(bits(DOUBLE_EPSILON), bits(std::pow(10.0, -9.0)));
  }
  double seen_by_other = 0;
  std::thread([&] {
    DECIMAL_PRECISION = 6;
    seen_by_other = DOUBLE_EPSILON;
  }).join();
  EXPECT_EQ(seen_by_other, 1e-06);
  EXPECT_EQ(bits(DOUBLE_EPSILON), bits(std::pow(10.0, -9.0)));
}

TEST(Text, TrimAndUpper) {
  EXPECT_EQ(trim(" \t \t"), "");
  EXPECT_EQ(trim("  a b\t"), "a b");
  EXPECT_EQ(to_upper("Point (1 2)"), "POINT (1 2)");
}

TEST(Text, TokenizeStringKeepsEmptyPieces) {
  using V = std::vector<std::string>;
  EXPECT_EQ(tokenize_string("a,b", ','), (V{"a", "b"}));
  EXPECT_EQ(tokenize_string("a,b,", ','), (V{"a", "b", ""}));
  EXPECT_EQ(tokenize_string(",a", ','), (V{"", "a"}));
  EXPECT_EQ(tokenize_string("a,,b", ','), (V{"a", "", "b"}));
  EXPECT_EQ(tokenize_string("abc", ','), (V{"abc"}));
  EXPECT_TRUE(tokenize_string("", ',').empty());
}

TEST(Text, TokenizeToDoublesWithBlank) {
  using V = std::vector<double>;
  EXPECT_EQ(tokenize_to_doubles("  1   2\t3 ", ' '), (V{1, 2, 3}));
  EXPECT_TRUE(tokenize_to_doubles("", ' ').empty());
  EXPECT_TRUE(tokenize_to_doubles(" \t\n", ' ').empty());
  EXPECT_EQ(tokenize_to_doubles("2.5kg", ' '), (V{2.5}));
  EXPECT_EQ(tokenize_to_doubles("0x10 .5", ' '), (V{16, 0.5}));
  EXPECT_THROW(tokenize_to_doubles("x", ' '), std::invalid_argument);
  EXPECT_THROW(tokenize_to_doubles("1e400", ' '), std::out_of_range);
}

TEST(Text, TokenizeToDoublesWithComma) {
  using V = std::vector<double>;
  EXPECT_EQ(tokenize_to_doubles("1,2,", ','), (V{1, 2}));
  EXPECT_EQ(tokenize_to_doubles("1, 2", ','), (V{1, 2}));
  auto message = [](const std::string& text) {
    try {
      tokenize_to_doubles(text, ',');
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message("1,,2"), "Invalid token encountered: ");
  EXPECT_EQ(message("1e400,2"), "Token out of range: 1e400");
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
  for (const auto& c : cases) EXPECT_EQ(written(c.value), c.text) << c.value;
  DECIMAL_PRECISION = 6;
  EXPECT_EQ(written(0.0001), "1e-04");
  DECIMAL_PRECISION = 17;
  EXPECT_EQ(written(0.1 + 0.2), "0.30000000000000004");
  DECIMAL_PRECISION = 400;
  EXPECT_EQ(written(0.1), "0.1");
}

// The reading procedures, through the inner messages they throw.
std::string inner_error(const std::function<void()>& read) {
  const auto error = testing::error_of(read);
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
  EXPECT_EQ(one("POINT Z (1 2)"), "geometry name");
  EXPECT_EQ(one("POINT (1 2 3)"), "numbers");
  EXPECT_EQ(one("POINT (1,2)"), "numbers");  // the one token 1,2 reads as 1
  EXPECT_EQ(one("POINT ()"), "numbers");
  EXPECT_EQ(one("POINT (a b)"), "stod");
  const auto v = wkt::read_one_group("POINT (nan inf)", "POINT", 2);
  EXPECT_TRUE(std::isnan(v[0]));
  EXPECT_EQ(v[1], kInf);
}

TEST(WktReading, TwoGroupsNeverReadOutsideTheBrackets) {
  auto two = [](const std::string& text) {
    return inner_error([&] { wkt::read_two_groups(text, "LINE", 2); });
  };
  EXPECT_EQ(two("LINE (1 2, 3 4)"), "ok");
  EXPECT_EQ(two("LINE (1 2,3 4)"), "numbers p2");  // the character after the comma is skipped
  EXPECT_EQ(two("LINE (1 2,)3 4"), "numbers p2");
  EXPECT_EQ(two("LINE (1 2,"), "brakets");
  EXPECT_EQ(two("LINE (1 2)"), "brakets");
  EXPECT_EQ(two("LINE (1, 3 4)"), "numbers p1");
  EXPECT_EQ(two("RAY (1 2, 3 4)"), "geometry name");
  const auto [p, q] = wkt::read_two_groups("line (1 2, 3 4) tail", "LINE", 2);
  EXPECT_EQ(p, (std::vector<double>{1, 2}));
  EXPECT_EQ(q, (std::vector<double>{3, 4}));
}

TEST(WktReading, ManyGroups) {
  const auto groups = wkt::read_many_groups("LINESTRING (1 2, 3 4, 5 6)", "LINESTRING", 2);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[2], (std::vector<double>{5, 6}));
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
  EXPECT_THROW(wkt::read_or_fail(out_of_memory, [&] { ++logged; }), std::bad_alloc);
  EXPECT_THROW(wkt::read_or_fail_std(out_of_memory, [&](const char*) { ++logged; }),
               std::bad_alloc);
  EXPECT_EQ(logged, 0);
  // Everything else is a parse failure, logged once.
  auto bad_text = []() -> int { throw std::invalid_argument("stod"); };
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
  Point2D(1, 2).ToFile(file);
  testing::ExpectAllocationFailuresPass([&] { Point2D::FromFile(file); });
}

using FileTest = testing::TempDir;

TEST_F(FileTest, WriteReplacesContentWithoutLineEnd) {
  const auto file = path("p.wkt");
  { std::ofstream(file) << "old content that is longer\n"; }
  ASSERT_TRUE(wkt::write_file(file, "POINT (1 2)"));
  EXPECT_EQ(wkt::read_file(file), "POINT (1 2)");
  // Through a symbolic link both ways.
  std::filesystem::create_symlink(file, path("link"));
  ASSERT_TRUE(wkt::write_file(path("link"), "POINT (3 4)"));
  EXPECT_EQ(wkt::read_file(path("link")), "POINT (3 4)");
}

TEST_F(FileTest, WriteFailuresAreReported) {
  const auto kept = path("kept");
  ASSERT_TRUE(wkt::write_file(kept, "old"));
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
  EXPECT_TRUE(wkt::write_file("/dev/null", "POINT (1 2)"));
}

TEST_F(FileTest, UnreadablePathsFail) {
  const auto kept = path("kept");
  ASSERT_TRUE(wkt::write_file(kept, "POINT (1 2)"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory_symlink(dir_, path("dirlink"));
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
