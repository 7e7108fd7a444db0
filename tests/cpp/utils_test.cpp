#include "kelvra/utils.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "kelvra/constants.h"
#include "test_support.h"

namespace kelvra {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using testing::PrecisionGuard;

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
      // From 2^52 on the product is whole and the value is its own rounding;
      // the old multiply and divide wrote 16023.83275531673, 1.7e-12 off.
      {16023.832755316731, 12, 16023.832755316731},
      {4503599627370496.0, 0, 4503599627370496.0},
      // Just below 2^52 a half still rounds away from zero.
      {4503599627370495.5, 0, 4503599627370496.0},
      {-4503599627370495.5, 0, -4503599627370496.0},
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

// Seeded values at the scales of each precision's use: below 2^52 the
// result is the multiply, std::round and divide bit for bit; from 2^52 on it
// is the value itself. Either way it lies within the tolerance of the value,
// so the text written reads back equal.
TEST(Round, StaysWithinTheToleranceAtEveryScale) {
  struct Row {
    int precision;
    double low, high;
  } rows[] = {{3, 1e-3, 1e4}, {9, 1e6, 1e7}, {12, 1e3, 1e5},
              {6, 1e9, 1e10}, {15, 10, 1e3}, {3, 1e12, 1e14}};
  const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  std::mt19937_64 rng(26);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.precision);
    std::uniform_real_distribution<double> exponent(std::log10(row.low), std::log10(row.high));
    const double factor = std::pow(10.0, row.precision);
    const double eps = std::pow(10.0, -row.precision);
    int whole = 0;
    for (int n = 0; n < 20000; ++n) {
      const double v = std::copysign(std::pow(10.0, exponent(rng)), n % 2 ? -1.0 : 1.0);
      const double r = round(v, row.precision);
      const double scaled = v * factor;
      if (std::fabs(scaled) >= 0x1p52) {
        ++whole;
        ASSERT_EQ(bits(r), bits(v)) << v;
      } else {
        ASSERT_EQ(bits(r), bits(std::round(scaled) / factor)) << v;
      }
      ASSERT_EQ(compare(r, v, eps), 0) << v;
    }
    // Ordinary coordinates at precision 3 never reach 2^52; the finer rows
    // straddle it (15 decimals lie beyond it from 4.5 on).
    if (row.precision == 3 && row.high < 1e5) {
      EXPECT_EQ(whole, 0);
    } else {
      EXPECT_GT(whole, 0);
    }
  }
}

// Just below 2^52 / 10^p the spacing of doubles nears the tolerance, and the
// three roundings (the product, the integer, the quotient) add up to at most
// 3/4 of a tolerance plus half a spacing. Value and result are doubles, so
// the shift is a whole number of spacings: one at most, and below the
// tolerance. Where the power of two below the limit splits the spacing, a
// value just under it may round up across it: still within the tolerance.
TEST(Round, MovesNoFartherThanTheToleranceBelowTheLimit) {
  for (int precision = -3; precision <= 15; ++precision) {
    SCOPED_TRACE(precision);
    const double eps = std::pow(10.0, -precision);
    const double limit = 0x1p52 / std::pow(10.0, precision);
    const double power = std::exp2(std::floor(std::log2(limit)));
    double worst = 0;
    for (const double from : {limit, power}) {
      double v = from;
      for (int n = 0; n < 200; ++n) v = std::nextafter(v, 0.0);
      for (int n = 0; n < 400; ++n, v = std::nextafter(v, from * 2)) {
        for (const double signed_v : {v, -v}) {
          const double moved = std::fabs(round(signed_v, precision) - signed_v);
          worst = std::max(worst, moved);
          ASSERT_EQ(compare(round(signed_v, precision), signed_v, eps), 0) << signed_v;
        }
      }
    }
    // The largest shift is half a tolerance or more: the bound is met.
    EXPECT_GE(worst, 0.5 * eps);
  }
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

}  // namespace
}  // namespace kelvra
