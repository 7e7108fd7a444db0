/*
 * Builds axis-aligned 3D boxes either from two given corners or from a shape's vertices. Each
 * shape constructor asks a shape_twins bounds helper for the extreme coordinates, and box_of turns
 * those bounds into the min and max points. An empty polyline or polygon throws a runtime_error.
 * The polyline, triangle and polygon use bounds_keeping_first, while the segment passes
 * Tie::kLast.
 */
#include "kelvra/bbox3d.h"

#include <array>
#include <span>
#include <stdexcept>

#include "kelvra/constants.h"
#include "kelvra/polygon3d.h"
#include "kelvra/polyline3d.h"
#include "kelvra/triangle3d.h"
#include "shape_twins.h"

namespace kelvra {

namespace {

using Bounds = shape_twins::Bounds<Point3D>;

BBox3D box_of(const Bounds& b) {
  return {shape_twins::point_from<Point3D>(b.min), shape_twins::point_from<Point3D>(b.max)};
}

// The vertices of a shape, which keeps them in one vector, without a copy.
template <class Shape>
std::span<const Point3D> vertices_of(const Shape& shape, std::size_t n) {
  // Needs n >= 1, since shape[0] must exist; callers throw on an empty shape before calling this.
  return {&shape[0], n};
}

// Every 3D shape box keeps the earliest of the coordinates that tie.
Bounds polyline_bounds(const Polyline3D& polyline) {
  if (polyline.Size() == 0) throw std::runtime_error("cannot make bounding box of empty polyline");
  return shape_twins::bounds_keeping_first(vertices_of(polyline, polyline.Size()));
}

Bounds triangle_bounds(const Triangle3D& t) {
  const std::array<Point3D, 3> points{t.A(), t.B(), t.C()};
  return shape_twins::bounds_keeping_first<Point3D>(points);
}

Bounds polygon_bounds(const Polygon3D& polygon) {
  // This check has to come before vertices_of, whose &shape[0] has no element to point at
  // otherwise.
  if (polygon.Size() == 0) throw std::runtime_error("cannot make bounding box of empty polygon");
  return shape_twins::bounds_keeping_first(vertices_of(polygon, polygon.Size()));
}

}  // namespace

BBox3D::BBox3D(const Point3D& min, const Point3D& max) : min_(min), max_(max) {}

// Both segment ends go straight to segment_bounds with Tie::kLast, where the 2D segment box passes
// Tie::kFirst.
BBox3D::BBox3D(const LineSegment3D& segment)
    : BBox3D(box_of(
          shape_twins::segment_bounds(segment.First(), segment.Last(), shape_twins::Tie::kLast))) {}

BBox3D::BBox3D(const Polyline3D& polyline) : BBox3D(box_of(polyline_bounds(polyline))) {}
BBox3D::BBox3D(const Triangle3D& triangle) : BBox3D(box_of(triangle_bounds(triangle))) {}
BBox3D::BBox3D(const Polygon3D& polygon) : BBox3D(box_of(polygon_bounds(polygon))) {}

bool BBox3D::Contains(const Point3D& p) const { return shape_twins::box_contains(min_, max_, p); }

// Boxes match only when both the min corners and the max corners lie within tolerance of each
// other, as Point3D::AlmostEquals measures it.
bool BBox3D::AlmostEquals(const BBox3D& other, double tolerance) const {
  return min_.AlmostEquals(other.min_, tolerance) && max_.AlmostEquals(other.max_, tolerance);
}

bool operator==(const BBox3D& a, const BBox3D& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }

}  // namespace kelvra
