// Scalar primitives (tolerant comparison, rounding) and the text helpers that
// every WKT reader uses.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

// value rounded half away from zero to `decimals` decimals. When the scale
// factor or the scaled value is not finite the value comes back unchanged, so
// finite data is never turned into inf or nan; so it does when the scaled
// value is 2^52 or more, where the double holds no finer digit to round.
double round(double value, int decimals);

// Inline: every geometric test of the library goes through these, most of
// them in loops over vertices or edges.
//
// 0 when |a - b| <= tolerance, -1 when a < b, +1 otherwise (NaN included).
inline std::int8_t compare(double a, double b, double tolerance) {
  if (tolerance >= std::fabs(a - b)) return 0;
  return a < b ? -1 : 1;
}

// Both ends inclusive within the tolerance; a NaN x fails the upper end.
inline bool is_in_range(double x, double low, double high, double tolerance) {
  const bool above_low = tolerance >= std::fabs(x - low) || !(x < low);
  const bool below_high = tolerance >= std::fabs(x - high) || x < high;
  return above_low && below_high;
}

// True within the tolerance, otherwise unless a < b (a NaN operand gives true).
inline bool is_greater_or_equal(double a, double b, double tolerance) {
  if (tolerance >= std::fabs(a - b)) return true;
  return !(a < b);
}

// -1 below minus the current tolerance, +1 otherwise (never 0).
int sign(double x);
int count_decimal_places(double x);

std::string trim(std::string text);
std::string to_upper(std::string text);
std::vector<std::string> tokenize_string(const std::string& text, char delimiter);
std::vector<double> tokenize_to_doubles(const std::string& text, char delimiter);

}  // namespace kelvra
