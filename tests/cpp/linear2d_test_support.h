// Shorthands and the WKT reading check shared by the tests of the 2D lines,
// rays and segments.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "kelvra/line2d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/ray2d.h"
#include "test_support.h"

namespace kelvra::testing {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

inline Line2D L(double x1, double y1, double x2, double y2) {
  return Line2D::Make(Point2D(x1, y1), Point2D(x2, y2));
}
inline Ray2D R(double x, double y, double dx, double dy) {
  return Ray2D::Make(Point2D(x, y), Vector2D(dx, dy));
}
inline LineSegment2D S(double x1, double y1, double x2, double y2) {
  return LineSegment2D::Make(Point2D(x1, y1), Point2D(x2, y2));
}

inline std::string file_content(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One row of a reading table: `written` is what the value read from `text`
// writes back, or nullptr when the text must be refused with one ERROR line
// naming it and "failed to parse WKT".
struct WktCase {
  const char* text;
  const char* written;
};

template <class T>
void expect_wkt_reading(const WktCase& c) {
  SCOPED_TRACE(c.text);
  std::string written;
  std::string error;
  const std::string log =
      captured_stderr([&] { error = error_of([&] { written = T::FromWkt(c.text).ToWkt(); }); });
  if (c.written) {
    EXPECT_EQ(error, "no exception");
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(log, "");
  } else {
    EXPECT_EQ(error, "failed to parse WKT");
    EXPECT_EQ(log_lines(log, 'E'), 1);
    EXPECT_NE(log.find(std::string("bad format of str ") + c.text), std::string::npos);
  }
}

}  // namespace kelvra::testing
