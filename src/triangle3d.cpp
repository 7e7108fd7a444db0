#include "kelvra/triangle3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include "kelvra/bbox3d.h"
#include "kelvra/constants.h"
#include "kelvra/line2d.h"
#include "kelvra/triangle2d.h"
#include "linear_twins.h"
#include "log_sites.h"
#include "shape_twins.h"
#include "triangle_twins.h"
#include "wide_range.h"
#include "wkt_io.h"

namespace kelvra {

namespace {

// The plane of a, b, c, or nothing where Plane::From3Points refuses them (a
// repeated vertex): such a triangle, like a collinear one, holds no point.
std::optional<Plane> plane_through(const Point3D& a, const Point3D& b, const Point3D& c) {
  try {
    return Plane::From3Points(a, b, c);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

// Keeps the point of a crossing that `keep` accepts.
template <class Keep>
ShapeIntersection3D kept(ShapeIntersection3D crossing, Keep&& keep) {
  if (crossing && keep(std::get<Point3D>(*crossing))) return crossing;
  return std::nullopt;
}

// The point where a line crosses the plane of a, b, c, when it lies in the
// triangle.
ShapeIntersection3D within(const Point3D& a, const Point3D& b, const Point3D& c,
                           const PlaneIntersection& crossing) {
  if (!crossing) return std::nullopt;
  const Point3D q = std::get<Point3D>(*crossing);
  const Vector3D u = b - a;
  const Vector3D v = c - a;
  const Vector3D w = q - a;
  const double uu = u.Dot(u);
  const double vv = v.Dot(v);
  const double uv = u.Dot(v);
  const double wu = w.Dot(u);
  const double wv = w.Dot(v);
  const double den = uv * uv - uu * vv;
  const double s = (uv * wv - vv * wu) / den;
  const double t = (uv * wu - uu * wv) / den;
  if (!triangle_twins::within_axis_boundary(s, t)) return std::nullopt;
  return q;
}

// (p - o) . n as if worked in twice the precision and rounded once: each
// difference, product and partial sum carries its rounding error into a sum
// of its own (fma gives a product's exactly). For a point near the plane the
// plain dot product cancels most of its digits, and they go into the
// crossing's place along its edge. The plain product where that overflows.
double accurate_dot(const Point3D& p, const Point3D& o, const Vector3D& n) {
  const double pc[] = {p.x(), p.y(), p.z()};
  const double oc[] = {o.x(), o.y(), o.z()};
  const double nc[] = {n.x(), n.y(), n.z()};
  double sum = 0.0;
  double error = 0.0;
  for (std::size_t i = 0; i < 3; ++i) {
    const double d = pc[i] - oc[i];
    const double d_error = wide_range::sum_error(pc[i], -oc[i], d);
    const double t = d * nc[i];
    const double next = sum + t;
    const double s_error = wide_range::sum_error(sum, t, next);
    sum = next;
    error += (s_error + std::fma(d, nc[i], -t)) + d_error * nc[i];
  }
  const double dot = sum + error;
  return std::isfinite(dot) ? dot : (p - o).Dot(n);
}

// The cut flattened into the triangle's own plane and clipped there as a 2D
// triangle, then lifted back. Its 2D line runs through the planes' line's
// point nearest (0, 0, 0) and a point one direction on, which far from the
// origin carry the direction only to the spacing of doubles there: the ends
// drift along the cut by that times their distance from the point (about
// 1e-5 near 1e6). Exact near the origin.
ShapeIntersection3D flat_cut(const Plane& own, const Triangle2D& flat, const Line2D& line) {
  const ShapeIntersection2D r = flat.Intersection(line);
  if (!r) return std::nullopt;
  if (const auto* w = std::get_if<Point2D>(&*r)) return own.Evaluate(*w);
  if (const auto* s = std::get_if<LineSegment2D>(&*r)) {
    return LineSegment3D::Make(own.Evaluate(s->First()), own.Evaluate(s->Last()));
  }
  throw std::runtime_error("unexpected type of intersection result");
}

// The cut from the crossings of the edges (a, b), (b, c), (c, a) with the
// plane, each a share of its edge from the signed distances of its ends, so
// as exact as the vertices wherever the triangle lies. The tests are those of
// the flattened crossings, whose cross products are these differences of
// distances (both scale with the plane's normal): an edge whose ends lie at
// the same distance within the tolerance has no crossing, and the share must
// lie in [0, 1] within the tolerance. Crossings are compared with the
// vertices and each other in the triangle's plane coordinates, as flattened;
// where those are not finite (the NaN plane of a degenerate triangle) the
// flattened crossings find nothing, and neither does this.
ShapeIntersection3D edge_cut(const std::array<Point3D, 3>& v, const Plane& plane,
                             const Point3D& from, const Plane& own, const Triangle2D& flat,
                             const std::array<Point2D, 2>& flat_line) {
  const std::array<Point2D, 5> flattened{flat.A(), flat.B(), flat.C(), flat_line[0], flat_line[1]};
  if (!wide_range::all_finite(flattened)) return std::nullopt;
  const Vector3D n = plane.normal();
  const double height[] = {accurate_dot(v[0], plane.origin(), n),
                           accurate_dot(v[1], plane.origin(), n),
                           accurate_dot(v[2], plane.origin(), n)};
  const double eps = DOUBLE_EPSILON;
  triangle_twins::EdgeCrossings<Point3D> hits(v);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t j = (i + 1) % 3;
    const double across = height[i] - height[j];
    if (compare(across, 0.0, eps) == 0) continue;
    const double share = height[i] / across;
    if (is_in_range(share, 0.0, 1.0, eps)) {
      hits.Add(v[i] + (v[j] - v[i]) * share, triangle_twins::beyond_edge(share, v[j] - v[i]));
    }
  }
  return triangle_twins::chord_of<LineSegment3D, ShapeIntersection3D>(
      hits, {flat.A(), flat.B(), flat.C()}, from,
      [o = own.origin(), u = own.axis_u(), w = own.axis_v()](const Point3D& p) {
        // ProjectInto without the projection: the crossings lie on the plane.
        return Point2D(u.Dot(p - o), w.Dot(p - o));
      });
}

// The two points of the flattened cut's line: the planes' line's first and
// last points in the triangle's plane coordinates. Those lie |n1 x n2| apart,
// which for a plane whose normal is barely longer than the tolerance can put
// them within the tolerance of each other on both axes, a line that
// Line2D::Make refuses; there the second point is taken a unit direction on
// (twice the tolerance at precisions where that is longer).
std::array<Point2D, 2> flat_line_through(const Plane& own, const Line3D& line) {
  const double eps = DOUBLE_EPSILON;
  const Point2D first = own.ProjectInto(line.First());
  const Point2D last = own.ProjectInto(line.Last());
  if (!first.AlmostEquals(last, eps)) return {first, last};
  return {first, own.ProjectInto(line.First() + line.Direction() * std::max(1.0, 2.0 * eps))};
}

// Where two cuts [a0, a1] and [b0, b1] on one line overlap. `a_has_b0` says
// whether a holds b0, and so on. Outside the two nested cases each cut holds
// exactly one end of the other, and the overlap runs between those two ends,
// in the direction of a. Cuts that meet end to end share a point.
ShapeIntersection3D overlap(const LineSegment3D& a, const LineSegment3D& b) {
  const Point3D& a0 = a.First();
  const Point3D& a1 = a.Last();
  const Point3D& b0 = b.First();
  const Point3D& b1 = b.Last();
  const bool a_has_b0 = a.Contains(b0);
  const bool a_has_b1 = a.Contains(b1);
  const bool b_has_a0 = b.Contains(a0);
  const bool b_has_a1 = b.Contains(a1);
  if (b_has_a0 && b_has_a1) return a;
  if (a_has_b0 && a_has_b1) return b;
  std::optional<std::pair<Point3D, Point3D>> ends;
  if (a_has_b0 && !a_has_b1) {
    if (b_has_a1) {
      ends.emplace(b0, a1);
    } else if (b_has_a0) {
      ends.emplace(a0, b0);
    }
  } else if (a_has_b1 && !a_has_b0) {
    if (b_has_a0) {
      ends.emplace(a0, b1);
    } else if (b_has_a1) {
      ends.emplace(b1, a1);
    }
  }
  // No end within the other cut: apart (or containment tests that disagree
  // at the tolerance, which then counts as apart).
  if (!ends) return std::nullopt;
  if (ends->first.AlmostEquals(ends->second, DOUBLE_EPSILON)) return ends->first;
  return LineSegment3D::Make(ends->first, ends->second);
}

}  // namespace

Triangle3D::Triangle3D(const Point3D& a, const Point3D& b, const Point3D& c)
    : a_(a), b_(b), c_(c) {}

Triangle3D Triangle3D::Make(const Point3D& a, const Point3D& b, const Point3D& c) {
  triangle_twins::require_distinct(a, b, c);
  return {a, b, c};
}

bool Triangle3D::AlmostEquals(const Triangle3D& other, double tolerance) const {
  return triangle_twins::same_vertices<Point3D>({a_, b_, c_}, {other.a_, other.b_, other.c_},
                                                tolerance);
}

Point3D Triangle3D::Centroid() const { return average({a_, b_, c_}); }

Polygon3D Triangle3D::ToPolygon() const { return Polygon3D::Make({a_, b_, c_}); }

Plane Triangle3D::ToPlane() const { return Plane::From3Points(a_, b_, c_); }

Vector3D Triangle3D::Normal() const { return AreaVector().Normalize(); }

Vector3D Triangle3D::AreaVector() const { return (b_ - a_).Cross(c_ - a_) / 2.0; }

double Triangle3D::SignedArea(const Vector3D& r) const { return AreaVector().Dot(r); }

double Triangle3D::Area() const { return AreaVector().Length(); }

double Triangle3D::Perimeter() const { return triangle_twins::perimeter(a_, b_, c_); }

bool Triangle3D::IsCCW(const Vector3D& r) const { return SignedArea(r) > 0.0; }

std::tuple<Vector3D, Vector3D> Triangle3D::ToAxis() const { return {b_ - a_, c_ - a_}; }

std::optional<Point3D> Triangle3D::Interpolate(double s, double t) const {
  return triangle_twins::interpolate(a_, b_, c_, s, t, [&] {
    KELVRA_LOG(ERROR) << "(s, t) = (" << s << ", " << t << ") are not within boundaries [0, 1]";
  });
}

std::optional<std::tuple<double, double>> Triangle3D::Location(const Point3D& p) const {
  const std::optional<Plane> plane = plane_through(a_, b_, c_);
  if (!plane || !plane->Contains(p)) return std::nullopt;
  const Vector3D n = plane->normal();
  const Vector3D u = b_ - a_;
  const Vector3D v = c_ - a_;
  const Vector3D w = p - a_;
  const double s = w.Dot(n.Cross(v)) / u.Dot(n.Cross(v));
  const double t = w.Dot(n.Cross(u)) / v.Dot(n.Cross(u));
  if (!triangle_twins::within_axis_boundary(s, t)) return std::nullopt;
  return std::tuple{s, t};
}

bool Triangle3D::Contains(const Point3D& p) const {
  return BBox3D(*this).Contains(p) && Location(p).has_value();
}

ShapeIntersection3D Triangle3D::Intersection(const Line3D& line) const {
  return within(a_, b_, c_, ToPlane().Intersection(line));
}

// The plane's crossing follows the ray's unit direction. The direction is
// checked first, as building the ray's line checks it, for its error to come
// before the plane's.
ShapeIntersection3D Triangle3D::Intersection(const Ray3D& ray) const {
  linear_twins::require_direction(ray.Direction());
  return within(a_, b_, c_, ToPlane().Intersection(ray));
}

ShapeIntersection3D Triangle3D::Intersection(const LineSegment3D& segment) const {
  return kept(Intersection(segment.ToLine()),
              [&](const Point3D& p) { return segment.Contains(p); });
}

// The flattened cut where it agrees with the edges' crossings, so that cuts
// near the origin stay as they were, and those crossings where it drifted.
// The flattened triangle is made first, for its error. The flattened line
// is refused only where even a unit step along the cut is lost in the
// coordinates (see flat_line_through); there the edges' crossings stand
// alone.
ShapeIntersection3D Triangle3D::Intersection(const Plane& plane) const {
  const Plane own = ToPlane();
  const PlaneIntersection cut = own.Intersection(plane);
  if (!cut) return std::nullopt;
  const Line3D& line = std::get<Line3D>(*cut);
  const std::array<Point2D, 2> flat_line = flat_line_through(own, line);
  const Triangle2D flat =
      Triangle2D::Make(own.ProjectInto(a_), own.ProjectInto(b_), own.ProjectInto(c_));
  return linear_twins::plain_unless_moved(
      [&] { return flat_cut(own, flat, Line2D::Make(flat_line[0], flat_line[1])); },
      [&] {
        return edge_cut({a_, b_, c_}, plane, line.First(), own, flat, flat_line);
      },
      linear_twins::result_moved);
}

// Each triangle's cut by the other's plane lies on the planes' common line;
// the triangles meet where the two cuts overlap.
ShapeIntersection3D Triangle3D::Intersection(const Triangle3D& other) const {
  const Plane mine = ToPlane();
  const Plane theirs = other.ToPlane();
  const ShapeIntersection3D r1 = Intersection(theirs);
  if (!r1 || !std::holds_alternative<LineSegment3D>(*r1)) return std::nullopt;
  const ShapeIntersection3D r2 = other.Intersection(mine);
  if (!r2 || !std::holds_alternative<LineSegment3D>(*r2)) return std::nullopt;
  return overlap(std::get<LineSegment3D>(*r1), std::get<LineSegment3D>(*r2));
}

bool Triangle3D::Intersects(const Line3D& line) const { return Intersection(line).has_value(); }
bool Triangle3D::Intersects(const Ray3D& ray) const { return Intersection(ray).has_value(); }
bool Triangle3D::Intersects(const LineSegment3D& segment) const {
  return Intersection(segment).has_value();
}
bool Triangle3D::Intersects(const Plane& plane) const { return plane.Intersects(*this); }
bool Triangle3D::Intersects(const Triangle3D& other) const {
  return Intersection(other).has_value();
}

double Triangle3D::DistanceTo(const Point3D&) const { shape_twins::throw_not_implemented(); }

std::string Triangle3D::ToWkt() const { return triangle_twins::to_wkt(a_, b_, c_); }

Triangle3D Triangle3D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail(
      [&] {
        const auto [a, b, c] = triangle_twins::read<Point3D>(wkt);
        return Make(a, b, c);
      },
      KELVRA_BAD_FORMAT(wkt));
}

KELVRA_DEFINE_FILE_IO(Triangle3D)

bool operator==(const Triangle3D& a, const Triangle3D& b) {
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}

std::ostream& operator<<(std::ostream& os, const Triangle3D& triangle) {
  return os << triangle.ToWkt();
}

}  // namespace kelvra
