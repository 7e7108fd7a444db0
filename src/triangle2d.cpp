#include "kelvra/triangle2d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "kelvra/bbox2d.h"
#include "kelvra/constants.h"
#include "linear2d.h"
#include "linear_twins.h"
#include "log_sites.h"
#include "shape_twins.h"
#include "triangle_twins.h"
#include "wide_range.h"
#include "wkt_io.h"

namespace kelvra {

namespace {

using triangle_twins::within_axis_boundary;

// Keeps the ends of a chord that `keep` accepts; a single point likewise.
template <class Keep>
ShapeIntersection2D narrowed(const ShapeIntersection2D& chord, Keep&& keep) {
  if (!chord) return std::nullopt;
  if (const auto* p = std::get_if<Point2D>(&*chord)) {
    if (keep(*p)) return *p;
    return std::nullopt;
  }
  if (const auto* s = std::get_if<LineSegment2D>(&*chord)) {
    const bool first = keep(s->First());
    const bool last = keep(s->Last());
    if (first && last) return *s;
    if (first) return s->First();
    if (last) return s->Last();
    return std::nullopt;
  }
  throw std::runtime_error("unexpected result from line intersection");
}

// The edges (a, b), (b, c) and (c, a), in this order, as courses; ends
// within the tolerance of each other throw LineSegment2D::Make's error.
using EdgeCourses = std::array<Course2D, 3>;
EdgeCourses edges_of(const Triangle2D& t) {
  const EdgeCourses edges{
      {{t.A(), t.B(), std::nullopt}, {t.B(), t.C(), std::nullopt}, {t.C(), t.A(), std::nullopt}}};
  for (const Course2D& e : edges) linear_twins::require_apart(e.first, e.last);
  return edges;
}

// The chord of the triangle on the course (see triangle_twins::chord_of).
ShapeIntersection2D chord(const Triangle2D& t, const EdgeCourses& edges, const Course2D& course) {
  const std::array<Point2D, 3> vertices{t.A(), t.B(), t.C()};
  triangle_twins::EdgeCrossings<Point2D> hits(vertices);
  for (const Course2D& edge : edges) {
    double share = 0.0;
    if (const auto r = segment_crossing(edge, course, share)) {
      hits.Add(std::get<Point2D>(*r), triangle_twins::beyond_edge(share, edge.last - edge.first));
    }
  }
  return triangle_twins::chord_of<LineSegment2D, ShapeIntersection2D>(
      hits, vertices, course.first, [](const Point2D& p) { return p; });
}

struct FrameCoords {
  double s;
  double t;
  bool finite;  // every product
};

// (s, t) of p in the frame a; b - a, c - a, on the coordinates of {a, b, c, p}
// seen through `scale` (wide_range::NoScale or an AxisScale): ratios of cross
// products, which the scale leaves as they are.
template <class Scale>
FrameCoords frame_coords(const std::array<Point2D, 4>& points, const Scale& scale) {
  const Point2D a = scale(points[0]);
  const Vector2D u = scale(points[1]) - a;
  const Vector2D v = scale(points[2]) - a;
  const Vector2D w = scale(points[3]) - a;
  const Vector2D pu = u.Perp();
  const Vector2D pv = v.Perp();
  const double products[] = {w.Dot(pv), u.Dot(pv), w.Dot(pu), v.Dot(pu)};
  return {products[0] / products[1], products[2] / products[3],
          std::all_of(std::begin(products), std::end(products),
                      [](double x) { return std::isfinite(x); })};
}

}  // namespace

Triangle2D::Triangle2D(const Point2D& a, const Point2D& b, const Point2D& c)
    : a_(a), b_(b), c_(c) {}

Triangle2D Triangle2D::Make(const Point2D& a, const Point2D& b, const Point2D& c) {
  triangle_twins::require_distinct(a, b, c);
  return {a, b, c};
}

bool Triangle2D::AlmostEquals(const Triangle2D& other, double tolerance) const {
  return triangle_twins::same_vertices<Point2D>({a_, b_, c_}, {other.a_, other.b_, other.c_},
                                                tolerance);
}

Point2D Triangle2D::Centroid() const { return average({a_, b_, c_}); }

Polygon2D Triangle2D::ToPolygon() const { return Polygon2D::Make({a_, b_, c_}); }

double Triangle2D::SignedArea() const {
  const double area = 0.5 * (b_ - a_).Cross(c_ - a_);
  if (std::isfinite(area)) return area;
  // Products that overflow (coordinates near 1e154): the sign stays right,
  // where inf - inf would be NaN.
  const wide_range::Wide twice = wide_range::cross_of_turn(a_, b_, c_);
  return wide_range::Wide{0.5 * twice.value, twice.exponent}.Unscaled();
}

double Triangle2D::Area() const { return std::fabs(SignedArea()); }

double Triangle2D::Perimeter() const { return triangle_twins::perimeter(a_, b_, c_); }

bool Triangle2D::IsCCW() const { return SignedArea() > 0.0; }

std::tuple<Vector2D, Vector2D> Triangle2D::ToAxis() const { return {b_ - a_, c_ - a_}; }

std::optional<Point2D> Triangle2D::Interpolate(double s, double t) const {
  return triangle_twins::interpolate(a_, b_, c_, s, t, [&] {
    KELVRA_LOG(ERROR) << "(s, t) = (" << s << ", " << t << ") are not within boundaries [0, 1]";
  });
}

// A degenerate triangle divides by zero here and gets NaN or infinities,
// which the boundary test refuses.
std::optional<std::tuple<double, double>> Triangle2D::Location(const Point2D& p) const {
  const std::array<Point2D, 4> points{a_, b_, c_, p};
  FrameCoords f = frame_coords(points, wide_range::NoScale{});
  // Products that overflow: again on the coordinates scaled per axis.
  if (!f.finite && wide_range::all_finite(points)) {
    f = frame_coords(points, wide_range::scale_of(points));
  }
  if (!within_axis_boundary(f.s, f.t)) return std::nullopt;
  return std::tuple{f.s, f.t};
}

bool Triangle2D::Contains(const Point2D& p) const {
  return BBox2D(*this).Contains(p) && Location(p).has_value();
}

ShapeIntersection2D Triangle2D::Intersection(const Line2D& line) const {
  return chord(*this, edges_of(*this), course_of(line));
}

// Along the unit direction, unless the ray's line gives the same ends (see
// linear_twins::along_direction). The ray's line is built first, so its
// error comes before the edges' errors.
ShapeIntersection2D Triangle2D::Intersection(const Ray2D& ray) const {
  const Course2D course = course_of(ray);
  const EdgeCourses edges = edges_of(*this);
  const auto ahead = [&](const Point2D& p) { return ray.IsAhead(p); };
  return linear_twins::along_direction(
      carries_direction(course),
      [&] { return narrowed(chord(*this, edges, line_course(course)), ahead); },
      [&] { return narrowed(chord(*this, edges, course), ahead); }, linear_twins::result_moved);
}

ShapeIntersection2D Triangle2D::Intersection(const LineSegment2D& segment) const {
  return narrowed(Intersection(segment.ToLine()),
                  [&](const Point2D& p) { return segment.Contains(p); });
}

bool Triangle2D::Intersects(const Line2D& line) const { return Intersection(line).has_value(); }
bool Triangle2D::Intersects(const Ray2D& ray) const { return Intersection(ray).has_value(); }
bool Triangle2D::Intersects(const LineSegment2D& segment) const {
  return Intersection(segment).has_value();
}

double Triangle2D::DistanceTo(const Point2D&) const { shape_twins::throw_not_implemented(); }
bool Triangle2D::Intersects(const Triangle2D&) const { shape_twins::throw_not_implemented(); }
ShapeIntersection2D Triangle2D::Intersection(const Triangle2D&) const {
  shape_twins::throw_not_implemented();
}

std::string Triangle2D::ToWkt() const { return triangle_twins::to_wkt(a_, b_, c_); }

Triangle2D Triangle2D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        const auto [a, b, c] = triangle_twins::read<Point2D>(wkt);
        return Make(a, b, c);
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Triangle2D)

bool operator==(const Triangle2D& a, const Triangle2D& b) {
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}

std::ostream& operator<<(std::ostream& os, const Triangle2D& triangle) {
  return os << triangle.ToWkt();
}

}  // namespace kelvra
