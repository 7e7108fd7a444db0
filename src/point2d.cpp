/*
 * Point2D arithmetic, its WKT text form and equality within DOUBLE_EPSILON, with the 2D point-set
 * functions: orientation tests, duplicate and collinear thinning, signed area, centroid,
 * counter-clockwise sorting and convex hull. Most functions hand the generic templates of
 * point_sets and wide_range a 2D lambda for collinearity, offset length or coordinate pairs. The
 * signed area is first summed in plain doubles. Only when that sum overflows for finite input is
 * it summed again on scaled coordinates, with the scale kept in the returned Wide. centroid and
 * sort_ccw build on that area, so they throw wherever it is zero or refused.
 */
#include "kelvra/point2d.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "hull_twins.h"
#include "kelvra/calc_utils2d.h"
#include "kelvra/constants.h"
#include "kelvra/utils.h"
#include "log_sites.h"
#include "point_list_errors.h"
#include "point_sets.h"
#include "wide_range.h"
#include "wkt_io.h"

namespace kelvra {

double Point2D::DistanceTo(const Point2D& other) const { return (other - *this).Length(); }

std::string Point2D::ToWkt() const {
  std::string out = "POINT (";
  wkt::append_coords(out, {x_, y_});
  return out += ')';
}

// read_one_group takes the single coordinate group of a POINT with two values, and read_or_fail
// runs that parse with the KELVRA_BAD_FORMAT error built from the text.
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
  // The divisor is compared within DOUBLE_EPSILON, so a value merely that close to zero throws as
  // well, not only 0.0.
  if (compare(s, 0.0, DOUBLE_EPSILON) == 0) throw std::runtime_error("division by zero");
  return {p.x() / s, p.y() / s};
}

std::ostream& operator<<(std::ostream& os, const Point2D& p) { return os << p.ToWkt(); }

// ---- 2D point-set functions -------------------------------------------------

namespace {

// The points as coordinate pairs, for the sums of wide_range.
auto xy_of(const std::vector<Point2D>& points) {
  // The lambda captures the vector by reference, so it must not outlive `points`.
  return [&points](std::size_t i) { return std::pair{points[i].x(), points[i].y()}; };
}

}  // namespace

// The tolerance applies to twice the signed area of the triangle a, b, c.
bool is_left(const Point2D& a, const Point2D& b, const Point2D& c) {
  // All three tests compare the same side_of_turn result, so at most one of is_left, is_right and
  // are_collinear holds for a triple.
  return wide_range::side_of_turn(a, b, c, DOUBLE_EPSILON) == 1;
}

bool is_right(const Point2D& a, const Point2D& b, const Point2D& c) {
  return wide_range::side_of_turn(a, b, c, DOUBLE_EPSILON) == -1;
}

bool are_collinear(const Point2D& a, const Point2D& b, const Point2D& c) {
  return wide_range::side_of_turn(a, b, c, DOUBLE_EPSILON) == 0;
}

std::vector<Point2D> remove_consecutive_duplicates(const std::vector<Point2D>& points) {
  return point_sets::remove_consecutive_duplicates(points);
}

std::vector<Point2D> remove_duplicates(const std::vector<Point2D>& points) {
  return point_sets::remove_duplicates(points);
}

namespace {

// The window's tests: a collinear triple, and the length of an offset from
// the anchor.
constexpr auto collinear_triple = [](const Point2D& a, const Point2D& b, const Point2D& c) {
  return are_collinear(a, b, c);
};
// The window measures an offset from its anchor by its Euclidean length.
constexpr auto reach = [](const Vector2D& offset) { return offset.Length(); };

// The rings' test.
constexpr auto ring_triple = [](const Point2D& a, const Point2D& b, const Point2D& c, double eps) {
  // collinear_on_ring gets the unsigned cross product of two offsets as its measure and a zero
  // from side_of_wide_turn as its turn test, with eps passed through to both.
  return point_sets::collinear_on_ring(
      a, b, c, eps, [](const Vector2D& u, const Vector2D& w) { return std::fabs(u.Cross(w)); },
      [](const Point2D& p, const Point2D& q, const Point2D& r, double tolerance) {
        return wide_range::side_of_wide_turn(p, q, r, tolerance) == 0;
      });
};

template <point_sets::TurnBack turn_back>
std::vector<Point2D> thin_collinear(const std::vector<Point2D>& points) {
  // The TurnBack policy is the only difference between the two callers: remove_collinear uses
  // drop_candidate and clean_path uses keep_middle.
  return point_sets::remove_collinear<turn_back>(points, collinear_triple, reach);
}

}  // namespace

std::vector<Point2D> remove_collinear(const std::vector<Point2D>& points) {
  return thin_collinear<point_sets::TurnBack::drop_candidate>(points);
}

bool point_sets::ring_collinear(const Point2D& a, const Point2D& b, const Point2D& c) {
  return ring_triple(a, b, c, DOUBLE_EPSILON);
}

std::vector<Point2D> point_sets::clean_ring(const std::vector<Point2D>& ring) {
  return point_sets::clean_ring(ring, ring_triple, reach);
}

std::vector<Point2D> point_sets::clean_path(const std::vector<Point2D>& points) {
  return point_sets::clean_path(points, thin_collinear<TurnBack::keep_middle>);
}

Point2D linear_combination(const std::vector<Point2D>& points, const std::vector<double>& weights) {
  return point_sets::linear_combination(points, weights);
}

Point2D average(const std::vector<Point2D>& points) { return point_sets::average(points); }

wide_range::Wide wide_range::signed_area_wide(const std::vector<Point2D>& points) {
  return signed_area_wide_as_reduced(remove_collinear(points));
}

wide_range::Wide wide_range::signed_area_wide_as_reduced(const std::vector<Point2D>& q) {
  const std::size_t m = q.size();
  // signed_area_wide reduces the points first, so points that remove_collinear thins below three
  // throw here too.
  if (m < 3) throw point_sets::too_few_area_points_error();
  const auto at = xy_of(q);
  const double area = 0.5 * twice_signed_area(m, at);
  // For coordinates near 1e200, the products in the sum overflow to infinity. Such finite input
  // falls through to the scaled sum below instead of being returned here.
  if (std::isfinite(area)) return {area, 0};
  // Non-finite coordinates throw rather than being rescaled, since no scale would make their sum
  // finite.
  if (!all_finite(q)) throw point_sets::non_finite_area_error();
  const AxisScale scale = scale_of(m, at);
  // The area of the scaled copy is kept with the sum of the two axis scales in the Wide's second
  // field.
  return {0.5 * twice_signed_area(m, scaled(at, scale)), scale.a + scale.b};
}

// +-infinity for an area beyond the range of double.
double signed_area(const std::vector<Point2D>& points) {
  return wide_range::signed_area_wide(points).Unscaled();
}

bool are_ccw(const std::vector<Point2D>& points) {
  // The area is compared within DOUBLE_EPSILON, so a near-zero area makes both are_ccw and are_cw
  // false.
  return compare(signed_area(points), 0.0, DOUBLE_EPSILON) == 1;
}

bool are_cw(const std::vector<Point2D>& points) {
  return compare(signed_area(points), 0.0, DOUBLE_EPSILON) == -1;
}

namespace {

// The moments run over all the given points (collinear ones add nothing),
// about ref. The area is refused as signed_area gives it (`area`, of the
// points or of those remove_collinear leaves) and again as found about ref,
// where a distant ring keeps the digits that the other loses.
wide_range::CentroidAbout<Point2D, Vector2D> centroid_about_with(const std::vector<Point2D>& points,
                                                                 const wide_range::Wide& area,
                                                                 const Point2D& ref) {
  using namespace wide_range;
  const auto zero_area = [] {
    return std::runtime_error("centroid of a set of points with zero area");
  };
  // The area is refused twice: once as signed_area_wide gives it, and again as summed about ref,
  // because the two sums can round differently.
  if (compare_to_zero(area, DOUBLE_EPSILON) == 0) throw zero_area();
  const RingCentre c = centre_about(points.size(), xy_of(points), {ref.x(), ref.y()});
  if (compare_to_zero(c.area, DOUBLE_EPSILON) == 0) throw zero_area();
  const auto [x, y] = c.Point();
  const auto [dx, dy] = c.Offset();
  // A non-finite centre is reported as the area error only when some input coordinate is itself
  // non-finite.
  if (!finite(Point2D(x, y)) && !all_finite(points)) throw point_sets::non_finite_area_error();
  return {{x, y}, {dx, dy}};
}

}  // namespace

wide_range::CentroidAbout<Point2D, Vector2D> wide_range::centroid_about(
    const std::vector<Point2D>& points, const Point2D& ref) {
  return centroid_about_with(points, signed_area_wide(points), ref);
}

wide_range::CentroidAbout<Point2D, Vector2D> wide_range::centroid_about_as_reduced(
    const std::vector<Point2D>& reduced, const Point2D& ref) {
  return centroid_about_with(reduced, signed_area_wide_as_reduced(reduced), ref);
}

Point2D centroid(const std::vector<Point2D>& points) {
  // An empty list fails before its first point is looked for.
  return wide_range::centroid_about(points, points.empty() ? Point2D::Zero() : points.front())
      .point;
}

std::vector<Point2D> sort_ccw(const std::vector<Point2D>& points) {
  // Short lists are returned unchanged with a warning rather than throwing, unlike centroid.
  if (points.size() < 3) {
    KELVRA_LOG(WARNING) << "cannot sort ccw a list of less than 3 points. returning inputs";
    return points;
  }
  // centroid refuses non-finite input, so every angle below is a number.
  const Point2D center = centroid(points);
  std::vector<std::pair<double, Point2D>> by_angle;
  by_angle.reserve(points.size());
  for (const Point2D& p : points) {
    // atan2 gives angles in [-pi, pi], so with centre (0,0) the points (1,0), (0,1) and (0,-1) get
    // 0, pi/2 and -pi/2. They then sort as (0,-1), (1,0), (0,1).
    by_angle.emplace_back(std::atan2(p.y() - center.y(), p.x() - center.x()), p);
  }
  // stable_sort keeps input order among equal angles, such as two points on one ray from the
  // centre.
  std::stable_sort(by_angle.begin(), by_angle.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Point2D> sorted;
  sorted.reserve(points.size());
  for (const auto& entry : by_angle) sorted.push_back(entry.second);
  return sorted;
}

// ---- end of 2D point-set functions ------------------------------------------

std::vector<Point2D> convex_hull(const std::vector<Point2D>& points) {
  // select_hull_points is given convex_hull_indices as the routine that picks which points form
  // the hull.
  return select_hull_points(points, [](const auto& p) { return convex_hull_indices(p); });
}

}  // namespace kelvra
