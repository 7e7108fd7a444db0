#include "kelvra/point3d.h"

#include <stdexcept>

#include "kelvra/constants.h"
#include "kelvra/kelvra_log.h"
#include "kelvra/utils.h"

namespace kelvra {

bool Point3D::AlmostEquals(const Point3D& other, double tolerance) const {
  return compare(x_, other.x_, tolerance) == 0 && compare(y_, other.y_, tolerance) == 0 &&
         compare(z_, other.z_, tolerance) == 0;
}

double Point3D::DistanceTo(const Point3D& other) const {
  return round((other - *this).Length(), DECIMAL_PRECISION);
}

std::string Point3D::ToWkt() const {
  std::string out = "POINT (";
  wkt::append_coords(out, {x_, y_, z_});
  return out += ')';
}

Point3D Point3D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        const auto v = wkt::read_one_group(wkt, "POINT", 3);
        return Point3D(v[0], v[1], v[2]);
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Point3D)

bool operator==(const Point3D& a, const Point3D& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }
Point3D operator+(const Point3D& p, const Vector3D& v) {
  return {p.x() + v.x(), p.y() + v.y(), p.z() + v.z()};
}
Vector3D operator-(const Point3D& a, const Point3D& b) {
  return {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()};
}
Point3D operator-(const Point3D& p, const Vector3D& v) {
  return {p.x() - v.x(), p.y() - v.y(), p.z() - v.z()};
}
Point3D operator*(const Point3D& p, double s) { return {p.x() * s, p.y() * s, p.z() * s}; }
Point3D operator*(double s, const Point3D& p) { return p * s; }

Point3D operator/(const Point3D& p, double s) {
  if (compare(s, 0.0, DOUBLE_EPSILON) == 0) throw std::runtime_error("division by zero");
  return {p.x() / s, p.y() / s, p.z() / s};
}

std::ostream& operator<<(std::ostream& os, const Point3D& p) { return os << p.ToWkt(); }

}  // namespace kelvra
