/*
 * Builds axis-aligned 2D boxes either from two given corners or from a shape's vertices. Each
 * shape constructor asks a shape_twins bounds helper for the smallest and largest coordinates, and
 * box_of turns those bounds into the min and max points. Polylines and polygons must have at least
 * one vertex or a runtime_error is thrown. Each shape passes its own tie rule: the segment uses
 * Tie::kFirst, the polyline bounds_keeping_last, and the triangle and polygon
 * bounds_keeping_first.
 */
#include "kelvra/bbox2d.h"

#include <array>
#include <span>
#include <stdexcept>

#include "kelvra/constants.h"
#include "kelvra/polygon2d.h"
#include "kelvra/polyline2d.h"
#include "kelvra/triangle2d.h"
#include "shape_twins.h"

namespace kelvra {

namespace {

using Bounds = shape_twins::Bounds<Point2D>;

BBox2D box_of(const Bounds& b) {
  return {shape_twins::point_from<Point2D>(b.min), shape_twins::point_from<Point2D>(b.max)};
}

// The vertices of a shape, which keeps them in one vector, without a copy.
template <class Shape>
std::span<const Point2D> vertices_of(const Shape& shape, std::size_t n) {
  // Needs n >= 1, since shape[0] must exist; callers throw on an empty shape before calling this.
  return {&shape[0], n};
}

Bounds polyline_bounds(const Polyline2D& polyline) {
  if (polyline.Size() == 0) throw std::runtime_error("cannot make bounding box of empty polyline");
  return shape_twins::bounds_keeping_last(vertices_of(polyline, polyline.Size()));
}

Bounds triangle_bounds(const Triangle2D& t) {
  // A triangle gives its corners through three accessors, so they are copied into a local array to
  // form one span.
  const std::array<Point2D, 3> points{t.A(), t.B(), t.C()};
  return shape_twins::bounds_keeping_first<Point2D>(points);
}

Bounds polygon_bounds(const Polygon2D& polygon) {
  if (polygon.Size() == 0) throw std::runtime_error("cannot make bounding box of empty polygon");
  return shape_twins::bounds_keeping_first(vertices_of(polygon, polygon.Size()));
}

}  // namespace

// The corners are stored as given, without being reordered.
BBox2D::BBox2D(const Point2D& min, const Point2D& max) : min_(min), max_(max) {}

BBox2D::BBox2D(const LineSegment2D& segment)
    : BBox2D(box_of(shape_twins::segment_bounds(segment.First(), segment.Last(),
                                                shape_twins::Tie::kFirst))) {}

BBox2D::BBox2D(const Polyline2D& polyline) : BBox2D(box_of(polyline_bounds(polyline))) {}
BBox2D::BBox2D(const Triangle2D& triangle) : BBox2D(box_of(triangle_bounds(triangle))) {}
BBox2D::BBox2D(const Polygon2D& polygon) : BBox2D(box_of(polygon_bounds(polygon))) {}

bool BBox2D::Contains(const Point2D& p) const { return shape_twins::box_contains(min_, max_, p); }

bool BBox2D::AlmostEquals(const BBox2D& other, double tolerance) const {
  return min_.AlmostEquals(other.min_, tolerance) && max_.AlmostEquals(other.max_, tolerance);
}

// Equality allows DOUBLE_EPSILON per corner, so it is a tolerance test rather than an exact match.
bool operator==(const BBox2D& a, const BBox2D& b) { return a.AlmostEquals(b, DOUBLE_EPSILON); }

}  // namespace kelvra
