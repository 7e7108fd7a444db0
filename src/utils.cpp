#include "kelvra/utils.h"

#include <cctype>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>

#include "kelvra/constants.h"

namespace kelvra {

double round(double value, int decimals) {
  const double factor = std::pow(10.0, static_cast<double>(decimals));
  const double scaled = value * factor;
  // An overflowing factor or product would turn finite data into inf/nan.
  if (!std::isfinite(factor) || !std::isfinite(scaled)) return value;
  // A factor that underflowed to zero rounds everything to (signed) zero.
  if (factor == 0.0) return std::copysign(0.0, value);
  // From 2^52 on the product is already whole, and the multiply and the
  // divide would each round it: the value would come back moved by up to
  // its own spacing, which here exceeds the tolerance, and its text would
  // not read back equal. The double holds no digit at this precision to
  // round away, so the value is its own rounding.
  if (std::fabs(scaled) >= 0x1p52) return value;
  return std::round(scaled) / factor;
}

int sign(double x) {
  const double eps = DOUBLE_EPSILON;
  if (eps >= std::fabs(x)) return 1;
  return x < 0 ? -1 : 1;
}

int count_decimal_places(double x) {
  const std::string text = std::to_string(x);
  const auto point = text.find('.');
  if (point == std::string::npos) return 0;
  const auto last = text.find_last_not_of('0');
  const auto places = static_cast<long>(last) - static_cast<long>(point);
  return places > 0 ? static_cast<int>(places) : 0;
}

std::string trim(std::string text) {
  auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && is_space(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && is_space(text[start])) ++start;
  return text.substr(start);
}

std::string to_upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> tokenize_string(const std::string& text, char delimiter) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  std::size_t start = 0;
  for (;;) {
    const auto pos = text.find(delimiter, start);
    if (pos == std::string::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
}

std::vector<double> tokenize_to_doubles(const std::string& text, char delimiter) {
  std::vector<double> numbers;
  std::istringstream stream(text);
  // Without badbit in the mask the stream's catch-all would turn an
  // allocation failure inside a read (a token too long for the short-string
  // buffer) into a silent end of the numbers.
  stream.exceptions(std::ios::badbit);
  std::string token;
  if (delimiter == ' ') {
    while (stream >> token) numbers.push_back(std::stod(token));
    return numbers;
  }
  while (std::getline(stream, token, delimiter)) {
    try {
      numbers.push_back(std::stod(token));
    } catch (const std::invalid_argument&) {
      throw std::runtime_error("Invalid token encountered: " + token);
    } catch (const std::out_of_range&) {
      throw std::runtime_error("Token out of range: " + token);
    }
  }
  return numbers;
}

}  // namespace kelvra
