#include "kelvra/plane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "kelvra/calc_utils3d.h"
#include "kelvra/constants.h"
#include "kelvra/triangle3d.h"
#include "kelvra/utils.h"
#include "linear3d.h"
#include "linear_twins.h"
#include "plane_fit.h"
#include "point_list_errors.h"
#include "wide_range.h"
#include "world_plane_coords.h"

namespace kelvra {

namespace {

double component(const Vector3D& v, Axis k) {
  switch (k) {
    case Axis::X:
      return v.x();
    case Axis::Y:
      return v.y();
    case Axis::Z:
      return v.z();
  }
  throw std::logic_error("unexpected dominant axis");
}

// The exactly largest absolute component; ties go to Z, then X, as in
// Vector3D::DominantAxis.
Axis largest_axis(const Vector3D& v) {
  const double ax = std::fabs(v.x()), ay = std::fabs(v.y()), az = std::fabs(v.z());
  if (az >= ax && az >= ay) return Axis::Z;
  return ax >= ay ? Axis::X : Axis::Y;
}

// Vector3D::Normalize, except that a finite non-zero vector whose squared
// length is not a normal double (it under- or overflows, and the plain
// division gives an inexact, zero or NaN vector) is scaled by its largest
// component first. A zero or NaN vector still gives NaN components.
Vector3D unit_of(const Vector3D& v) {
  const double squared = (v.x() * v.x() + v.y() * v.y()) + v.z() * v.z();
  if (!wide_range::finite(v) ||
      (std::isfinite(squared) && squared >= std::numeric_limits<double>::min())) {
    return v.Normalize();
  }
  const double largest = std::fabs(component(v, largest_axis(v)));
  if (largest == 0.0) return v.Normalize();
  return (v / largest).Normalize();
}

// unit(u x v); when finite axes have a cross product that overflows, the
// cross product of their unit vectors instead.
Vector3D normal_of_axes(const Vector3D& u, const Vector3D& v) {
  const Vector3D n = u.Cross(v);
  if (wide_range::finite(n) || !wide_range::finite(u) || !wide_range::finite(v)) return unit_of(n);
  return unit_of(unit_of(u).Cross(unit_of(v)));
}

// axis_u of a plane made from a normal. Perp's tolerance tests on a short raw
// normal take every component for zero and gave the zero vector (NaN axes)
// or a vector that is not perpendicular, so the rule runs on the unit normal.
// Its near-axis special results are perpendicular only within the tolerance:
// the normal's share is taken out, which leaves an exact result such as a
// world plane's axis bit for bit. Where nothing usable is left (a tolerance
// of 1 or more, at precision 0 or below) the world axis after the largest
// component, cyclically, is used instead, as the special cases do.
Vector3D first_axis_for(const Vector3D& unit_normal) {
  const Vector3D p = unit_normal.Perp();
  const double share = p.Dot(unit_normal);
  const Vector3D w = share == 0.0 ? p : p - unit_normal * share;
  if (w.Length() > 0.5 * p.Length() || !wide_range::finite(unit_normal)) return w.Normalize();
  Vector3D next = Vector3D::BasisX();
  switch (largest_axis(unit_normal)) {
    case Axis::X:
      next = Vector3D::BasisY();
      break;
    case Axis::Y:
      next = Vector3D::BasisZ();
      break;
    case Axis::Z:
      break;
  }
  return (next - unit_normal * next.Dot(unit_normal)).Normalize();
}

// How far n . n of a normalised vector strays from 1: up to 3 units of
// 2^-52 either way, with room to spare.
constexpr double kUnitSlack = 8 * std::numeric_limits<double>::epsilon();

// Line3D and Ray3D test their unit direction against the normal.
template <class Linear>
bool direction_parallel(const Vector3D& normal, const Linear& linear) {
  return compare(linear.Direction().Dot(normal), 0.0, DOUBLE_EPSILON) == 0;
}

// Where the span's line meets the plane, snapped onto it. Its parameter
// counts in lengths of the span's vector: a line's defining difference, not
// its unit direction.
PlaneIntersection meeting(const Plane& plane, const linear3d::Span& span) {
  const Vector3D normal = plane.normal();
  const double den = span.d.Dot(normal);
  if (compare(den, 0.0, DOUBLE_EPSILON) == 0) return std::nullopt;
  const double t = -(span.p0 - plane.origin()).Dot(normal) / den;
  return plane.ProjectOnto(span.At(t));
}

// The hit, when `keep` accepts its point.
template <class Keep>
PlaneIntersection kept(const PlaneIntersection& hit, Keep&& keep) {
  if (hit && !keep(std::get<Point3D>(*hit))) return std::nullopt;
  return hit;
}

// The dominant axis of a normal by the tolerant rule, unless the normal is so
// short that the tolerance lets a component below half the largest win (down
// to 0, where area and centroid would divide by zero and measure a flat
// shadow): then the exactly largest component.
Axis projection_axis(const Vector3D& n) {
  const Axis k = n.DominantAxis();
  const double largest = std::fabs(component(n, largest_axis(n)));
  if (std::fabs(component(n, k)) < 0.5 * largest) return largest_axis(n);
  return k;
}

}  // namespace

// A tolerance of 1 or more (precision 0 and below) ties every component of a
// unit normal, and the dominant axis is Z for every plane: a vertical ring
// flattened to a line. There the share rule of projection_axis decides. At
// precision 1 and above the dominant axis of a unit normal keeps at least 0.8
// of the largest component, so the rule would change nothing for it, and a
// caller's normal shorter than twice the tolerance keeps its dominant axis.
Axis flattening_axis(const Vector3D& n) {
  return DOUBLE_EPSILON >= 1.0 ? projection_axis(n) : n.DominantAxis();
}

Plane plane_fit::world_plane_across(Axis k) {
  switch (k) {
    case Axis::X:
      return Plane::YZ();
    case Axis::Y:
      return Plane::ZX();
    case Axis::Z:
      break;
  }
  return Plane::XY();
}

namespace {

// The world plane across the axis the normal is flattened along.
Plane world_plane_facing(const Vector3D& normal) {
  return plane_fit::world_plane_across(flattening_axis(normal));
}

const char* projection_name(Axis dropped) {
  switch (dropped) {
    case Axis::X:
      return "YZ projection";
    case Axis::Y:
      return "ZX projection";
    case Axis::Z:
      return "XY projection";
  }
  throw std::logic_error("unexpected dominant axis");
}

}  // namespace

// The fields are initialised in their declared order, so axis_v_ may use axis_u_.
Plane::Plane(Point3D origin, Vector3D normal)
    : origin_(origin),
      normal_(normal),
      axis_u_(first_axis_for(unit_of(normal))),
      axis_v_(unit_of(normal).Cross(axis_u_).Normalize()) {}

Plane::Plane(Point3D origin, Vector3D u, Vector3D v)
    : origin_(origin),
      normal_(normal_of_axes(u, v)),
      axis_u_(unit_of(u)),
      axis_v_(normal_.Cross(axis_u_).Normalize()) {}

Plane Plane::FromOriginAndAxes(Point3D origin, Vector3D u, Vector3D v) {
  const double eps = DOUBLE_EPSILON;
  if (compare(u.Length(), 0.0, eps) == 0) throw std::runtime_error("zero length axis u");
  if (compare(v.Length(), 0.0, eps) == 0) throw std::runtime_error("zero length axis v");
  return {origin, u, v};
}

Plane Plane::From3Points(Point3D a, Point3D b, Point3D c) {
  return FromOriginAndAxes(a, b - a, c - a);
}

Plane Plane::FromOriginAndNormal(Point3D origin, Vector3D normal) {
  if (compare(normal.Length(), 0.0, DOUBLE_EPSILON) == 0) {
    throw std::runtime_error("zero length normal");
  }
  return {origin, normal};
}

Plane Plane::XY() { return {Point3D::Zero(), Vector3D::BasisZ()}; }
Plane Plane::YZ() { return {Point3D::Zero(), Vector3D::BasisX()}; }
Plane Plane::ZX() { return {Point3D::Zero(), Vector3D::BasisY()}; }

double Plane::SignedDistanceTo(const Point3D& p) const { return (p - origin_).Dot(normal_); }

double Plane::DistanceTo(const Point3D& p) const { return std::fabs(SignedDistanceTo(p)); }

namespace {

// ProjectOnto for a normal that is not a unit vector, out of line so that the
// unit case stays small enough to inline.
[[gnu::noinline]] Point3D foot_along_other_normal(const Plane& plane, const Point3D& p, double nn) {
  if (std::isfinite(nn) && nn >= std::numeric_limits<double>::min()) {
    return p - plane.normal() * (plane.SignedDistanceTo(p) / nn);
  }
  const Vector3D unit = unit_of(plane.normal());
  return p - unit * (p - plane.origin()).Dot(unit);
}

}  // namespace

// p - n ((p - origin) . n) is the foot only for a unit normal: for another
// length it lands |n|^2 times the height away on the wrong side, so the
// product is divided by n . n. A normal made unit (from two axes, three
// points, a world plane) keeps the plain formula, bit for bit: its n . n lies
// within a few units in the last place of 1, and dividing by it would change
// the foot by less than its own rounding. Where n . n is no normal double
// (it under- or overflows) the unit normal is used instead.
Point3D Plane::ProjectOnto(const Point3D& p) const {
  const double nn = normal_.Dot(normal_);
  if (std::fabs(nn - 1.0) <= kUnitSlack) [[likely]] {
    return p - normal_ * SignedDistanceTo(p);
  }
  return foot_along_other_normal(*this, p, nn);
}

Point2D Plane::ProjectInto(const Point3D& p) const {
  const Vector3D w = ProjectOnto(p) - origin_;
  return {axis_u_.Dot(w), axis_v_.Dot(w)};
}

Point3D Plane::Evaluate(const Point2D& w) const {
  return (origin_ + axis_u_ * w.x()) + axis_v_ * w.y();
}

bool Plane::Contains(const Point3D& p) const {
  return compare(SignedDistanceTo(p), 0.0, DOUBLE_EPSILON) == 0;
}

bool Plane::IsParallel(const Line3D& line) const { return direction_parallel(normal_, line); }
bool Plane::IsParallel(const Ray3D& ray) const { return direction_parallel(normal_, ray); }
bool Plane::IsParallel(const LineSegment3D& segment) const {
  return compare((segment.Last() - segment.First()).Dot(normal_), 0.0, DOUBLE_EPSILON) == 0;
}

bool Plane::IsCoplanar(const Line3D& line) const {
  return IsParallel(line) && Contains(line.First());
}
bool Plane::IsCoplanar(const Ray3D& ray) const { return IsParallel(ray) && Contains(ray.Origin()); }
bool Plane::IsCoplanar(const LineSegment3D& segment) const {
  return IsParallel(segment) && Contains(segment.First());
}

bool Plane::Intersects(const Line3D& line) const { return Intersection(line).has_value(); }
bool Plane::Intersects(const Ray3D& ray) const { return Intersection(ray).has_value(); }
bool Plane::Intersects(const LineSegment3D& segment) const {
  return Intersection(segment).has_value();
}
bool Plane::Intersects(const Plane& other) const { return Intersection(other).has_value(); }

PlaneIntersection Plane::Intersection(const Line3D& line) const {
  return meeting(*this, linear3d::span_of(line));
}

// Along the unit direction, unless the ray's line gives the same point (see
// linear_twins::along_direction). The direction is checked as building the
// ray's line checks it.
PlaneIntersection Plane::Intersection(const Ray3D& ray) const {
  linear_twins::require_direction(ray.Direction());
  const auto ahead = [&](const linear3d::Span& span) {
    return kept(meeting(*this, span), [&](const Point3D& p) { return ray.IsAhead(p); });
  };
  return linear_twins::along_direction(
      linear3d::carries_direction(ray), [&] { return ahead(linear3d::line_span_of(ray)); },
      [&] { return ahead(linear3d::span_of(ray)); }, linear_twins::result_moved);
}

PlaneIntersection Plane::Intersection(const LineSegment3D& segment) const {
  return kept(Intersection(segment.ToLine()),
              [&](const Point3D& p) { return segment.Contains(p); });
}

PlaneIntersection Plane::Intersection(const Plane& other) const {
  const Vector3D& a_normal = normal_;
  const Vector3D& b_normal = other.normal_;
  const Vector3D u = a_normal.Cross(b_normal);
  if (compare(u.Length(), 0.0, DOUBLE_EPSILON) == 0) return std::nullopt;
  const double a = a_normal.Dot(origin_.ToVector());
  const double b = b_normal.Dot(other.origin_.ToVector());
  // The point of the cut nearest the world origin.
  const Vector3D q = (b_normal * a - a_normal * b).Cross(u) / u.Dot(u);
  return Line3D::Make(Point3D(q), u);
}

bool Plane::Intersects(const Triangle3D& triangle) const {
  return Intersection(triangle).has_value();
}

PlaneIntersection Plane::Intersection(const Triangle3D& triangle) const {
  const ShapeIntersection3D cut = triangle.Intersection(*this);
  if (!cut) return std::nullopt;
  if (const auto* p = std::get_if<Point3D>(&*cut)) return *p;
  if (const auto* s = std::get_if<LineSegment3D>(&*cut)) return *s;
  return std::nullopt;
}

bool Plane::AlmostEquals(const Plane& other, double tolerance) const {
  Vector3D matching = other.normal_;
  if (!normal_.AlmostEquals(matching, tolerance)) {
    matching = -other.normal_;
    if (!normal_.AlmostEquals(matching, tolerance)) return false;
  }
  return compare(normal_.Dot(origin_.ToVector()), matching.Dot(other.origin_.ToVector()),
                 tolerance) == 0;
}

bool operator==(const Plane& a, const Plane& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }

// ---- World planes and the area, centroid and orientation of 3D point lists --

namespace plane_fit {

// Rounding each coordinate by up to half a tolerance, as text written at the
// precision does, moves a vertex by up to sqrt(3) / 2 tolerances along any
// normal; the least-squares plane of such a rounded planar ring keeps its
// vertices, and points inside it, within about two tolerances even when
// every rounding goes the worst way. The plane of a parallelogram splits a
// corner's height h among all four corners, each h / 4 off it: the bound
// refuses a corner more than ten tolerances off the plane of the other three.
// A point far from the others pulls the plane more and is refused later.
double bound() { return 2.5 * DOUBLE_EPSILON; }

namespace {

// The frame of the fit, from the first point a: the unit direction towards
// the point farthest from a, and the offset from a of the point farthest
// from that line, with its distance from it.
struct Spread {
  Vector3D along{0.0, 0.0, 0.0};
  Vector3D across{0.0, 0.0, 0.0};
  double off_line = 0.0;
  bool finite = true;
};

Spread spread_of(const std::vector<Point3D>& q) {
  const Point3D& a = q.front();
  Spread s;
  double farthest = 0.0;
  for (const Point3D& p : q) {
    const Vector3D w = p - a;
    const double d = w.Length();
    s.finite = s.finite && std::isfinite(d);
    if (d > farthest) {
      farthest = d;
      s.along = w;
    }
  }
  if (!s.finite || farthest == 0.0) return s;
  s.along = s.along / farthest;
  for (const Point3D& p : q) {
    const Vector3D w = p - a;
    const double d = (w - s.along * w.Dot(s.along)).Length();
    s.finite = s.finite && std::isfinite(d);
    if (d > s.off_line) {
      s.off_line = d;
      s.across = w;
    }
  }
  return s;
}

// The plane w = tu * u + tv * v fitted by least squares to the points'
// heights w above the frame's plane, (u, v) their coordinates in it, all
// taken from the points' average. The average is kept as an offset from the
// first point: at coordinates whose last bit exceeds the tolerance (3e7 at
// precision 9) an average point would carry that bit's rounding into every
// distance, and exactly coplanar points would lie off their own plane. The
// frame spans the points, so the tilts are small; where the sums overflow
// the frame's plane is kept, with no lever.
FittedPlane fitted(const std::vector<Point3D>& q, const Spread& s) {
  const Vector3D n = s.along.Cross(s.across).Normalize();
  const Vector3D side = n.Cross(s.along);
  const Point3D& a = q.front();
  const double share = 1.0 / static_cast<double>(q.size());
  Vector3D centre(0.0, 0.0, 0.0);
  for (const Point3D& p : q) centre += (p - a) * share;
  double uu = 0.0, uv = 0.0, vv = 0.0, uw = 0.0, vw = 0.0, reach = 0.0;
  for (const Point3D& p : q) {
    const Vector3D r = (p - a) - centre;
    const double u = r.Dot(s.along), v = r.Dot(side), w = r.Dot(n);
    uu += u * u;
    uv += u * v;
    vv += v * v;
    uw += u * w;
    vw += v * w;
    reach += std::hypot(u, v);
  }
  const double det = uu * vv - uv * uv;
  if (!(det > 0.0)) return {a, centre, n, 0.0};
  const double tu = (uw * vv - vw * uv) / det;
  const double tv = (vw * uu - uw * uv) / det;
  if (!std::isfinite(tu) || !std::isfinite(tv)) return {a, centre, n, 0.0};
  // Moving every point by h along the normal changes (tu, tv) by at most
  // h * reach / the smaller eigenvalue of the sums of squares.
  const double half = 0.5 * (uu + vv);
  const double smaller = det / (half + std::hypot(0.5 * (uu - vv), uv));
  const double lever = smaller / reach;
  return {a, centre, (n - s.along * tu - side * tv).Normalize(),
          std::isfinite(lever) ? lever : 0.0};
}

}  // namespace

std::optional<FittedPlane> fit(const std::vector<Point3D>& points) {
  if (points.size() < 3) return std::nullopt;
  const Spread s = spread_of(points);
  if (!s.finite || !(s.off_line > 0.0)) return std::nullopt;
  return fitted(points, s);
}

std::optional<Plane> holding_plane(const std::vector<Point3D>& q, const Vector3D& facing) {
  if (q.size() < 3 || !wide_range::finite(facing)) return std::nullopt;
  const Spread s = spread_of(q);
  if (!s.finite || !(s.off_line > 0.0)) return std::nullopt;
  Vector3D n = facing;
  // From the first point to a point of the plane.
  Vector3D through(0.0, 0.0, 0.0);
  if (s.off_line > bound()) {
    const FittedPlane plane = fitted(q, s);
    n = plane.normal;
    through = plane.centre;
  } else {
    // Every point lies within the bound of the line through the first one.
    n = facing - s.along * facing.Dot(s.along);
  }
  n = unit_of(n);
  const double side = n.Dot(facing);
  if (!(side != 0.0) || !wide_range::finite(n)) return std::nullopt;
  if (side < 0.0) n = -n;
  const Point3D origin = q[0] + n * through.Dot(n);
  const Vector3D towards = q[1] - q[0];
  const Vector3D u = towards - n * towards.Dot(n);
  if (!(u.Length() > 0.0)) return std::nullopt;
  return Plane(origin, u, n.Cross(u));
}

Axis facing_axis(const std::array<wide_range::Wide, 3>& twice) {
  return flattening_axis(wide_range::direction_of(twice).Normalize());
}

// Moving each vertex p_i of the ring by d_i, |d_i| <= h, changes W =
// sum p_i x p_(i+1) by sum d_i x (p_(i+1) - p_(i-1)) + sum d_i x d_(i+1): at
// most h C + n h^2 in length, C the sum of the chords |p_(i+1) - p_(i-1)|,
// which the writer's ring had up to 2 n h longer. A change of length c turns
// W by at most asin(c / |W|), and a difference of two components of a unit
// vector by at most sqrt(2) times its turn. On a rectangle w wide and L long
// C is 4 diagonals and |W| = 2 L w: the turn is about 2 h / w, whatever L.
double tie_margin(const std::vector<Point3D>& q, const std::array<wide_range::Wide, 3>& twice) {
  const double eps = DOUBLE_EPSILON;
  const std::size_t n = q.size();
  const auto chords = [&q, n](auto&& length) {
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const Vector3D c = q[i + 1 < n ? i + 1 : 0] - q[i > 0 ? i - 1 : n - 1];
      sum += length(c);
    }
    return sum;
  };
  double c = chords([](const Vector3D& v) { return v.Length(); });
  if (!std::isfinite(c)) {
    c = chords(
        [](const Vector3D& v) { return wide_range::length_past_squares(v.x(), v.y(), v.z()); });
  }
  const double change = eps * (c + 3.0 * static_cast<double>(n) * eps);
  const double ratio = std::ldexp(change / wide_range::direction_of(twice).Length(),
                                  -wide_range::top_exponent(twice));
  if (!(ratio < 1.0)) return std::numeric_limits<double>::infinity();
  return eps + std::numbers::sqrt2 * std::asin(ratio);
}

std::vector<Axis> tied_axes(const std::vector<Point3D>& q,
                            const std::array<wide_range::Wide, 3>& twice) {
  const Vector3D n = wide_range::direction_of(twice).Normalize();
  const Axis dominant = flattening_axis(n);
  const double margin = tie_margin(q, twice);
  const double largest = std::fabs(component(n, largest_axis(n)));
  std::vector<Axis> axes;
  for (const Axis k : {Axis::Z, Axis::X, Axis::Y}) {
    if (k != dominant && std::fabs(component(n, k)) >= largest - margin) axes.push_back(k);
  }
  return axes;
}

double distance(const FittedPlane& plane, const Point3D& p) {
  return std::fabs(((p - plane.anchor) - plane.centre).Dot(plane.normal));
}

bool holds(const FittedPlane& plane, const Point3D& p) { return distance(plane, p) <= bound(); }

}  // namespace plane_fit

// Distances from one plane fitted to all the points, so that neither the
// ring's size nor the first three points' closeness (a plane through them
// tilts with their rounding) decides. Points within the bound of one line
// lie within it of every plane through that line.
bool are_coplanar(const std::vector<Point3D>& points) {
  return plane_fit::coplanar_as_reduced(remove_collinear(points));
}

bool plane_fit::coplanar_as_reduced(const std::vector<Point3D>& q) {
  if (q.size() <= 3) return true;
  const plane_fit::Spread s = plane_fit::spread_of(q);
  if (!s.finite) return false;
  if (s.off_line <= plane_fit::bound()) return true;
  const plane_fit::FittedPlane plane = plane_fit::fitted(q, s);
  return std::all_of(q.begin(), q.end(),
                     [&](const Point3D& p) { return plane_fit::holds(plane, p); });
}

namespace {

// closest_world_plane_to of at least 3 points that remove_collinear leaves
// as they are.
Plane world_plane_of_reduced(const std::vector<Point3D>& q) {
  return world_plane_facing(Plane::FromOriginAndAxes(q[0], q[1] - q[0], q[2] - q[0]).normal());
}

}  // namespace

Plane closest_world_plane_to(const std::vector<Point3D>& points) {
  const std::vector<Point3D> q = remove_collinear(points);
  if (q.size() < 3) {
    throw std::runtime_error("closest_world_plane_to requires at least 3 non-collinear points");
  }
  return world_plane_of_reduced(q);
}

namespace {

// The point with the kept coordinates a and b (in the order of
// world_plane_coords for k) on the plane n . p = offset.
Point3D point_on_plane(const Vector3D& n, double offset, Axis k, double a, double b) {
  switch (k) {
    case Axis::X:
      return {(offset - n.y() * a - n.z() * b) / n.x(), a, b};
    case Axis::Y:
      return {b, (offset - n.x() * b - n.z() * a) / n.y(), a};
    case Axis::Z:
      break;
  }
  return {a, b, (offset - n.x() * a - n.y() * b) / n.z()};
}

// point_on_plane through q0 with the normal and the point scaled by powers of
// two of their own, where n . q0 or its terms would overflow.
Point3D scaled_point_on_plane(const Vector3D& n, const Point3D& q0, Axis k, double a, double b) {
  const double largest_n = std::max({std::fabs(n.x()), std::fabs(n.y()), std::fabs(n.z())});
  const double largest_p = std::max(
      {std::fabs(q0.x()), std::fabs(q0.y()), std::fabs(q0.z()), std::fabs(a), std::fabs(b)});
  const int en = wide_range::exponent_of(largest_n);
  const int e = wide_range::exponent_of(largest_p);
  const Vector3D ns(std::ldexp(n.x(), -en), std::ldexp(n.y(), -en), std::ldexp(n.z(), -en));
  const Vector3D qs(std::ldexp(q0.x(), -e), std::ldexp(q0.y(), -e), std::ldexp(q0.z(), -e));
  const Point3D p = point_on_plane(ns, ns.Dot(qs), k, std::ldexp(a, -e), std::ldexp(b, -e));
  return {std::ldexp(p.x(), e), std::ldexp(p.y(), e), std::ldexp(p.z(), e)};
}

}  // namespace

namespace {

// The area in a plane of normal n from twice the signed area of the shadow
// across its axis k: the shadow scaled by |n| / (2 n_k).
wide_range::Wide area_from_shadow(const Vector3D& n, Axis k, const wide_range::Wide& twice) {
  return {n.Length() / (component(n, k) * 2.0) * twice.value, twice.exponent};
}

// The points that an area measures: at least 3, and every coordinate
// finite (checked on the coordinates, as a NaN in a dropped coordinate would
// not show in the sum; a NaN normal still gives a NaN area).
void require_area_points(const std::vector<Point3D>& q) {
  if (q.size() < 3) throw point_sets::too_few_area_points_error();
  if (!wide_range::all_finite(q)) throw point_sets::non_finite_area_error();
}

wide_range::Wide shadow_area(const std::vector<Point3D>& q, const Vector3D& n) {
  const Axis k = projection_axis(n);
  const auto at = [&q, k](std::size_t i) { return world_plane_coords(q[i], k); };
  return area_from_shadow(n, k, wide_range::twice_signed_area_wide(q.size(), at));
}

}  // namespace

wide_range::Wide wide_range::signed_area_wide(const std::vector<Point3D>& points,
                                              std::optional<Plane> plane) {
  const std::vector<Point3D> q = remove_collinear(points);
  require_area_points(q);
  return shadow_area(q, (plane ? *plane : closest_world_plane_to(q)).normal());
}

wide_range::Wide wide_range::signed_area_wide_as_reduced(const std::vector<Point3D>& reduced,
                                                         std::optional<Plane> plane) {
  require_area_points(reduced);
  return shadow_area(reduced, (plane ? *plane : world_plane_of_reduced(reduced)).normal());
}

std::array<wide_range::Wide, 3> wide_range::twice_vector_area_wide(
    const std::vector<Point3D>& points) {
  return twice_vector_area_wide_as_reduced(remove_collinear(points));
}

std::array<wide_range::Wide, 3> wide_range::twice_vector_area_wide_as_reduced(
    const std::vector<Point3D>& q) {
  const std::size_t m = q.size();
  require_area_points(q);
  // The pairs of world_plane_coords, spelt out so that they inline.
  return {twice_signed_area_wide(m,
                                 [&q](std::size_t i) {
                                   return std::pair{q[i].y(), q[i].z()};
                                 }),
          twice_signed_area_wide(m,
                                 [&q](std::size_t i) {
                                   return std::pair{q[i].z(), q[i].x()};
                                 }),
          twice_signed_area_wide(m, [&q](std::size_t i) {
            return std::pair{q[i].x(), q[i].y()};
          })};
}

// +-infinity for an area beyond the range of double.
double signed_area(const std::vector<Point3D>& points, std::optional<Plane> plane) {
  return wide_range::signed_area_wide(points, plane).Unscaled();
}

bool are_ccw(const std::vector<Point3D>& points, std::optional<Plane> plane) {
  return compare(signed_area(points, plane), 0.0, DOUBLE_EPSILON) == 1;
}

bool are_cw(const std::vector<Point3D>& points, std::optional<Plane> plane) {
  return compare(signed_area(points, plane), 0.0, DOUBLE_EPSILON) == -1;
}

namespace {

// A ring's centroid and its projected signed area, the axis it was projected
// along, and nothing refused.
struct LiftedCentre {
  wide_range::CentroidAbout<Point3D, Vector3D> centre;
  wide_range::Wide projected_area;
  Axis dropped;
};

// The kept coordinates come from the moments about ref of the m >= 4 points
// q; the dropped one puts the centroid in the plane with the normal n
// through `through`, found as an offset from ref too, as n . through at map
// coordinates is large against what is left of it.
LiftedCentre lifted_centre(const std::vector<Point3D>& q, const Vector3D& n,
                           const wide_range::PointOfPlane& through, const Point3D& ref) {
  const Axis k = projection_axis(n);
  const auto at = [&q, k](std::size_t i) { return world_plane_coords(q[i], k); };
  const wide_range::RingCentre c =
      wide_range::centre_about(q.size(), at, world_plane_coords(ref, k));
  const auto [da, db] = c.Offset();
  const Vector3D offset = point_on_plane(n, n.Dot(through.from_ref), k, da, db).ToVector();
  const Point3D centre = ref + offset;
  // NaN or infinite points and normals keep the plain result.
  if (wide_range::finite(centre) || !wide_range::all_finite(q) || !wide_range::finite(n)) {
    return {{centre, offset}, c.area, k};
  }
  // Offsets from ref, or their products with the normal, beyond the range of
  // double.
  const auto [a, b] = c.Point();
  const Point3D scaled = scaled_point_on_plane(n, through.point, k, a, b);
  return {{scaled, scaled - ref}, c.area, k};
}

std::runtime_error zero_projected_area(Axis dropped) {
  return std::runtime_error(std::string("centroid of a set of points with zero area (") +
                            projection_name(dropped) + ")");
}

}  // namespace

wide_range::CentroidAbout<Point3D, Vector3D> wide_range::centroid_about(
    const std::vector<Point3D>& points, std::optional<Plane> plane, const Point3D& ref) {
  const std::vector<Point3D> q = remove_collinear(points);
  const std::size_t m = q.size();
  if (m <= 3) {
    const Point3D c = average(q);
    return {c, c - ref};
  }
  // Without a plane: the plane of the first three points, not a world plane.
  const Vector3D n =
      (plane ? *plane : Plane::FromOriginAndAxes(q[0], q[1] - q[0], q[2] - q[0])).normal();
  const LiftedCentre c = lifted_centre(q, n, {q[0], q[0] - ref}, ref);
  if (compare_to_zero(c.projected_area, DOUBLE_EPSILON) == 0) throw zero_projected_area(c.dropped);
  return c.centre;
}

wide_range::CentroidAbout<Point3D, Vector3D> wide_range::ring_centroid_about(
    const std::vector<Point3D>& points, const Vector3D& normal,
    const std::optional<PointOfPlane>& through, const Point3D& ref) {
  return ring_centroid_about_as_reduced(remove_collinear(points), normal, through, ref);
}

wide_range::CentroidAbout<Point3D, Vector3D> wide_range::ring_centroid_about_as_reduced(
    const std::vector<Point3D>& q, const Vector3D& normal,
    const std::optional<PointOfPlane>& through, const Point3D& ref) {
  if (q.size() <= 3) {
    const Point3D c = average(q);
    return {c, c - ref};
  }
  const LiftedCentre c =
      lifted_centre(q, normal, through.value_or(PointOfPlane{q[0], q[0] - ref}), ref);
  if (c.projected_area.value == 0.0) throw zero_projected_area(c.dropped);
  return c.centre;
}

Point3D centroid(const std::vector<Point3D>& points, std::optional<Plane> plane) {
  // An empty list fails before its first point is looked for.
  return wide_range::centroid_about(points, plane,
                                    points.empty() ? Point3D::Zero() : points.front())
      .point;
}

// ---- end of world planes and 3D point-list measures --------------------------

}  // namespace kelvra
