// Internal to the units line3d, ray3d and line_segment3d: the one scheme by
// which a 3D line, ray or segment meets or connects to another.
#pragma once

#include <optional>
#include <vector>

#include "kelvra/calc_utils3d.h"
#include "kelvra/constants.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/utils.h"

namespace kelvra::linear3d {

// The parameters along the supporting line that belong to the object.
enum class Extent { kLine, kRay, kSegment };

// An object as the closest-point functions see it: parameter 0 at p0 and 1 at
// p1. A ray's p1 is origin + unit direction, so its parameter is a distance.
struct Span {
  Point3D p0;
  Point3D p1;
  Extent extent;

  Point3D At(double t) const { return p0 + (p1 - p0) * t; }
};

inline Span span_of(const Line3D& line) { return {line.First(), line.Last(), Extent::kLine}; }
inline Span span_of(const Ray3D& ray) {
  return {ray.Origin(), ray.Origin() + ray.Direction(), Extent::kRay};
}
inline Span span_of(const LineSegment3D& s) { return {s.First(), s.Last(), Extent::kSegment}; }

inline bool admits(Extent extent, double t, double eps) {
  switch (extent) {
    case Extent::kRay:
      return is_greater_or_equal(t, 0.0, eps);
    case Extent::kSegment:
      return is_in_range(t, 0.0, 1.0, eps);
    case Extent::kLine:
      break;
  }
  return true;
}

inline double clamp(Extent extent, double t, double eps) {
  if (extent == Extent::kLine) return t;
  if (compare(t, 0.0, eps) == -1) return 0.0;
  if (extent == Extent::kSegment && compare(t, 1.0, eps) == 1) return 1.0;
  return t;
}

// The 3D touch test: the rounded point distance is 0 within the tolerance.
inline bool touch(const Point3D& p, const Point3D& q) {
  return compare(p.DistanceTo(q), 0.0, DOUBLE_EPSILON) == 0;
}

// Where the supporting lines meet, if that point lies within both objects;
// the point is on a's line.
inline PointIntersection3D meet(const Span& a, const Span& b) {
  double sc = 0.0;
  double tc = 0.0;
  const auto p = intersection_line_to_line(a.p0, a.p1, b.p0, b.p1, sc, tc);
  if (!p) return std::nullopt;
  const double eps = DOUBLE_EPSILON;
  if (!admits(a.extent, sc, eps) || !admits(b.extent, tc, eps)) return std::nullopt;
  return *p;
}

// The connecting segment from a to b: closest approach of the supporting
// lines, each parameter clamped on its own (the clamped point is not projected
// again), then the touch test. `ends_touch` holds the containment tests of the
// pairs that have them: asked only when the unclamped closest points touch,
// it makes objects on one line that overlap or meet at an end give empty.
template <class EndsTouch>
std::optional<LineSegment3D> connect(const Span& a, const Span& b, EndsTouch&& ends_touch) {
  double sc = 0.0;
  double tc = 0.0;
  distance_line_to_line(a.p0, a.p1, b.p0, b.p1, sc, tc);
  if (touch(a.At(sc), b.At(tc)) && ends_touch()) return std::nullopt;
  const double eps = DOUBLE_EPSILON;
  const Point3D p = a.At(clamp(a.extent, sc, eps));
  const Point3D q = b.At(clamp(b.extent, tc, eps));
  if (touch(p, q)) return std::nullopt;
  return LineSegment3D::Make(p, q);
}

inline std::optional<LineSegment3D> connect(const Span& a, const Span& b) {
  return connect(a, b, [] { return false; });
}

inline std::optional<LineSegment3D> flipped(const std::optional<LineSegment3D>& s) {
  if (!s) return std::nullopt;
  return s->Flip();
}

inline double length_of(const std::optional<LineSegment3D>& s) { return s ? s->Length() : 0.0; }

inline Point3D point_of(const std::vector<double>& c) { return {c[0], c[1], c[2]}; }
inline Vector3D vector_of(const std::vector<double>& c) { return {c[0], c[1], c[2]}; }

}  // namespace kelvra::linear3d
