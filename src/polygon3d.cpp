#include "kelvra/polygon3d.h"

#include <algorithm>
#include <cmath>
#include <new>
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

// Whether the ring turns the way `turns` (are_ccw or are_cw) tells, seen
// from the positive end of the dominant axis of the normal of its first three
// vertices or, failing that, of the normal fitted to the whole ring. When the
// first three lie close together their normal tilts with their rounding, and
// near a tie between two axes whose ends see the ring turn opposite ways a
// written ring would read back refused.
bool turns_seen_from_its_axis(const Ring& ring, bool (*turns)(const Ring&, std::optional<Plane>)) {
  if (turns(ring, std::nullopt)) return true;
  const std::optional<Plane> facing = plane_fit::facing_world_plane(ring);
  return facing && turns(ring, facing);
}

// The outer ring's checks shared by both factories, in their order.
void require_outer(const Ring& ring) {
  if (ring.size() < 3) throw shape_twins::too_few_points(kTooFewOuter);
  if (!are_coplanar(ring)) {
    throw std::runtime_error("cannot create polygon with non-coplanar points");
  }
  if (!turns_seen_from_its_axis(ring, are_ccw)) {
    throw std::runtime_error("cannot create polygon with points in anti clock-wise order");
  }
}

// The plane of the first three vertices, origin at the first and first axis
// towards the second, with the ring's signed area in it. When the second
// vertex is a reflex corner that plane faces the side from which the ring
// runs clockwise, and measures and point tests in it would see a negative
// area and a clockwise ring; its normal is then reversed (and with it the
// second axis). The reversed normal is the exact negation of the first, so
// the area in it is the exact negation too.
struct OrientedPlane {
  Plane plane;
  double area;
};

OrientedPlane plane_of(const Ring& ring) {
  const Plane plane = Plane::From3Points(ring[0], ring[1], ring[2]);
  const double area = signed_area(ring, plane);
  if (area >= 0.0) return {plane, area};
  return {Plane(ring[0], ring[1] - ring[0], ring[0] - ring[2]), -area};
}

// The 2D polygon of the rings in the plane's coordinates; Polygon2D::Make's
// errors pass through.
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

// A ring's area in the plane as wide_range::Wide, for the sums over rings.
auto wide_area_in(const Plane& plane) {
  return [&plane](const Ring& ring) { return wide_range::signed_area_wide(ring, plane); };
}

// Signed about the plane's normal: the outer ring's area, then each hole's
// (negative) area added in order. Ring areas beyond the range of double (a
// polygon some 1e154 across) are summed at a common scale.
double area_in(const Plane& plane, double outer_area, const Ring& outer,
               const std::vector<Ring>& holes) {
  double area = outer_area;
  for (const Ring& hole : holes) area += signed_area(hole, plane);
  if (std::isfinite(area)) return area;
  return shape_twins::rings_area(outer, holes, wide_area_in(plane));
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

// Whether the closed ring, with coordinate `dropped` left out, crosses itself.
bool crosses_itself(const Ring& ring, Axis dropped) {
  std::vector<Point2D> flat;
  flat.reserve(ring.size());
  for (const Point3D& p : ring) {
    const auto [u, v] = world_plane_coords(p, dropped);
    flat.emplace_back(u, v);
  }
  std::vector<LineSegment2D> edges;
  edges.reserve(flat.size());
  for (std::size_t i = 0; i < flat.size(); ++i) {
    edges.push_back(LineSegment2D::Make(flat[i], flat[(i + 1) % flat.size()]));
  }
  return has_intersections(edges);
}

}  // namespace

Polygon3D::Polygon3D(const Ring& outer, const Plane& plane, double perimeter)
    : outer_(outer), plane_(plane), perimeter_(perimeter) {}

Polygon3D::Polygon3D(const Ring& outer, const Plane& plane, double perimeter,
                     const std::vector<Ring>& holes)
    : outer_(outer), holes_(holes), plane_(plane), perimeter_(perimeter) {}

Polygon3D::Polygon3D(Ring&& outer, const Plane& plane, double outer_area, double perimeter,
                     std::vector<Ring>&& holes)
    : outer_(std::move(outer)), holes_(std::move(holes)), plane_(plane), perimeter_(perimeter) {
  measured_ = detail::MeasuredAt<Measured>(
      Measured{unless_refused([&] { return area_in(plane_, outer_area, outer_, holes_); }),
               BBox3D(*this), unless_refused([&] { return flattened(plane_, outer_, holes_); })});
}

Polygon3D Polygon3D::Make(const Ring& points) {
  Ring ring = remove_collinear(points);
  require_outer(ring);
  const OrientedPlane oriented = plane_of(ring);
  const double perimeter = shape_twins::ring_perimeter(ring);
  return {std::move(ring), oriented.plane, oriented.area, perimeter, {}};
}

Polygon3D Polygon3D::Make(const Ring& outer, const std::vector<Ring>& holes) {
  Ring ring = shape_twins::clean_ring(outer);
  require_outer(ring);
  const OrientedPlane oriented = plane_of(ring);
  std::vector<Ring> cleaned;
  cleaned.reserve(holes.size());
  const std::optional<plane_fit::FittedPlane> outer_plane =
      holes.empty() ? std::nullopt : plane_fit::fit(ring);
  for (const Ring& hole : holes) {
    Ring h = shape_twins::clean_ring(hole);
    if (h.size() < 3) {
      throw shape_twins::too_few_points(
          "cannot create hole with less than 3 unique points; points are too close with ");
    }
    if (!are_coplanar(h))
      throw std::runtime_error("cannot create polygon holes non-coplanar points");
    if (!turns_seen_from_its_axis(h, are_cw))
      throw std::runtime_error("cannot create polygon holes in anti-clock-wise order");
    if (!on_plane_of(ring, outer_plane, h)) {
      throw std::runtime_error(
          "cannot create polygon holes that are not on the same plane as the outer loop");
    }
    cleaned.push_back(std::move(h));
  }
  const double perimeter = shape_twins::ring_perimeter(ring);
  return {std::move(ring), oriented.plane, oriented.area, perimeter, std::move(cleaned)};
}

const Point3D& Polygon3D::operator[](int i) const {
  shape_twins::require_index(i, outer_.size());
  return outer_[static_cast<std::size_t>(i)];
}

double Polygon3D::Area() const {
  const Measured* measured = measured_.Here();
  if (measured && measured->area) return *measured->area;
  return area_in(plane_, signed_area(outer_, plane_), outer_, holes_);
}

Point3D Polygon3D::Centroid() const {
  return shape_twins::rings_centroid(outer_, holes_, wide_area_in(plane_),
                                     [&](const Ring& r, const Point3D& ref) {
                                       return wide_range::centroid_about(r, plane_, ref);
                                     });
}

bool Polygon3D::IsSimple() const {
  const Axis dropped = plane_.normal().DominantAxis();
  if (crosses_itself(outer_, dropped)) return false;
  for (const Ring& hole : holes_) {
    if (crosses_itself(hole, dropped)) return false;
  }
  return true;
}

bool Polygon3D::IsOnBoundary(const Point3D& p) const {
  if (!plane_.Contains(p)) return false;
  const Measured* measured = measured_.Here();
  if (measured && measured->flat) return measured->flat->IsOnBoundary(plane_.ProjectInto(p));
  return flattened(plane_, outer_, holes_).IsOnBoundary(plane_.ProjectInto(p));
}

bool Polygon3D::Contains(const Point3D& p) const {
  const Measured* measured = measured_.Here();
  if (!(measured ? measured->box.Contains(p) : BBox3D(*this).Contains(p))) return false;
  if (!plane_.Contains(p)) return false;
  if (measured && measured->flat) return measured->flat->Contains(plane_.ProjectInto(p));
  return flattened(plane_, outer_, holes_).Contains(plane_.ProjectInto(p));
}

// The hull is taken in the world plane of the polygon's own normal, the first
// one Make checks orientation in, so Make accepts it; and it skips the hull's
// coplanarity test, which is of the unnormalised products and refuses large
// rings that Make accepted.
Polygon3D Polygon3D::ConvexHull() {
  return Make(points_at(outer_, convex_hull_indices(outer_, plane_.normal())));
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
