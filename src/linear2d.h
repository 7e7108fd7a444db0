// Internal to the units line2d, ray2d, line_segment2d and triangle2d: the
// crossing of two 2D lines, rays or segments, and how a ray or segment
// narrows it to its own extent.
#pragma once

#include <optional>

#include "kelvra/line2d.h"
#include "kelvra/ray2d.h"
#include "linear_twins.h"

namespace kelvra {

// A line as the crossing sees it: through `first` and `last`, its parameter
// counting in units of last - first, or, for a ray, in units of its unit
// `direction`, which last = origin + direction carries only to the spacing of
// doubles at the origin.
struct Course2D {
  Point2D first;
  Point2D last;
  std::optional<Vector2D> direction;
};

inline Course2D course_of(const Line2D& line) { return {line.First(), line.Last(), std::nullopt}; }

// Builds the ray's line, so a direction within the tolerance of zero throws.
inline Course2D course_of(const Ray2D& ray) {
  const Line2D line = ray.ToLine();
  return {line.First(), line.Last(), ray.Direction()};
}

// The course through first and last alone, as Line2D::Intersection sees it.
inline Course2D line_course(const Course2D& c) { return {c.first, c.last, std::nullopt}; }

// Whether last - first is the course's direction itself, bit for bit.
inline bool carries_direction(const Course2D& c) {
  return !c.direction || linear_twins::identical(c.last - c.first, *c.direction);
}

// Line2D::Intersection of the two courses: sc along `one`, tc along `two`,
// each in units of its difference vector (or direction); NaN when empty.
PointIntersection2D crossing(const Course2D& one, const Course2D& two, double& sc, double& tc);

// The crossing of `one` with `two`, kept only when accept(sc, tc) holds.
template <class Accept>
PointIntersection2D filtered_crossing(const Course2D& one, const Course2D& two, Accept&& accept) {
  double sc = 0.0;
  double tc = 0.0;
  PointIntersection2D point = crossing(one, two, sc, tc);
  if (point && accept(sc, tc)) return point;
  return std::nullopt;
}

// The crossing of a segment's course with `course`, kept where it lies on
// the segment; the point is computed on the segment.
PointIntersection2D segment_crossing(const Course2D& segment, const Course2D& course);

// The same, with `share` set to sc, the crossing's place along the segment,
// wherever the lines cross.
PointIntersection2D segment_crossing(const Course2D& segment, const Course2D& course,
                                     double& share);

// The same for two lines.
template <class Accept>
PointIntersection2D filtered_intersection(const Line2D& line, const Line2D& other,
                                          Accept&& accept) {
  return filtered_crossing(course_of(line), course_of(other), accept);
}

// The filtered crossing where either course may be a ray's: computed along
// the unit directions, unless the lines through the end points give the
// same result (see linear_twins::along_direction).
template <class Accept>
PointIntersection2D ray_crossing(const Course2D& one, const Course2D& two, Accept&& accept) {
  return linear_twins::along_direction(
      carries_direction(one) && carries_direction(two),
      [&] { return filtered_crossing(line_course(one), line_course(two), accept); },
      [&] { return filtered_crossing(one, two, accept); }, linear_twins::result_moved);
}

}  // namespace kelvra
