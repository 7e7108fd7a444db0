#include "kelvra/polygon3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <utility>

#include "hull_twins.h"
#include "kelvra/bbox3d.h"
#include "kelvra/calc_utils3d.h"
#include "kelvra/constants.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/polygon2d.h"
#include "log_sites.h"
#include "plane_fit.h"
#include "point_sets.h"
#include "shape_twins.h"
#include "shape_wkt.h"
#include "wide_range.h"
#include "wkt_io.h"
#include "world_plane_coords.h"

namespace kelvra {

namespace {

using Ring = std::vector<Point3D>;

constexpr char kTooFewOuter[] =
    "cannot create polygon with less than 3 unique points; points are too close with ";

using WideVector = std::array<wide_range::Wide, 3>;

// Which way the ring runs seen from the positive end of axis k, from twice
// its vector area: the sign of its shadow's signed area there, 0 within the
// tolerance, as are_ccw and are_cw take it of that world plane.
int turn_seen_from(const WideVector& twice, Axis k) {
  const wide_range::Wide w = twice[static_cast<std::size_t>(k)];
  return compare(wide_range::Wide{0.5 * w.value, w.exponent}.Unscaled(), 0.0, DOUBLE_EPSILON);
}

// The axis from whose positive end the ring, as Make kept it (twice its
// vector area given), is seen to turn the way `turn` tells (+1
// counter-clockwise, -1 clockwise): the dominant axis of its vector area,
// or one that the tolerance lets tie with it, as moving the vertices within
// the tolerance can tip the normal to either. Empty where none sees it so.
std::optional<Axis> seen_from(const Ring& ring, const WideVector& twice, int turn) {
  const Axis facing = plane_fit::facing_axis(twice);
  if (turn_seen_from(twice, facing) == turn) return facing;
  for (const Axis k : plane_fit::tied_axes(ring, twice)) {
    if (turn_seen_from(twice, k) == turn) return k;
  }
  return std::nullopt;
}

// are_cw of a ring as Make kept it: its cleaning left nothing for the pass
// of remove_collinear inside it to drop, and the polygon judges the
// vertices it keeps.
bool kept_cw(const Ring& ring, const Plane& plane) {
  return compare(wide_range::signed_area_wide_as_reduced(ring, plane).Unscaled(), 0.0,
                 DOUBLE_EPSILON) == -1;
}

// The origin and the two axes of a plane through vertices of a ring.
struct Span {
  Point3D origin;
  Vector3D u;
  Vector3D v;

  Plane ToPlane() const { return {origin, u, v}; }
};

// The axes of Plane::From3Points of the first three vertices where they span
// a plane: the second and third lie beyond the tolerance from the first, the
// three are not collinear (the rings of the unchecked constructors can have
// three collinear vertices first), and the normal is a number.
std::optional<Span> first_three_span(const Ring& ring) {
  const double eps = DOUBLE_EPSILON;
  const Span span{ring[0], ring[1] - ring[0], ring[2] - ring[0]};
  if (compare(span.u.Length(), 0.0, eps) == 0 || compare(span.v.Length(), 0.0, eps) == 0 ||
      are_collinear(ring[0], ring[1], ring[2])) {
    return std::nullopt;
  }
  if (!wide_range::finite(span.ToPlane().normal())) return std::nullopt;
  return span;
}

// The first three vertices where they span a plane; otherwise from the first
// vertex towards the first one beyond the tolerance from it, with the vertex
// farthest from the line through both.
Span spanning(const Ring& ring) {
  if (const std::optional<Span> span = first_three_span(ring)) return *span;
  const double eps = DOUBLE_EPSILON;
  const Point3D& a = ring[0];
  const auto beyond = std::find_if(ring.begin() + 1, ring.end(), [&](const Point3D& p) {
    return compare((p - a).Length(), 0.0, eps) != 0;
  });
  if (beyond != ring.end()) {
    Span span{a, *beyond - a, *beyond - a};
    const Vector3D along = span.u.Normalize();
    double farthest = 0.0;
    for (const Point3D& p : ring) {
      const Vector3D w = p - a;
      const double d = (w - along * w.Dot(along)).Length();
      if (d > farthest) {
        farthest = d;
        span.v = w;
      }
    }
    if (wide_range::finite(span.ToPlane().normal())) return span;
  }
  throw std::runtime_error("cannot create polygon with points that span no plane");
}

std::runtime_error anti_clockwise_hole() {
  return std::runtime_error("cannot create polygon holes in anti-clock-wise order");
}

// The outer ring's checks shared by both factories, in their order; twice
// the ring's vector area. A ring with a coordinate that is not a number
// runs no way.
WideVector require_outer(const Ring& ring) {
  if (ring.size() < 3) throw shape_twins::too_few_points(kTooFewOuter);
  if (!plane_fit::coplanar_as_reduced(ring)) {
    throw std::runtime_error("cannot create polygon with non-coplanar points");
  }
  const auto anti_clockwise = [] {
    return std::runtime_error("cannot create polygon with points in anti clock-wise order");
  };
  if (!wide_range::all_finite(ring)) throw anti_clockwise();
  const WideVector twice = wide_range::twice_vector_area_wide_as_reduced(ring);
  if (!seen_from(ring, twice, 1)) throw anti_clockwise();
  return twice;
}

// The plane of the spanning vertices (those of Plane::From3Points where the
// first three span one), origin at the first vertex and first axis towards
// the second, with twice the ring's vector area. When the second vertex is a
// reflex corner that plane faces the side from which the ring runs
// clockwise (its vector area points away from the normal), and measures and
// point tests in it would see a negative area and a clockwise ring; its
// normal is then reversed (and with it the second axis), the exact negation
// of the first.
//
// Where that plane leaves a vertex farther than the tolerance off it, it
// is the plane of the ring's own: three vertices on a digitised edge lie
// only a little more than the tolerance off their line, and their plane
// turns about it at random (at 3 decimals, 3.7 units off a vertex of a
// square of side 10), which gave negative areas, clockwise holes refused
// and point tests in a plane the ring does not lie in. The ring's own plane
// is the one its coplanarity was judged against (plane_fit::holding_plane),
// facing the side of its vector area; the unit vector area itself tilts far
// on a thin ring whose vertices are off its plane by a share of its width.
struct OrientedPlane {
  Plane plane;
  WideVector twice_area;
};

OrientedPlane plane_of(const Ring& ring, const WideVector& twice) {
  const Span span = spanning(ring);
  Plane plane = span.ToPlane();
  // The side that Area weighs the vector area by: the shadow on the world
  // plane across the normal's dominant axis can turn the other way where the
  // vector area is far from the normal (a thin ring whose vertices stray off
  // its plane by a share of its width), and the area came out negative.
  const Vector3D facing = wide_range::direction_of(twice);
  if (facing.Dot(plane.normal()) < 0.0) plane = Plane(span.origin, span.u, -span.v);
  const auto holds = [&plane](const Point3D& p) { return plane.Contains(p); };
  if (std::all_of(ring.begin(), ring.end(), holds)) return {plane, twice};
  if (const std::optional<Plane> own = plane_fit::holding_plane(ring, facing)) {
    return {*own, twice};
  }
  return {plane, twice};
}

// The ring's vertices mapped into 2D by `flat`. Vertices apart in space can
// come within the tolerance of the one kept before them there (a projection
// shortens an edge: onto a world plane of a steep plane, up to about twice
// the tolerance): such an edge has no segment, and its ends count as one
// vertex. Vertices within the tolerance in space (only the unchecked
// constructors keep such) stay, and meet LineSegment2D::Make's error.
template <class Flat>
std::vector<Point2D> flat_ring(const Ring& ring, Flat&& flat) {
  const double eps = DOUBLE_EPSILON;
  std::vector<Point2D> out;
  std::vector<std::size_t> from;  // the vertex of each flat point
  out.reserve(ring.size());
  from.reserve(ring.size());
  // Whether flat point q of vertex i lies within the tolerance of out[k]
  // only there.
  const auto shortened = [&](const Point2D& q, std::size_t i, std::size_t k) {
    return q.AlmostEquals(out[k], eps) && !ring[i].AlmostEquals(ring[from[k]], eps);
  };
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Point2D q = flat(ring[i]);
    if (out.empty() || !shortened(q, i, out.size() - 1)) {
      out.push_back(q);
      from.push_back(i);
    }
  }
  // Across the join the last vertex comes before the first in the ring's
  // order, and stays, as the earlier of two does above: which of a vertex
  // and its companion is kept then does not depend on where the ring starts
  // (a spike's tip and its companion, kept and dropped, gave the point tests
  // another answer for the start at the companion).
  std::size_t first = 0;
  while (out.size() - first >= 2 && shortened(out[first], from[first], out.size() - 1)) ++first;
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first));
  return out;
}

// The rings of a polygon that Make accepted, in the plane's coordinates, for
// the point tests: as Make kept them, not cleaned again. Cleaned there, a
// vertex near the line of a long edge, whose offset from it lies partly off
// the plane, could be found collinear where Make found it was not, and the
// ring lose a corner or be refused ("less than 3 unique points"), so that
// the point tests raised on a polygon Make had made. The winding numbers
// count either orientation, and an edge that the flattening shortens to
// within the tolerance goes as in flat_ring.
struct FlatRings {
  std::vector<Point2D> outer;
  std::vector<std::vector<Point2D>> holes;
  double area = 0.0;  // of the rings of 3 points or more
};

FlatRings flat_as_kept(const Plane& plane, const Ring& outer, const std::vector<Ring>& holes) {
  const auto into = [&plane](const Point3D& p) { return plane.ProjectInto(p); };
  FlatRings f{flat_ring(outer, into), {}};
  f.holes.reserve(holes.size());
  for (const Ring& hole : holes) f.holes.push_back(flat_ring(hole, into));
  const auto add = [&f](const std::vector<Point2D>& ring) {
    if (ring.size() >= 3) f.area += wide_range::signed_area_wide_as_reduced(ring).Unscaled();
  };
  add(f.outer);
  for (const auto& hole : f.holes) add(hole);
  return f;
}

// The 2D polygon of the rings in the plane's coordinates, of a polygon that
// Make did not keep (the unchecked constructors, or another precision than
// Make's); Polygon2D::Make's errors pass through.
Polygon2D flattened(const Plane& plane, const Ring& outer, const std::vector<Ring>& holes) {
  const auto flat = [&](const Ring& ring) {
    std::vector<Point2D> out;
    out.reserve(ring.size());
    for (const Point3D& p : ring) out.push_back(plane.ProjectInto(p));
    return out;
  };
  std::vector<std::vector<Point2D>> flat_holes;
  flat_holes.reserve(holes.size());
  for (const Ring& hole : holes) flat_holes.push_back(flat(hole));
  return Polygon2D::Make(flat(outer), flat_holes);
}

// Whether the hole lies within the bound of a plane with the outer ring:
// that fitted to the outer ring, or, failing that, the plane fitted to both
// rings. The plane of the first three outer vertices would tilt with their
// rounding, and far hole vertices would leave it at a large scale; the outer
// ring's own fit still tilts at a hole beyond a narrow ring.
bool on_plane_of(const Ring& outer, const std::optional<plane_fit::FittedPlane>& outer_plane,
                 const Ring& hole) {
  const auto within = [](const std::optional<plane_fit::FittedPlane>& plane, const Ring& ring) {
    return plane && std::all_of(ring.begin(), ring.end(),
                                [&](const Point3D& p) { return plane_fit::holds(*plane, p); });
  };
  if (within(outer_plane, hole)) return true;
  Ring both = outer;
  both.insert(both.end(), hole.begin(), hole.end());
  return within(plane_fit::fit(both), both);
}

// A ring's area in the plane as wide_range::Wide, for the sums over rings;
// `kept`: of a ring as Make kept it.
auto wide_area_in(const Plane& plane, bool kept) {
  return [&plane, kept](const Ring& ring) {
    return kept ? wide_range::signed_area_wide_as_reduced(ring, plane)
                : wide_range::signed_area_wide(ring, plane);
  };
}

// Twice the vector area of a ring: that of remove_collinear's points for a
// polygon of the unchecked constructors or at another precision than Make's,
// that of the ring as Make kept it there.
using TwiceArea = WideVector (*)(const Ring&);

// Twice the vector area of the outer ring (given) plus those of the holes,
// which run the other way, summed in order. Where a component of a ring lies
// beyond the range of double (a polygon some 1e154 across), or the sum of
// one overflows, the components are summed at a common scale.
WideVector twice_vector_area(const WideVector& outer, const std::vector<Ring>& holes,
                             TwiceArea twice_area) {
  std::vector<WideVector> rings{outer};
  for (const Ring& hole : holes) rings.push_back(twice_area(hole));
  WideVector total{};
  bool plain = true;
  for (std::size_t j = 0; j < 3; ++j) {
    double sum = 0.0;
    for (const WideVector& ring : rings) {
      plain = plain && ring[j].exponent == 0;
      sum += ring[j].value;
    }
    plain = plain && std::isfinite(sum);
    total[j] = {sum, 0};
  }
  if (plain) [[likely]] {
    return total;
  }
  std::vector<wide_range::Wide> terms(rings.size());
  for (std::size_t j = 0; j < 3; ++j) {
    for (std::size_t r = 0; r < rings.size(); ++r) terms[r] = rings[r][j];
    total[j] = wide_range::sum(terms);
  }
  return total;
}

// The rings' area in their own plane: half the length of their vector area,
// positive where that vector points to the side that the plane's normal
// faces (the outer ring of a polygon made by Make runs counter-clockwise
// seen from there), negative where it points away; NaN for a NaN normal.
// The shadow on a world plane, scaled by the normal of the first three
// vertices, took on the tilt that rounding gives that plane at first order:
// 16 tolerances on a ring 2 across. Rings in a world plane have two
// components exactly 0, and their area is the third one's, as before.
double area_of_rings(const Plane& plane, const WideVector& outer, const std::vector<Ring>& holes,
                     TwiceArea twice_area) {
  const WideVector twice = twice_vector_area(outer, holes, twice_area);
  const int top = wide_range::top_exponent(twice);
  const Vector3D v = wide_range::direction_of(twice);
  const double facing = v.Dot(plane.normal());
  if (std::isnan(facing)) return std::numeric_limits<double>::quiet_NaN();
  // Along an axis the length is that component's magnitude, exactly.
  const int zeros = (v.x() == 0.0) + (v.y() == 0.0) + (v.z() == 0.0);
  const double length = zeros >= 2 ? std::fabs(v.x() + v.y() + v.z()) : v.Length();
  const double half = 0.5 * (facing < 0.0 ? -length : length);
  return wide_range::Wide{half, top}.Unscaled();
}

// What `measure` gives, or nothing where it refuses the rings: the query
// that needs the measure then computes it and meets the refusal itself. A
// failed allocation still reaches Make's caller.
template <class Measure>
auto unless_refused(Measure&& measure) -> std::optional<decltype(measure())> {
  try {
    return measure();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Whether the closed ring, with coordinate `dropped` left out, crosses
// itself; edges shortened to within the tolerance there go as in flat_ring.
bool crosses_itself(const Ring& ring, Axis dropped) {
  const std::vector<Point2D> flat = flat_ring(ring, [dropped](const Point3D& p) {
    const auto [u, v] = world_plane_coords(p, dropped);
    return Point2D(u, v);
  });
  std::vector<LineSegment2D> edges;
  edges.reserve(flat.size());
  for (std::size_t i = 0; i < flat.size(); ++i) {
    edges.push_back(LineSegment2D::Make(flat[i], flat[(i + 1) % flat.size()]));
  }
  return has_intersections(edges);
}

// The fitted plane about which a polygon's band lies, and the band's
// half-width.
struct BandReach {
  plane_fit::FittedPlane fitted;
  double reach;
};

// One pass over the vertices of all rings: their box (of the vertices whose
// coordinates are numbers; an edge with a NaN end holds only points near its
// other end), their largest distances from the plane and from the band's
// fitted plane, and their largest coordinate magnitude, with the plane's
// origin's.
struct VertexSurvey {
  shape_twins::Bounds<Point3D> extremes;
  double off = 0.0;
  double off_fitted = 0.0;
  double scale = 0.0;
};

VertexSurvey survey_vertices(const Plane& plane, const Ring& outer, const std::vector<Ring>& holes,
                             const std::optional<BandReach>& band) {
  VertexSurvey s{shape_twins::Bounds<Point3D>::Empty()};
  const double normal_length = plane.normal().Length();
  const Point3D& o = plane.origin();
  s.scale = std::max({std::fabs(o.x()), std::fabs(o.y()), std::fabs(o.z())});
  const auto take = [&](const Ring& ring) {
    for (const Point3D& v : ring) {
      s.extremes.Take(v);
      s.scale = std::max({s.scale, std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())});
      s.off = std::max(s.off, plane.DistanceTo(v) / normal_length);
      if (band) s.off_fitted = std::max(s.off_fitted, plane_fit::distance(band->fitted, v));
    }
  };
  take(outer);
  for (const Ring& hole : holes) take(hole);
  return s;
}

// How far beyond the box of all vertices the boundary test (in the plane, and
// on an edge of the flattened rings) may take a point, on any axis. Such a
// point p lies within `flat_margin` in the plane of a point of a flattened
// edge, whose edge in space lies within `off` (the vertices' largest distance
// from the plane) of it, and p lies off the plane by at most the plane
// test's reach: eps over the normal's length, or with a band, the band's
// tilt against the plane taken into account. Doubled, with a share of the
// largest coordinate, against rounding (the projection into the plane rounds
// at the coordinates' scale); +infinity for a band tilted 60 degrees or more.
double boundary_margin(const Plane& plane, const VertexSurvey& s,
                       const std::optional<BandReach>& band, double flat_margin) {
  const double eps = DOUBLE_EPSILON;
  const double normal_length = plane.normal().Length();
  double across = eps / normal_length;
  if (band) {
    // p and the edge's point lie within the band's reach and off_fitted of
    // the fitted plane; along the plane's normal that is at most 1 / cos of
    // the tilt as far, plus what the flat distance adds at the tilt.
    const double cos = std::fabs(plane.normal().Dot(band->fitted.normal)) / normal_length;
    if (!(cos >= 0.5)) return std::numeric_limits<double>::infinity();
    const double sin = std::sqrt(std::max(0.0, 1.0 - cos * cos));
    across = s.off + (band->reach + s.off_fitted + flat_margin * sin) / cos;
  }
  return 2.0 * (flat_margin + s.off + across) + 0x1p-40 * s.scale;
}

// The margin of Polygon2D::BoundaryMargin for any flattened rings of vertices
// within these extremes, where those rings are not at hand: an edge of them
// is no longer than the extremes' span (see Polygon2D).
double flat_margin_within(const shape_twins::Bounds<Point3D>& extremes, double eps) {
  double span = 0.0;
  for (std::size_t k = 0; k < 3; ++k) span += std::max(0.0, extremes.max[k] - extremes.min[k]);
  const double chord = std::numbers::sqrt2 * span;
  return 2.0 * (eps * chord + eps) + 0x1p-40 * chord;
}

// `box` joined with the vertices' box widened by `margin`.
BBox3D boundary_box(const BBox3D& box, const shape_twins::Bounds<Point3D>& extremes,
                    double margin) {
  using Bounds = shape_twins::Bounds<Point3D>;
  const Point3D lo = box.min();
  const Point3D hi = box.max();
  const Bounds b = shape_twins::widened_by(
      Bounds{{lo.x(), lo.y(), lo.z()}, {hi.x(), hi.y(), hi.z()}}, extremes, margin);
  return {shape_twins::point_from<Point3D>(b.min), shape_twins::point_from<Point3D>(b.max)};
}

}  // namespace

Polygon3D::Polygon3D(const Ring& outer, const Plane& plane, double perimeter)
    : outer_(outer), plane_(plane), perimeter_(perimeter) {}

Polygon3D::Polygon3D(const Ring& outer, const Plane& plane, double perimeter,
                     const std::vector<Ring>& holes)
    : outer_(outer), holes_(holes), plane_(plane), perimeter_(perimeter) {}

// Make accepts vertices within a band about the plane fitted to them, and
// they can lie farther from the plane of the first three, which tilts with
// their rounding: a polygon read back from text would refuse its own
// vertices and points inside it, and take in points far off it. Where some
// vertex lies more than an eighth of the tolerance off the stored plane, the
// band decides instead: the tolerance about the plane fitted to all
// vertices, widened by their largest distance from it. Closer vertices keep
// the points of the polygon within the tolerance of the stored plane.
std::optional<Polygon3D::Band> Polygon3D::BandOf(const Plane& plane, const Ring& outer,
                                                 const std::vector<Ring>& holes) {
  const double eps = DOUBLE_EPSILON;
  const auto near = [&](const Point3D& p) { return plane.DistanceTo(p) <= 0.125 * eps; };
  const auto ring_near = [&](const Ring& ring) {
    return std::all_of(ring.begin(), ring.end(), near);
  };
  if (ring_near(outer) && std::all_of(holes.begin(), holes.end(), ring_near)) return std::nullopt;
  Ring all = outer;
  for (const Ring& hole : holes) all.insert(all.end(), hole.begin(), hole.end());
  const std::optional<plane_fit::FittedPlane> fitted = plane_fit::fit(all);
  if (!fitted) return std::nullopt;
  // Widened no further than the bound Make holds each ring's vertices to, so
  // that holes which Make took as lying each in a plane with a narrow outer
  // ring, but in planes of their own, do not widen it far.
  double widest = 0.0;
  for (const Point3D& p : all) widest = std::max(widest, plane_fit::distance(*fitted, p));
  return Band{fitted->anchor, fitted->centre, fitted->normal,
              eps + std::min(widest, plane_fit::bound())};
}

Polygon3D::Polygon3D(Ring&& outer, const Plane& plane, std::optional<double> area, double perimeter,
                     std::vector<Ring>&& holes)
    : outer_(std::move(outer)), holes_(std::move(holes)), plane_(plane), perimeter_(perimeter) {
  std::optional<Band> band = BandOf(plane_, outer_, holes_);
  BBox3D box(*this);
  if (band) {
    // The box's bounds may lie a tolerance inside the vertices' extremes, and
    // where the plane nearly faces an axis points of the band lie farther
    // out on it: the band and the flattened rings decide there.
    const Vector3D reach(band->reach, band->reach, band->reach);
    box = BBox3D(box.min() - reach, box.max() + reach);
  }
  // The flat polygon's perimeter is not asked for.
  std::optional<Polygon2D> flat = unless_refused([&] {
    FlatRings rings = flat_as_kept(plane_, outer_, holes_);
    return Polygon2D(std::move(rings.outer), 0.0, std::move(rings.holes), rings.area);
  });
  // Without the flattened rings the boundary test throws: no point is taken
  // beyond the box.
  BBox3D reach = box;
  if (flat) {
    std::optional<BandReach> band_reach;
    if (band) band_reach = BandReach{{band->anchor, band->centre, band->normal, 0.0}, band->reach};
    const VertexSurvey vertices = survey_vertices(plane_, outer_, holes_, band_reach);
    reach = boundary_box(box, vertices.extremes,
                         boundary_margin(plane_, vertices, band_reach, flat->BoundaryMargin()));
  }
  measured_ =
      detail::MeasuredAt<Measured>(Measured{area, box, reach, std::move(flat), std::move(band)});
}

Polygon3D Polygon3D::Make(const Ring& points) {
  Ring ring = point_sets::clean_ring(points);
  const OrientedPlane oriented = plane_of(ring, require_outer(ring));
  const std::optional<double> area = unless_refused([&] {
    return area_of_rings(oriented.plane, oriented.twice_area, {},
                         wide_range::twice_vector_area_wide_as_reduced);
  });
  const double perimeter = shape_twins::ring_perimeter(ring);
  return {std::move(ring), oriented.plane, area, perimeter, {}};
}

Polygon3D Polygon3D::Make(const Ring& outer, const std::vector<Ring>& holes) {
  Ring ring = point_sets::clean_ring(outer);
  const OrientedPlane oriented = plane_of(ring, require_outer(ring));
  const Plane& plane = oriented.plane;
  std::vector<Ring> cleaned;
  cleaned.reserve(holes.size());
  const std::optional<plane_fit::FittedPlane> outer_plane =
      holes.empty() ? std::nullopt : plane_fit::fit(ring);
  for (const Ring& hole : holes) {
    Ring h = point_sets::clean_ring(hole);
    if (h.size() < 3) {
      throw shape_twins::too_few_points(
          "cannot create hole with less than 3 unique points; points are too close with ");
    }
    if (!plane_fit::coplanar_as_reduced(h)) {
      throw std::runtime_error("cannot create polygon holes non-coplanar points");
    }
    // A hole in the polygon's plane must run clockwise seen from the side
    // that plane faces, against the outer ring: the area and the point tests
    // count it so, and no tie of axes blurs that side. A hole off the plane
    // is judged from its own axis, and refused for lying off it.
    const bool against_outer = kept_cw(h, plane);
    if (!against_outer && !seen_from(h, wide_range::twice_vector_area_wide_as_reduced(h), -1)) {
      throw anti_clockwise_hole();
    }
    if (!on_plane_of(ring, outer_plane, h)) {
      throw std::runtime_error(
          "cannot create polygon holes that are not on the same plane as the outer loop");
    }
    if (!against_outer) throw anti_clockwise_hole();
    cleaned.push_back(std::move(h));
  }
  const std::optional<double> area = unless_refused([&] {
    return area_of_rings(plane, oriented.twice_area, cleaned,
                         wide_range::twice_vector_area_wide_as_reduced);
  });
  const double perimeter = shape_twins::ring_perimeter(ring);
  return {std::move(ring), plane, area, perimeter, std::move(cleaned)};
}

Polygon3D::~Polygon3D() = default;

const Point3D& Polygon3D::operator[](int i) const {
  shape_twins::require_index(i, outer_.size());
  return outer_[static_cast<std::size_t>(i)];
}

double Polygon3D::Area() const {
  const Measured* measured = measured_.Here();
  if (measured && measured->area) return *measured->area;
  return area_of_rings(plane_, wide_range::twice_vector_area_wide(outer_), holes_,
                       wide_range::twice_vector_area_wide);
}

// The rings are measured in their shadow on the world plane across the
// dominant axis of the plane in which Contains takes points, and the
// centroid is put in that plane: where Make measured a band, the plane
// fitted to all vertices, else the stored plane (through each ring's first
// vertex). The plane of the first three vertices, which rounding tilts, put
// the centroid of a polygon read back from text far outside the band (3.3
// units off at precision 3 on a ring 1,000 across). Each ring weighs its
// area in that plane. At Make's precision the rings are as Make kept them,
// and measured so.
Point3D Polygon3D::Centroid() const {
  const Measured* measured = measured_.Here();
  Plane in = plane_;
  std::optional<wide_range::PointOfPlane> through;
  if (measured && measured->band) {
    const Band& band = *measured->band;
    const Point3D& ref = outer_.front();
    through =
        wide_range::PointOfPlane{band.anchor + band.centre, (band.anchor - ref) + band.centre};
    in = Plane(through->point, band.normal);
  }
  const Vector3D normal = in.normal();
  const bool kept = measured != nullptr;
  return shape_twins::rings_centroid(
      outer_, holes_, wide_area_in(in, kept), [&](const Ring& r, const Point3D& from) {
        return kept ? wide_range::ring_centroid_about_as_reduced(r, normal, through, from)
                    : wide_range::ring_centroid_about(r, normal, through, from);
      });
}

bool Polygon3D::IsSimple() const {
  const Axis dropped = flattening_axis(plane_.normal());
  if (crosses_itself(outer_, dropped)) return false;
  for (const Ring& hole : holes_) {
    if (crosses_itself(hole, dropped)) return false;
  }
  return true;
}

bool Polygon3D::InPlane(const Measured* measured, const Point3D& p) const {
  if (!measured || !measured->band) return plane_.Contains(p);
  const Band& band = *measured->band;
  return plane_fit::distance({band.anchor, band.centre, band.normal, 0.0}, p) <= band.reach;
}

bool Polygon3D::IsOnBoundary(const Point3D& p) const {
  const Measured* measured = measured_.Here();
  if (!InPlane(measured, p)) return false;
  if (measured && measured->flat) return measured->flat->IsOnBoundary(plane_.ProjectInto(p));
  return flattened(plane_, outer_, holes_).IsOnBoundary(plane_.ProjectInto(p));
}

// As in Polygon2D::Contains, the box measures the tolerance as a distance,
// and the boundary test takes points beyond it: outside the box a point is
// contained where that test holds it, and the box of its reach rejects far
// points at once.
bool Polygon3D::Contains(const Point3D& p) const {
  const Measured* measured = measured_.Here();
  // Without measures: the plane test first, which rejects most points off
  // the box before the vertices are surveyed.
  const auto in_reach = [&](const BBox3D& box) {
    if (!plane_.Contains(p)) return false;
    const VertexSurvey vertices = survey_vertices(plane_, outer_, holes_, std::nullopt);
    const double margin = boundary_margin(plane_, vertices, std::nullopt,
                                          flat_margin_within(vertices.extremes, DOUBLE_EPSILON));
    return boundary_box(box, vertices.extremes, margin).Contains(p);
  };
  if (const std::optional<bool> decided = shape_twins::decided_by_boxes(
          measured, [&] { return BBox3D(*this); }, in_reach, p, [&] { return IsOnBoundary(p); })) {
    return *decided;
  }
  if (!InPlane(measured, p)) return false;
  if (measured && measured->flat) return measured->flat->Contains(plane_.ProjectInto(p));
  return flattened(plane_, outer_, holes_).Contains(plane_.ProjectInto(p));
}

// The hull is taken in the world plane from whose axis Make sees the outer
// ring run counter-clockwise (of its points once reduced by
// remove_collinear), so that it runs counter-clockwise there too and Make
// accepts it: near a tie of axes the stored normal may face another axis. A
// ring seen so from no axis (from the unchecked constructors, or at another
// precision than Make's) takes the stored normal's, and its errors follow.
// It skips the hull's coplanarity test, which is of the unnormalised
// products and refuses large rings that Make accepted.
//
// Make can still refuse the hull of a ring that Make accepted: fewer of its
// vertices fit a plane as well as all of them (a thin ring near a line), and
// a hull wider than its ring ties fewer axes, so that near a tie Make may
// see it turn clockwise from every axis it still weighs. That polygon's hull
// is taken in its own plane instead, which holds every vertex and faces the
// side from which the ring runs counter-clockwise, and keeps that plane.
Polygon3D Polygon3D::ConvexHull() {
  // The ring as it is in `plane`, measured as Make measures the rings it keeps.
  const auto as_it_is = [](Ring&& ring, const Plane& plane) -> Polygon3D {
    const std::optional<double> area = unless_refused([&] {
      return area_of_rings(plane, wide_range::twice_vector_area_wide_as_reduced(ring), {},
                           wide_range::twice_vector_area_wide_as_reduced);
    });
    const double perimeter = shape_twins::ring_perimeter(ring);
    return {std::move(ring), plane, area, perimeter, {}};
  };
  const auto by_make = [&] {
    std::optional<std::optional<Axis>> seen;
    if (outer_.size() >= 3) {
      seen = unless_refused([&] {
        const Ring q = remove_collinear(outer_);
        return seen_from(q, wide_range::twice_vector_area_wide_as_reduced(q), 1);
      });
    }
    const Vector3D normal =
        seen && *seen ? plane_fit::world_plane_across(**seen).normal() : plane_.normal();
    // Seen from that world plane, but measured in the polygon's own.
    const Vector3D own = plane_.normal();
    return hull_polygon(
        points_at(outer_, convex_hull_indices_seen(outer_, normal, own)),
        [](const Ring& ring) { return Make(ring); },
        [](const Polygon3D& made) -> const Ring& { return made.outer_; },
        [&](const Ring& kept) { return hull_holds_all(outer_, kept, normal, own); },
        [&](Ring&& ring, const Polygon3D& made) { return as_it_is(std::move(ring), made.plane_); });
  };
  return shape_twins::hull_of(measured_.Here() != nullptr, by_make, [&]() -> Polygon3D {
    std::vector<Point2D> flat;
    flat.reserve(outer_.size());
    for (const Point3D& p : outer_) flat.push_back(plane_.ProjectInto(p));
    Ring ring = points_at(outer_, hull_of_accepted_ring(flat));
    if (ring.size() < 3) throw;
    return as_it_is(std::move(ring), plane_);
  });
}

bool Polygon3D::AlmostEquals(const Polygon3D& other, double tolerance) const {
  return shape_twins::same_rings(outer_, holes_, other.outer_, other.holes_, tolerance);
}

double Polygon3D::DistanceTo(const Point3D&) const { shape_twins::throw_not_implemented(); }
bool Polygon3D::Intersects(const Line3D&) const { shape_twins::throw_not_implemented(); }
bool Polygon3D::Intersects(const Ray3D&) const { shape_twins::throw_not_implemented(); }
bool Polygon3D::Intersects(const LineSegment3D&) const { shape_twins::throw_not_implemented(); }
PointIntersection3D Polygon3D::Intersection(const Line3D&) const {
  shape_twins::throw_not_implemented();
}
PointIntersection3D Polygon3D::Intersection(const Ray3D&) const {
  shape_twins::throw_not_implemented();
}
PointIntersection3D Polygon3D::Intersection(const LineSegment3D&) const {
  shape_twins::throw_not_implemented();
}

// A hole without vertices has no first vertex to close it with; only the
// unchecked constructors make one, and it is left out.
std::string Polygon3D::ToWkt() const {
  const auto empty = [](const Ring& hole) { return hole.empty(); };
  if (std::none_of(holes_.begin(), holes_.end(), empty)) {
    return shape_twins::polygon_wkt(outer_, holes_);
  }
  std::vector<Ring> written;
  std::remove_copy_if(holes_.begin(), holes_.end(), std::back_inserter(written), empty);
  return shape_twins::polygon_wkt(outer_, written);
}

Polygon3D Polygon3D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail_std(
      [&] { return shape_twins::polygon_from_wkt<Polygon3D, Point3D>(wkt); },
      [](const char* message) { KELVRA_LOG(ERROR) << message; });
}

KELVRA_DEFINE_FILE_IO(Polygon3D)

bool operator==(const Polygon3D& a, const Polygon3D& b) {
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}

std::ostream& operator<<(std::ostream& os, const Polygon3D& polygon) {
  return os << polygon.ToWkt();
}

}  // namespace kelvra
