#include "kelvra/calc_utils3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "hull_twins.h"
#include "kelvra/constants.h"
#include "kelvra/plane.h"
#include "kelvra/utils.h"
#include "line_approach.h"
#include "log_sites.h"
#include "plane_fit.h"
#include "wide_range.h"
#include "world_plane_coords.h"

namespace kelvra {

// ---- Closest points between two lines ----------------------------------------

namespace {

// The dot products of the closest-approach formulas. D = a*c - b*b is of the
// fourth power of length, so short defining differences count as parallel
// even at large angles: the tolerance is absolute.
//
// The products are computed on u, v and w = p0 - q0 as given; only where one
// of them or a numerator of the parameters is not finite (coordinates near
// 1e77 and beyond), again on u, v and w scaled by powers of two of their own,
// which brings each to a length near 1. The parameters are ratios in which
// the scales cancel up to a power of two, and the tolerance of D is scaled
// as D is, so the answers are those of an unbounded exponent range.
struct Approach {
  double a, b, c, d, e, D;
  double s_num, t_num;         // the numerators of sc and tc
  int ku = 0, kv = 0, kw = 0;  // u, v and w scaled by 2^-ku, 2^-kv, 2^-kw

  Approach(const Point3D& p0, const Vector3D& u, const Point3D& q0, const Vector3D& v) {
    const Vector3D w = p0 - q0;
    Multiply(u, v, w);
    if (Finite() || !wide_range::finite(u) || !wide_range::finite(v) || !wide_range::finite(w))
      return;
    ku = wide_range::exponent_of_largest(std::array{u});
    kv = wide_range::exponent_of_largest(std::array{v});
    kw = wide_range::exponent_of_largest(std::array{w});
    Multiply(u * std::ldexp(1.0, -ku), v * std::ldexp(1.0, -kv), w * std::ldexp(1.0, -kw));
  }

  void Multiply(const Vector3D& u, const Vector3D& v, const Vector3D& w) {
    a = u.Dot(u);
    b = u.Dot(v);
    c = v.Dot(v);
    d = u.Dot(w);
    e = v.Dot(w);
    D = a * c - b * b;
    s_num = b * e - c * d;
    t_num = a * e - b * d;
  }

  // A term that is not finite leaves the numerators or D so.
  bool Finite() const { return std::isfinite(D) && std::isfinite(s_num) && std::isfinite(t_num); }

  // compare(D, 0, eps) at the scale of the inputs.
  bool Parallel(double eps) const {
    return wide_range::compare_to_zero({D, 2 * (ku + kv)}, eps) == 0;
  }

  double Sc() const { return Back(s_num / D, kw - ku); }
  double Tc() const { return Back(t_num / D, kw - kv); }

  // Parallel lines: the parameter on the second line of the point nearest
  // to p0, from the larger of b and c (as the inputs give them).
  double ParallelTc() const { return Back(Back(b, ku - kv) > c ? d / b : e / c, kw - kv); }

  static double Back(double value, int exponent) {
    return exponent == 0 ? value : std::ldexp(value, exponent);
  }
};

}  // namespace

void line_approach::distance(const Point3D& p0, const Vector3D& u, const Point3D& q0,
                             const Vector3D& v, double& sc, double& tc) {
  const double eps = DOUBLE_EPSILON;
  if (compare(u.Length(), 0.0, eps) == 0) {
    throw std::runtime_error("invalid input: L1_P0, L1_P1 makes a zero length line");
  }
  if (compare(v.Length(), 0.0, eps) == 0) {
    throw std::runtime_error("invalid input: L2_P0, L2_P1 makes a zero length line");
  }
  const Approach q(p0, u, q0, v);
  if (!q.Parallel(eps)) {
    sc = q.Sc();
    tc = q.Tc();
  } else {
    // Parallel: pair p0 with a point of the second line.
    sc = 0.0;
    tc = q.ParallelTc();
  }
}

std::optional<Point3D> line_approach::intersection(const Point3D& p0, const Vector3D& u,
                                                   const Point3D& q0, const Vector3D& v, double& sc,
                                                   double& tc) {
  const Approach q(p0, u, q0, v);
  try {
    const double eps = DOUBLE_EPSILON;
    if (q.Parallel(eps)) return std::nullopt;
    sc = q.Sc();
    tc = q.Tc();
    const Point3D p = p0 + u * sc;
    // Rounded distance: the lines meet when the gap is below 1.5 * 10^-precision.
    if (compare(p.DistanceTo(q0 + v * tc), 0.0, eps) == 0) return p;
    return std::nullopt;
  } catch (...) {
    KELVRA_LOG(WARNING) << "unexpected error while computing line intersection";
    sc = tc = std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
  }
}

void distance_line_to_line(const Point3D& L1_P0, const Point3D& L1_P1, const Point3D& L2_P0,
                           const Point3D& L2_P1, double& sc, double& tc) {
  line_approach::distance(L1_P0, L1_P1 - L1_P0, L2_P0, L2_P1 - L2_P0, sc, tc);
}

std::optional<Point3D> intersection_line_to_line(const Point3D& L1_P0, const Point3D& L1_P1,
                                                 const Point3D& L2_P0, const Point3D& L2_P1,
                                                 double& sc, double& tc) {
  return line_approach::intersection(L1_P0, L1_P1 - L1_P0, L2_P0, L2_P1 - L2_P0, sc, tc);
}

// ---- end of closest points between two lines ---------------------------------

// ---- 3D convex hull ------------------------------------------------------------

namespace {

// How the points left by remove_collinear lie, from the cross products of
// their triples on the points multiplied by 2^-k, with the tolerance scaled
// as the products are: the normals by 2^-2k, their cross products by 2^-4k.
// kOverflow where a product is not finite.
enum class Lie { kCoplanar, kNotCoplanar, kNoNormal, kOverflow };

Lie how_they_lie(const std::vector<Point3D>& q, int k) {
  const double eps = DOUBLE_EPSILON;
  const double f = std::ldexp(1.0, -k);  // 1 leaves the points as they are
  const Vector3D zero(0.0, 0.0, 0.0);
  const Point3D q0 = q[0] * f;
  const Vector3D n = (q[1] * f - q0).Cross(q[2] * f - q0);
  if (!wide_range::finite(n)) return Lie::kOverflow;
  const std::size_t c = q.size();
  for (std::size_t i = 3; c > 3 && i <= c; ++i) {
    const Point3D a = q[i - 2] * f;
    const Vector3D cross = n.Cross((q[i - 1] * f - a).Cross(q[i % c] * f - a));
    if (!wide_range::finite(cross)) return Lie::kOverflow;
    // Vector3D::IsParallel at this scale.
    if (!cross.AlmostEquals(zero, std::ldexp(eps, -4 * k))) return Lie::kNotCoplanar;
  }
  if (n.AlmostEquals(zero, std::ldexp(eps, -2 * k))) return Lie::kNoNormal;
  return Lie::kCoplanar;
}

// Whether every point lies within the tolerance, as a distance, of the line
// from the first through the one farthest from it; true where a difference
// is not finite, as nothing then tells the points from a line.
bool lie_along_one_line(const std::vector<Point3D>& points) {
  const double eps = DOUBLE_EPSILON;
  const Point3D& a = points.front();
  Vector3D along(0.0, 0.0, 0.0);
  double farthest = 0.0;
  for (const Point3D& p : points) {
    const Vector3D w = p - a;
    const double d = w.Dot(w);
    if (!std::isfinite(d)) return true;
    if (d > farthest) {
      farthest = d;
      along = w;
    }
  }
  return std::all_of(points.begin(), points.end(), [&](const Point3D& p) {
    const Vector3D across = along.Cross(p - a);
    return across.Dot(across) <= eps * eps * farthest;
  });
}

// The unit normal of the plane of the first three points left by
// remove_collinear, after checking that the local normal of every further
// consecutive triple (the last one wrapping round to the first point) is
// parallel to their normal. The tolerance is on the components of a cross
// product of two unnormalised normals, so it grows with the fourth power of
// the coordinates' scale. Where those products overflow (tilted planes from
// coordinates near 1e77, any plane from 1.3e154), the test runs again on the
// points scaled by the power of two that brings the largest coordinate near
// 1. The axis is to be taken from the unit normal, as closest_world_plane_to
// takes it: from the unnormalised one, components that tie within the
// tolerance on the unit normal may not tie, and the hull would run clockwise
// in the world plane that the orientation tests see.
//
// Where the first three span a cross product within the tolerance, which
// points a few tolerances apart do on any plane (a dense ring of a small
// buffer at 6 decimals), or remove_collinear, whose test is that cross
// product, leaves fewer than three of points that lie farther than the
// tolerance from one line, the normal is that of the least-squares plane of
// all points instead, and they must lie within are_coplanar's bound of it;
// the normal cannot be had only where no plane fits them.
Vector3D normal_of_coplanar(const std::vector<Point3D>& points) {
  const std::vector<Point3D> q = remove_collinear(points);
  if (q.size() >= 3) {
    Lie lie = how_they_lie(q, 0);
    if (lie == Lie::kOverflow) lie = how_they_lie(q, wide_range::exponent_of_largest(q));
    // Scaled, no product comes near the range of double.
    if (lie == Lie::kNotCoplanar || lie == Lie::kOverflow) {
      throw std::invalid_argument("points are not co-planar");
    }
    if (lie == Lie::kCoplanar) return Plane(q[0], q[1] - q[0], q[2] - q[0]).normal();
  } else if (lie_along_one_line(points)) {
    throw std::invalid_argument("less than 3 non collinear points");
  }
  const std::optional<plane_fit::FittedPlane> fitted = plane_fit::fit(points);
  if (!fitted) throw std::logic_error("failed to calculate points normal");
  const auto in_plane = [&](const Point3D& p) { return plane_fit::holds(*fitted, p); };
  if (!std::all_of(points.begin(), points.end(), in_plane)) {
    throw std::invalid_argument("points are not co-planar");
  }
  return fitted->normal;
}

// The world plane's metric against the plane of the normal n (see
// HullMetric): in that plane a step (du, dv) of the kept coordinates has
// dw = -(nu du + nv dv) / nw along the dropped axis. A normal without a
// finite ratio to its dropped component (the zero normal) leaves the world
// plane's own.
HullMetric metric_of(const Vector3D& n, Axis dropped) {
  const auto [nu, nv] = world_plane_coords(Point3D(n.x(), n.y(), n.z()), dropped);
  const double nw = dropped == Axis::X ? n.x() : dropped == Axis::Y ? n.y() : n.z();
  const double a = nu / nw, b = nv / nw;
  const double scale = std::sqrt(1.0 + a * a + b * b);
  if (!std::isfinite(scale)) return {};
  return {a, b, scale};
}

// The 3D hull's view of points: their coordinates in the world plane that
// the flattening axis of `seen` leaves, and that plane's metric against the
// plane of `plane_normal`.
std::pair<std::vector<HullVertex2D>, HullMetric> hull_view(const std::vector<Point3D>& points,
                                                           const Vector3D& seen,
                                                           const Vector3D& plane_normal) {
  const Axis dropped = flattening_axis(seen);
  std::vector<HullVertex2D> vertices;
  vertices.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const auto [u, v] = world_plane_coords(points[i], dropped);
    vertices.push_back({u, v, i});
  }
  return {std::move(vertices), metric_of(plane_normal, dropped)};
}

}  // namespace

std::pair<double, double> world_plane_coords(const Point3D& p, Axis dropped) {
  switch (dropped) {
    case Axis::X:
      return {p.y(), p.z()};
    case Axis::Y:
      return {p.z(), p.x()};
    case Axis::Z:
      return {p.x(), p.y()};
  }
  throw std::logic_error("unexpected dominant axis");
}

bool hull_holds_all(const std::vector<Point3D>& points, const std::vector<Point3D>& hull,
                    const Vector3D& seen, const Vector3D& plane_normal) {
  const auto [vertices, metric] = hull_view(points, seen, plane_normal);
  return hull_holds_all(vertices, hull_view(hull, seen, plane_normal).first, metric);
}

namespace {

// convex_hull_indices' checks of the points and of a given normal.
void check_hull_input(const std::vector<Point3D>& points, const std::optional<Vector3D>& normal) {
  const std::size_t m = points.size();
  if (m < 3) throw std::invalid_argument("less than 3 points");
  // Before the normal is derived: NaN would otherwise surface as a misleading
  // "points are not co-planar", or pass with a given normal.
  for (std::size_t i = 0; i < m; ++i) {
    if (!wide_range::finite(points[i])) throw_non_finite_point(i);
  }
  if (normal && !wide_range::finite(*normal)) {
    throw std::invalid_argument("non-finite normal");
  }
}

}  // namespace

std::vector<std::size_t> convex_hull_indices_seen(const std::vector<Point3D>& points,
                                                  const Vector3D& seen,
                                                  const Vector3D& plane_normal) {
  check_hull_input(points, seen);
  const auto [vertices, metric] = hull_view(points, seen, plane_normal);
  return convex_hull_of_vertices(vertices, metric);
}

std::vector<std::size_t> convex_hull_indices(const std::vector<Point3D>& points,
                                             std::optional<Vector3D> normal) {
  check_hull_input(points, normal);
  const Vector3D n = normal ? *normal : normal_of_coplanar(points);
  const auto [vertices, metric] = hull_view(points, n, n);
  return convex_hull_of_vertices(vertices, metric);
}

// ---- end of 3D convex hull -----------------------------------------------------

}  // namespace kelvra
