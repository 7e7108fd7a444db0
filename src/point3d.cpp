#include "kelvra/point3d.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "hull_twins.h"
#include "kelvra/calc_utils2d.h"
#include "kelvra/calc_utils3d.h"
#include "kelvra/constants.h"
#include "kelvra/utils.h"
#include "log_sites.h"
#include "point_sets.h"
#include "wide_range.h"
#include "wkt_io.h"

namespace kelvra {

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

// ---- 3D point-set functions -------------------------------------------------

// The tolerance applies to twice the triangle's area, so whether nearly
// collinear points count as collinear depends on how far apart they are.
// Where the cross product overflows (coordinates near 1.3e154 and beyond),
// again on the points scaled by the power of two that brings the largest
// coordinate near 1, with the tolerance scaled as the area is.
namespace {

bool collinear_within(const Point3D& a, const Point3D& b, const Point3D& c, double eps) {
  const double twice_area = (b - a).Cross(c - a).Length();
  const std::array points{a, b, c};
  if (std::isfinite(twice_area) || !wide_range::all_finite(points)) [[likely]] {
    return compare(twice_area, 0.0, eps) == 0;
  }
  const int k = wide_range::exponent_of_largest(points);
  const double f = std::ldexp(1.0, -k);
  const Point3D sa = a * f;
  return compare((b * f - sa).Cross(c * f - sa).Length(), 0.0, std::ldexp(eps, -2 * k)) == 0;
}

}  // namespace

bool are_collinear(const Point3D& a, const Point3D& b, const Point3D& c) {
  return collinear_within(a, b, c, DOUBLE_EPSILON);
}

std::vector<Point3D> remove_consecutive_duplicates(const std::vector<Point3D>& points) {
  return point_sets::remove_consecutive_duplicates(points);
}

std::vector<Point3D> remove_duplicates(const std::vector<Point3D>& points) {
  return point_sets::remove_duplicates(points);
}

namespace {

// The window's tests: a collinear triple, and the length of an offset from
// the anchor. Unlike in 2D, that length is compared after rounding to
// DECIMAL_PRECISION decimals, as Point3D::DistanceTo measures.
constexpr auto collinear_triple = [](const Point3D& a, const Point3D& b, const Point3D& c) {
  return are_collinear(a, b, c);
};
constexpr auto reach = [](const Vector3D& offset) {
  return round(offset.Length(), DECIMAL_PRECISION);
};

// The rings' test.
constexpr auto ring_triple = [](const Point3D& a, const Point3D& b, const Point3D& c, double eps) {
  return point_sets::collinear_on_ring(
      a, b, c, eps, [](const Vector3D& u, const Vector3D& w) { return u.Cross(w).Length(); },
      collinear_within);
};

template <point_sets::TurnBack turn_back>
std::vector<Point3D> thin_collinear(const std::vector<Point3D>& points) {
  return point_sets::remove_collinear<turn_back>(points, collinear_triple, reach);
}

}  // namespace

std::vector<Point3D> remove_collinear(const std::vector<Point3D>& points) {
  return thin_collinear<point_sets::TurnBack::drop_candidate>(points);
}

bool point_sets::ring_collinear(const Point3D& a, const Point3D& b, const Point3D& c) {
  return ring_triple(a, b, c, DOUBLE_EPSILON);
}

std::vector<Point3D> point_sets::clean_ring(const std::vector<Point3D>& ring) {
  return point_sets::clean_ring(ring, ring_triple,
                                [](const Vector3D& offset) { return offset.Length(); });
}

std::vector<Point3D> point_sets::clean_path(const std::vector<Point3D>& points) {
  return point_sets::clean_path(points, thin_collinear<TurnBack::keep_middle>);
}

Point3D linear_combination(const std::vector<Point3D>& points, const std::vector<double>& weights) {
  return point_sets::linear_combination(points, weights);
}

Point3D average(const std::vector<Point3D>& points) { return point_sets::average(points); }

// ---- end of 3D point-set functions ------------------------------------------

std::vector<Point3D> convex_hull(const std::vector<Point3D>& points,
                                 std::optional<Vector3D> normal) {
  return select_hull_points(points, [&](const auto& p) { return convex_hull_indices(p, normal); });
}

}  // namespace kelvra
