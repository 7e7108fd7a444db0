#include "kelvra/point2d.h"

#include <cmath>
#include <stdexcept>

#include "kelvra/constants.h"
#include "kelvra/kelvra_log.h"
#include "kelvra/utils.h"

namespace kelvra {

double Point2D::DistanceTo(const Point2D& other) const {
  const double dx = other.x_ - x_;
  const double dy = other.y_ - y_;
  return std::sqrt(dx * dx + dy * dy);
}

bool Point2D::AlmostEquals(const Point2D& other, double tolerance) const {
  return compare(x_, other.x_, tolerance) == 0 && compare(y_, other.y_, tolerance) == 0;
}

std::string Point2D::ToWkt() const {
  std::string out = "POINT (";
  wkt::append_coords(out, {x_, y_});
  return out += ')';
}

Point2D Point2D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        const auto v = wkt::read_one_group(wkt, "POINT", 2);
        return Point2D(v[0], v[1]);
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Point2D)

bool operator==(const Point2D& a, const Point2D& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }
Point2D operator+(const Point2D& p, const Vector2D& v) { return {p.x() + v.x(), p.y() + v.y()}; }
Vector2D operator-(const Point2D& a, const Point2D& b) { return {a.x() - b.x(), a.y() - b.y()}; }
Point2D operator-(const Point2D& p, const Vector2D& v) { return {p.x() - v.x(), p.y() - v.y()}; }
Point2D operator*(const Point2D& p, double s) { return {p.x() * s, p.y() * s}; }
Point2D operator*(double s, const Point2D& p) { return p * s; }

Point2D operator/(const Point2D& p, double s) {
  if (compare(s, 0.0, DOUBLE_EPSILON) == 0) throw std::runtime_error("division by zero");
  return {p.x() / s, p.y() / s};
}

std::ostream& operator<<(std::ostream& os, const Point2D& p) { return os << p.ToWkt(); }

}  // namespace kelvra
