#include "kelvra/polygon2d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "edge_index.h"
#include "factory_errors.h"
#include "hull_twins.h"
#include "kelvra/bbox2d.h"
#include "kelvra/constants.h"
#include "kelvra/utils.h"
#include "line_tolerance.h"
#include "log_sites.h"
#include "point_sets.h"
#include "shape_twins.h"
#include "shape_wkt.h"
#include "wide_range.h"
#include "wkt_io.h"

namespace kelvra {

namespace {

constexpr char kNotCcw[] = "cannot create polygon with points in anti clock-wise order";

struct Winding {
  int tolerant = 0;
  int exact = 0;
};

// Edge v -> u's part of the two winding numbers of a ring about p (see
// walk_ring), `side` being the side of p by line_tolerance's rule and
// `strict` the sign of the cross product itself.
void count_edge(const Point2D& v, const Point2D& u, const Point2D& p, std::int8_t side,
                std::int8_t strict, double eps, Winding& w) {
  if (compare(v.y(), p.y(), eps) != 1) {
    if (compare(u.y(), p.y(), eps) == 1 && side == 1) ++w.tolerant;
  } else if (compare(u.y(), p.y(), eps) != 1 && side == -1) {
    --w.tolerant;
  }
  if (v.y() <= p.y()) {
    if (u.y() > p.y() && strict == 1) ++w.exact;
  } else if (u.y() <= p.y() && strict == -1) {
    --w.exact;
  }
}

std::int8_t sign_of(double x) { return static_cast<std::int8_t>((x > 0.0) - (x < 0.0)); }

// One pass over the edges of a ring (vertex i to vertex (i + 1) mod n):
// whether an edge holds p, as LineSegment2D::Make(v, u).Contains(p) answers it,
// errors included, and with kCount each edge's part of the winding numbers of
// the ring about p. edge_holds is one edge v -> u, given p - v and p - u:
// true where it holds p, else its parts of the counts added.
//
// The winding number is counted twice: once with the heights compared within
// the tolerance and the side tested within it, and once with both compared
// exactly (the side by the sign of the cross product). The tolerant count
// takes a vertex within eps of p's height as level with it, which in effect
// moves p onto that height: p strictly inside just below a top edge (within
// eps of it, but with a cross product beyond eps, so not on the boundary)
// then crosses no side edge and counts 0. The exact count is the true winding
// number up to the rounding of the cross products. A point on an edge's line
// by line_tolerance's rule (the cross product and the distance within eps)
// crosses it on neither side in the tolerant count; the edge holds it unless
// it lies beyond an end, and there the exact count places it. The tolerant
// count decides only near the boundary (see Polygon2D::Contains).
//
// The segment's line test and the winding's side test compare the same cross
// product (twice the area of v, u, p). Most edges have ends apart beyond eps,
// a cross product beyond eps and both ends above or both below p's height
// beyond eps: such an edge neither holds p nor changes a count, and the walk
// passes it after a few branch-free tests. The boundary test ends the walk at
// the first edge that holds p and the counts have no effect, so one pass
// answers as testing every ring's boundary first and counting afterwards.
//
// kCheckEnds: whether an edge's ends may lie within eps (not known to be apart).
// kCheckOverflow: whether a cross product may overflow (some coordinate
// reaches kWide); inf - inf would miss p on the edge's line and count a NaN
// side as left.
//
// An edge also holds a point equal to one of its ends within eps
// (Point2D::AlmostEquals), even off its line. Such a point lies within eps of
// that end's height, where the count finds the edge spanning it. Without the
// count, where the edges' ends are apart, `end_cross` bounds the cross
// product of every edge with a point equal to one of its ends (eps times the
// longest edge's |dx| + |dy|, doubled, and at least eps), so that the edges'
// one test serves both; where they may lie within eps, each end's height is
// tested, the first edge that holds p answering before a later one throws.
template <bool kCount, bool kCheckEnds, bool kCheckOverflow>
[[gnu::always_inline]] inline bool edge_holds(const Point2D& v, const Point2D& u, const Point2D& p,
                                              double vqx, double vqy, double uqx, double uqy,
                                              double eps, double end_cross, Winding& counts) {
  const double ex = u.x() - v.x();
  const double ey = u.y() - v.y();
  // (u - v) x (p - v), as is_left, is_right and the line test form it.
  const double cross = ex * vqy - ey * vqx;
  // LineSegment2D::Make's check (Point2D::AlmostEquals of the two ends).
  bool too_close = false;
  if constexpr (kCheckEnds) too_close = (eps >= std::fabs(ex)) & (eps >= std::fabs(ey));
  // On the line, or (without the count) perhaps at an end.
  bool on_line = eps >= std::fabs(cross);
  if constexpr (!kCount && !kCheckEnds) on_line = end_cross >= std::fabs(cross);
  // Whether the edge reaches p's height: not both ends above p beyond eps
  // (v.y - p.y > eps, which is exactly p.y - v.y < -eps) nor both below.
  bool spans = false;
  if constexpr (kCount) spans = !(((vqy < -eps) & (uqy < -eps)) | ((vqy > eps) & (uqy > eps)));
  bool level = false;
  if constexpr (!kCount && kCheckEnds) level = (std::fabs(vqy) <= eps) | (std::fabs(uqy) <= eps);
  bool overflow = false;
  if constexpr (kCheckOverflow) {
    overflow = !(std::fabs(cross) <= std::numeric_limits<double>::max());
  }
  if (too_close | on_line | spans | level | overflow) [[unlikely]] {
    if (too_close) throw too_close_error(v.ToWkt(), u.ToWkt());
    // On the line by line_tolerance's rule; where the cross product
    // overflows, the side of the scaled product alone.
    const std::int8_t side = overflow ? wide_range::side_of_turn(v, u, p, eps)
                                      : line_tolerance::side(cross, ex * ex + ey * ey, eps);
    const auto near = [eps](double dx, double dy) {
      return std::fabs(dx) <= eps && std::fabs(dy) <= eps;
    };
    const bool at_end = near(vqx, vqy) || near(uqx, uqy);
    if ((side == 0 || at_end) && LineSegment2D(v, u).Contains(p)) return true;
    if (spans) {
      std::int8_t strict = side;
      if (side == 0) {
        strict = overflow ? sign_of(wide_range::cross_of_turn(v, u, p).value) : sign_of(cross);
      }
      count_edge(v, u, p, side, strict, eps, counts);
    }
  }
  return false;
}

template <bool kCount, bool kCheckEnds, bool kCheckOverflow>
bool walk_ring(const std::vector<Point2D>& ring, const Point2D& p, double eps, double end_cross,
               Winding& w) {
  const std::size_t n = ring.size();
  if (n == 0) return false;
  const Point2D* const vertices = ring.data();
  const double px = p.x();
  const double py = p.y();
  Winding counts = w;
  // The edge's first vertex v and p - v, carried over from the edge before.
  const Point2D* v = vertices;
  double vqx = px - v->x();
  double vqy = py - v->y();
  const auto edge_to = [&](const Point2D& u) {
    const double uqx = px - u.x();
    const double uqy = py - u.y();
    if (edge_holds<kCount, kCheckEnds, kCheckOverflow>(*v, u, p, vqx, vqy, uqx, uqy, eps, end_cross,
                                                       counts)) {
      return true;
    }
    v = &u;
    vqx = uqx;
    vqy = uqy;
    return false;
  };
  for (std::size_t i = 1; i < n; ++i) {
    if (edge_to(vertices[i])) return true;
  }
  if (edge_to(vertices[0])) return true;
  w = counts;
  return false;
}

// The walk over the edges whose band in the index holds p's height, with
// the walk's own edge code: every other edge neither holds p nor changes a
// count (EdgeIndex), so the answer and the counts are the walk's. The
// index's rings have their ends apart and coordinates below kWide, and p
// too, where the walk takes the same path.
template <bool kCount>
bool near_edges_hold(const EdgeIndex& index, const Point2D& p, double eps, double end_cross,
                     Winding& w) {
  const Point2D* const points = index.Points();
  const double px = p.x();
  const double py = p.y();
  Winding counts = w;
  for (const std::uint32_t e : index.Near(py)) {
    const Point2D& v = points[e];
    const Point2D& u = points[e + 1];
    if (edge_holds<kCount, false, false>(v, u, p, px - v.x(), py - v.y(), px - u.x(), py - u.y(),
                                         eps, end_cross, counts)) {
      return true;
    }
  }
  w = counts;
  return false;
}

wide_range::Wide wide_area(const std::vector<Point2D>& ring) {
  return wide_range::signed_area_wide(ring);
}

// Below this magnitude of every coordinate the cross products of the edges
// with a point stay below 2^1004.
constexpr double kWide = 0x1p500;

bool reaches_wide(const Point2D& p) {
  return !(std::fabs(p.x()) < kWide && std::fabs(p.y()) < kWide);
}

bool reaches_wide(const std::vector<Point2D>& outer,
                  const std::vector<std::vector<Point2D>>& holes) {
  const auto wide = [](const std::vector<Point2D>& ring) {
    return std::any_of(ring.begin(), ring.end(), [](const Point2D& p) { return reaches_wide(p); });
  };
  return wide(outer) || std::any_of(holes.begin(), holes.end(), wide);
}

// One pass over the edges of the closed rings, for the point tests: whether
// every edge has its ends apart beyond eps (what LineSegment2D::Make
// requires), the vertices' box and how far beyond it an edge may hold a
// point (LineSegment2D::Contains).
//
// An edge of length L holds the points within eps of its line as a distance
// (line_tolerance's rule) whose fraction along it lies within eps of [0, 1],
// up to eps * L beyond its ends, and the points within eps of its ends on
// each axis: all lie within eps * L + eps of the edge on each axis, and
// a = |dx| + |dy| >= L bounds L.
struct EdgeSurvey {
  bool apart = true;
  std::size_t edges = 0;
  double longest = 0.0;
  // The box of the holes' vertices whose coordinates are numbers (an edge
  // with a NaN end holds only points equal to its other end); an infinite
  // coordinate makes the margin infinite.
  shape_twins::Bounds<Point2D> holes = shape_twins::Bounds<Point2D>::Empty();

  // The margin, doubled and with a share of the longest edge against
  // rounding; it also bounds a held point's distance from its edge.
  double Margin(double eps) const { return 2.0 * (eps * longest + eps) + 0x1p-40 * longest; }

  // A bound on the cross product of an edge with a point equal to one of
  // its ends (|dx * qy - dy * qx| <= eps * (|dx| + |dy|)), doubled against
  // rounding, and at least eps; +infinity where an edge overflows.
  double EndCross(double eps) const { return 2.0 * eps * std::max(1.0, longest); }

  // The box within which every point that an edge holds lies: `box` (the
  // polygon's, whose bounds lie within eps inside the outer ring's extremes)
  // widened by the margin and eps, joined with the holes' box widened by
  // the margin.
  BBox2D Reach(const BBox2D& box, double margin, double eps) const {
    using Bounds = shape_twins::Bounds<Point2D>;
    const Bounds outer{{box.min().x(), box.min().y()}, {box.max().x(), box.max().y()}};
    const Bounds b =
        shape_twins::widened_by(shape_twins::widened_by(outer, outer, margin + eps), holes, margin);
    return {shape_twins::point_from<Point2D>(b.min), shape_twins::point_from<Point2D>(b.max)};
  }
};

EdgeSurvey survey_edges(const std::vector<Point2D>& outer,
                        const std::vector<std::vector<Point2D>>& holes, double eps) {
  EdgeSurvey s;
  bool close = false;
  const auto take = [&](const std::vector<Point2D>& ring) {
    const std::size_t n = ring.size();
    s.edges += n;
    for (std::size_t i = 0; i < n; ++i) {
      const Point2D& v = ring[i];
      const Point2D& u = ring[i + 1 == n ? 0 : i + 1];
      const double dx = std::fabs(u.x() - v.x());
      const double dy = std::fabs(u.y() - v.y());
      // Point2D::AlmostEquals of the two ends.
      close |= (eps >= dx) & (eps >= dy);
      const double a = dx + dy;
      if (a > s.longest) s.longest = a;
    }
  };
  take(outer);
  for (const auto& hole : holes) {
    take(hole);
    for (const Point2D& v : hole) s.holes.Take(v);
  }
  s.apart = !close;
  return s;
}

// Walks the outer ring, then each hole, until one holds p.
template <bool kCount, bool kCheckEnds, bool kCheckOverflow>
bool walk_rings(const std::vector<Point2D>& outer, const std::vector<std::vector<Point2D>>& holes,
                const Point2D& p, double end_cross, Winding& w) {
  const double eps = DOUBLE_EPSILON;
  if (walk_ring<kCount, kCheckEnds, kCheckOverflow>(outer, p, eps, end_cross, w)) return true;
  for (const auto& hole : holes) {
    if (walk_ring<kCount, kCheckEnds, kCheckOverflow>(hole, p, eps, end_cross, w)) return true;
  }
  return false;
}

// Below this many edges the walk answers as fast as the index.
constexpr std::size_t kIndexFrom = 32;

// The index of the rings where Make measured them for one (ends apart,
// coordinates below kWide, kIndexFrom edges or more) and p's coordinates lie
// below kWide; null where the walk answers.
template <class Measured>
const EdgeIndex* index_for(const Measured* measured, const detail::EdgeIndexSlot& slot,
                           const std::vector<Point2D>& outer,
                           const std::vector<std::vector<Point2D>>& holes, const Point2D& p) {
  if (!measured || !measured->indexed || reaches_wide(p)) return nullptr;
  if (edge_index::walk_only.load(std::memory_order_relaxed)) return nullptr;
  return index_in(slot, outer, holes, DOUBLE_EPSILON);
}

// walk_rings with the checks that the rings and p need: the edges' ends are
// known apart where Make measured them so, which also gave `end_cross`; or
// the edges near p in the index.
template <bool kCount, class Measured>
bool walk_rings(const std::vector<Point2D>& outer, const std::vector<std::vector<Point2D>>& holes,
                const Point2D& p, const Measured* measured, const EdgeIndex* index, bool wide,
                Winding& w) {
  const bool ends_apart = measured && measured->edges_apart;
  const double end_cross = measured ? measured->end_cross : 0.0;
  if (index) return near_edges_hold<kCount>(*index, p, DOUBLE_EPSILON, end_cross, w);
  if (wide || reaches_wide(p)) {
    return ends_apart ? walk_rings<kCount, false, true>(outer, holes, p, end_cross, w)
                      : walk_rings<kCount, true, true>(outer, holes, p, end_cross, w);
  }
  return ends_apart ? walk_rings<kCount, false, false>(outer, holes, p, end_cross, w)
                    : walk_rings<kCount, true, false>(outer, holes, p, end_cross, w);
}

// Whether the distance from p to the segment a - b is within eps, at
// coordinates whose products stay finite.
bool within_of_segment(double ax, double ay, double bx, double by, double px, double py,
                       double eps) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double wx = px - ax;
  const double wy = py - ay;
  const double along = wx * dx + wy * dy;
  if (!(along > 0.0)) return std::hypot(wx, wy) <= eps;
  const double base_sq = dx * dx + dy * dy;
  if (!(along < base_sq)) return std::hypot(px - bx, py - by) <= eps;
  return std::fabs(dx * wy - dy * wx) <= eps * std::sqrt(base_sq);
}

// The same where a coordinate may reach kWide: all of them, and eps, scaled
// by one power of two (exact short of underflow far below eps), so that
// distances keep their ratios. Not within where a coordinate is not finite.
bool within_of_edge(const Point2D& a, const Point2D& b, const Point2D& p, double eps, bool wide) {
  if (!wide) return within_of_segment(a.x(), a.y(), b.x(), b.y(), p.x(), p.y(), eps);
  const std::array<Point2D, 3> points{a, b, p};
  if (!wide_range::all_finite(points)) return false;
  double largest = 0.0;
  for (const Point2D& q : points) largest = std::max({largest, std::fabs(q.x()), std::fabs(q.y())});
  const int k = wide_range::exponent_of(largest);
  const auto at = [k](double x) { return std::ldexp(x, -k); };
  return within_of_segment(at(a.x()), at(a.y()), at(b.x()), at(b.y()), at(p.x()), at(p.y()),
                           at(eps));
}

// Whether p lies within eps of an edge of the rings as a distance: of the
// edges near p in the index where there is one (no other edge comes within
// eps of p).
bool near_rings(const std::vector<Point2D>& outer, const std::vector<std::vector<Point2D>>& holes,
                const EdgeIndex* index, const Point2D& p, bool wide) {
  const double eps = DOUBLE_EPSILON;
  if (index) {
    const Point2D* const points = index->Points();
    const auto near = index->Near(p.y());
    return std::any_of(near.begin(), near.end(), [&](std::uint32_t e) {
      return within_of_edge(points[e], points[e + 1], p, eps, false);
    });
  }
  const auto near = [&](const std::vector<Point2D>& ring) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (within_of_edge(ring[i], ring[i + 1 == n ? 0 : i + 1], p, eps, wide)) return true;
    }
    return false;
  };
  return near(outer) || std::any_of(holes.begin(), holes.end(), near);
}

// The signed area of a ring as Make kept it: the cleaning left no collinear
// triple for the pass of remove_collinear inside signed_area to drop, and a
// polygon measures the vertices it keeps.
wide_range::Wide wide_kept_area(const std::vector<Point2D>& ring) {
  return wide_range::signed_area_wide_as_reduced(ring);
}

double kept_area(const std::vector<Point2D>& ring) { return wide_kept_area(ring).Unscaled(); }

}  // namespace

Polygon2D::Polygon2D(const std::vector<Point2D>& outer, double perimeter)
    : outer_(outer), perimeter_(perimeter), wide_(reaches_wide(outer_, holes_)) {}

Polygon2D::Polygon2D(const std::vector<Point2D>& outer, double perimeter,
                     const std::vector<std::vector<Point2D>>& holes)
    : outer_(outer), holes_(holes), perimeter_(perimeter), wide_(reaches_wide(outer_, holes_)) {}

Polygon2D::Polygon2D(std::vector<Point2D>&& outer, double perimeter,
                     std::vector<std::vector<Point2D>>&& holes, double area)
    : outer_(std::move(outer)),
      holes_(std::move(holes)),
      perimeter_(perimeter),
      wide_(reaches_wide(outer_, holes_)) {
  const double eps = DOUBLE_EPSILON;
  const EdgeSurvey edges = survey_edges(outer_, holes_, eps);
  const BBox2D box(*this);
  const double margin = edges.Margin(eps);
  const bool indexed = edges.apart && !wide_ && edges.edges >= kIndexFrom;
  measured_ = detail::MeasuredAt<Measured>(Measured{
      area, box, edges.Reach(box, margin, eps), margin, edges.EndCross(eps), edges.apart, indexed});
}

// are_ccw and are_cw are this comparison of the ring's signed area; Make keeps
// the areas it compares.
Polygon2D Polygon2D::Make(const std::vector<Point2D>& points) {
  std::vector<Point2D> ring = point_sets::clean_ring(points);
  if (ring.size() < 3) {
    throw shape_twins::too_few_points(
        "cannot create polygon with less than 3 unique points; points  are too close with ");
  }
  const double area = kept_area(ring);
  if (compare(area, 0.0, DOUBLE_EPSILON) != 1) throw std::runtime_error(kNotCcw);
  const double perimeter = shape_twins::ring_perimeter(ring);
  return {std::move(ring), perimeter, {}, area};
}

Polygon2D Polygon2D::Make(const std::vector<Point2D>& outer,
                          const std::vector<std::vector<Point2D>>& holes) {
  std::vector<Point2D> ring = point_sets::clean_ring(outer);
  if (ring.size() < 3) {
    throw shape_twins::too_few_points(
        "cannot create polygon with less than 3 unique points; points are too close with ");
  }
  // Summed as Area sums: the outer ring, then each hole in order.
  double area = kept_area(ring);
  if (compare(area, 0.0, DOUBLE_EPSILON) != 1) throw std::runtime_error(kNotCcw);
  std::vector<std::vector<Point2D>> cleaned;
  cleaned.reserve(holes.size());
  for (const auto& hole : holes) {
    std::vector<Point2D> h = point_sets::clean_ring(hole);
    if (h.size() < 3) {
      throw shape_twins::too_few_points(
          "cannot create hole with less than 3 unique points; points are too close with ");
    }
    const double hole_area = kept_area(h);
    if (compare(hole_area, 0.0, DOUBLE_EPSILON) != -1) {
      throw std::runtime_error("cannot create polygon holes in anti-clock-wise order");
    }
    area += hole_area;
    cleaned.push_back(std::move(h));
  }
  // Ring areas beyond the range of double (a polygon some 1e154 across).
  if (!std::isfinite(area)) area = shape_twins::rings_area(ring, cleaned, wide_kept_area);
  const double perimeter = shape_twins::ring_perimeter(ring);
  return {std::move(ring), perimeter, std::move(cleaned), area};
}

Polygon2D::~Polygon2D() = default;

const Point2D& Polygon2D::operator[](int i) const {
  shape_twins::require_index(i, outer_.size());
  return outer_[static_cast<std::size_t>(i)];
}

double Polygon2D::Area() const {
  if (const Measured* measured = measured_.Here()) return measured->area;
  return shape_twins::rings_area(outer_, holes_, wide_area);
}

// At Make's precision the rings are as Make kept them, and measured so.
Point2D Polygon2D::Centroid() const {
  if (measured_.Here()) {
    return shape_twins::rings_centroid(outer_, holes_, wide_kept_area,
                                       [](const auto& r, const auto& ref) {
                                         return wide_range::centroid_about_as_reduced(r, ref);
                                       });
  }
  return shape_twins::rings_centroid(outer_, holes_, wide_area, [](const auto& r, const auto& ref) {
    return wide_range::centroid_about(r, ref);
  });
}

bool Polygon2D::IsSimple() const {
  if (has_intersections_impl(SegmentRange2D{&outer_, true})) return false;
  for (const auto& hole : holes_) {
    if (has_intersections_impl(SegmentRange2D{&hole, true})) return false;
  }
  return true;
}

bool Polygon2D::IsOnBoundary(const Point2D& p) const {
  const Measured* measured = measured_.Here();
  Winding unused;
  const EdgeIndex* index = index_for(measured, index_, outer_, holes_, p);
  return walk_rings<false>(outer_, holes_, p, measured, index, wide_, unused);
}

double Polygon2D::BoundaryMargin() const {
  if (const Measured* measured = measured_.Here()) return measured->margin;
  const double eps = DOUBLE_EPSILON;
  return survey_edges(outer_, holes_, eps).Margin(eps);
}

// A point that the tolerant count places outside is still inside when the
// exact count places it inside: points strictly inside are always contained.
// The tolerant count decides only for points within eps of an edge as a
// distance: it moves p up to eps onto a vertex's height and passes an edge
// whose line runs within eps of p, and beyond the edge's end such a line can
// run between p and that height, so that a shallow edge ending up to eps
// above p counts on the wrong side of p however far p lies from it. The
// exact count decides every point farther out.
//
// The box measures the tolerance as a distance, while an edge holds points
// farther out than that (its tolerance applies to a cross product and to a
// fraction of its length): outside the box a point is contained where the
// boundary holds it, and the box of the boundary's reach rejects far points
// at once.
bool Polygon2D::Contains(const Point2D& p) const {
  const Measured* measured = measured_.Here();
  const auto in_reach = [&](const BBox2D& box) {
    const double eps = DOUBLE_EPSILON;
    const EdgeSurvey edges = survey_edges(outer_, holes_, eps);
    return edges.Reach(box, edges.Margin(eps), eps).Contains(p);
  };
  if (const std::optional<bool> decided = shape_twins::decided_by_boxes(
          measured, [&] { return BBox2D(*this); }, in_reach, p, [&] { return IsOnBoundary(p); })) {
    return *decided;
  }
  Winding total;
  const EdgeIndex* index = index_for(measured, index_, outer_, holes_, p);
  if (walk_rings<true>(outer_, holes_, p, measured, index, wide_, total)) return true;
  if (total.exact != 0) return true;
  return total.tolerant != 0 && near_rings(outer_, holes_, index, p, wide_ || reaches_wide(p));
}

// Make of the hull can refuse a hull that the polygon's own Make accepted
// (its chain's tolerant turns can leave too few vertices, or too little
// area, of a ring near a line); that polygon still has a hull, of its own
// vertices and of positive area. Other polygons meet Make's errors.
Polygon2D Polygon2D::ConvexHull() {
  // The ring as it is, measured as Make measures the rings it keeps.
  const auto as_it_is = [](std::vector<Point2D>&& ring) -> Polygon2D {
    const double area = kept_area(ring);
    const double perimeter = shape_twins::ring_perimeter(ring);
    return {std::move(ring), perimeter, {}, area};
  };
  return shape_twins::hull_of(
      measured_.Here() != nullptr,
      [&] {
        return hull_polygon(
            points_at(outer_, convex_hull_indices(outer_)),
            [](const std::vector<Point2D>& ring) { return Make(ring); },
            [](const Polygon2D& made) -> const std::vector<Point2D>& { return made.outer_; },
            [&](const std::vector<Point2D>& kept) { return hull_holds_all(outer_, kept); },
            [&](std::vector<Point2D>&& ring, const Polygon2D&) {
              return as_it_is(std::move(ring));
            });
      },
      [&]() -> Polygon2D {
        std::vector<Point2D> ring = points_at(outer_, hull_of_accepted_ring(outer_));
        if (ring.size() < 3) throw;
        return as_it_is(std::move(ring));
      });
}

bool Polygon2D::AlmostEquals(const Polygon2D& other, double tolerance) const {
  return shape_twins::same_rings(outer_, holes_, other.outer_, other.holes_, tolerance);
}

double Polygon2D::DistanceTo(const Point2D&) const { shape_twins::throw_not_implemented(); }
bool Polygon2D::Intersects(const Line2D&) const { shape_twins::throw_not_implemented(); }
bool Polygon2D::Intersects(const Ray2D&) const { shape_twins::throw_not_implemented(); }
bool Polygon2D::Intersects(const LineSegment2D&) const { shape_twins::throw_not_implemented(); }
PointIntersection2D Polygon2D::Intersection(const Line2D&) const {
  shape_twins::throw_not_implemented();
}
PointIntersection2D Polygon2D::Intersection(const Ray2D&) const {
  shape_twins::throw_not_implemented();
}
PointIntersection2D Polygon2D::Intersection(const LineSegment2D&) const {
  shape_twins::throw_not_implemented();
}

std::string Polygon2D::ToWkt() const { return shape_twins::polygon_wkt(outer_, holes_); }

Polygon2D Polygon2D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail_std(
      [&] { return shape_twins::polygon_from_wkt<Polygon2D, Point2D>(wkt); },
      [](const char* message) { KELVRA_LOG(ERROR) << message; });
}

KELVRA_DEFINE_FILE_IO(Polygon2D)

bool operator==(const Polygon2D& a, const Polygon2D& b) {
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}

std::ostream& operator<<(std::ostream& os, const Polygon2D& polygon) {
  return os << polygon.ToWkt();
}

}  // namespace kelvra
