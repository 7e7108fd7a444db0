// Checks shared by the tests of 3D lines, rays and segments.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "kelvra/line3d.h"
#include "test_support.h"

namespace kelvra::testing {

// Line3D::Make through two points (braced points would also fit the
// point-and-vector factory).
inline Line3D LineThrough(const Point3D& a, const Point3D& b) { return Line3D::Make(a, b); }

inline void ExpectPoint(const Point3D& p, const Point3D& expected, double tol = 1e-9) {
  EXPECT_NEAR(p.x(), expected.x(), tol);
  EXPECT_NEAR(p.y(), expected.y(), tol);
  EXPECT_NEAR(p.z(), expected.z(), tol);
}

inline void ExpectCrossing(const PointIntersection3D& r, const Point3D& expected) {
  ASSERT_TRUE(r.has_value()) << "no crossing, expected " << expected;
  ExpectPoint(std::get<Point3D>(*r), expected);
}

// The connecting segment runs from `from` to `to`, in that order.
inline void ExpectConnection(const std::optional<LineSegment3D>& s, const Point3D& from,
                             const Point3D& to) {
  ASSERT_TRUE(s.has_value()) << "touching, expected " << from << " to " << to;
  ExpectPoint(s->First(), from);
  ExpectPoint(s->Last(), to);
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

}  // namespace kelvra::testing
