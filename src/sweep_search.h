// Internal: the sweep behind has_intersections_impl and
// find_intersections_impl, over a plain list of segments (views are copied into
// one first).
//
// The sweep line is kept in the exact order of the segments' heights at the
// sweep x (equal heights by slope, then by index), which is a total order at
// every x, and every pair that the sweep brings together is re-ordered at most
// once, when its lines meet. The tolerance enters in two places only: each
// segment is swept as if extended by the tolerance's fraction of its length at
// both ends (the pair test accepts crossings that far beyond an end), and a
// segment that enters is tested against every segment whose height lies within
// a band of the tolerance around its own, so that heights tied within rounding
// cannot keep a crossing pair apart.
#pragma once

#include <vector>

#include "kelvra/calc_utils2d.h"
#include "kelvra/line_segment2d.h"

namespace kelvra::sweep {

// Whether two segments that share no end point (within the tolerance) meet
// by `intersect`. Every pair that crosses within both segments is met.
bool any_meeting(const std::vector<LineSegment2D>& segments, double eps);

// The crossings in a single point (LineSegment2D::Intersection) of the pairs
// that share no end point, merged by place within the tolerance, in x-then-y
// order. A segment whose end points lie within the tolerance makes the first
// test with a segment next to it throw Line2D::Make's error.
std::vector<IntersectionEvent2D> all_crossings(const std::vector<LineSegment2D>& segments,
                                               double eps);

}  // namespace kelvra::sweep
