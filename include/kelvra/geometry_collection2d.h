// An ordered, heterogeneous collection of 2D geometries: points, lines, rays,
// segments, polylines, triangles, polygons and nested collections, held by
// value. Members are only ever appended; a nested collection counts as one
// member. Copying, comparing, writing and destroying walk nested collections
// without recursion, so any depth of nesting is safe.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "kelvra/geometry_entry.h"
#include "kelvra/line2d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/point2d.h"
#include "kelvra/polygon2d.h"
#include "kelvra/polyline2d.h"
#include "kelvra/ray2d.h"
#include "kelvra/triangle2d.h"

namespace kelvra {

class GeometryCollection2D {
 public:
  // A member as Get hands it out; the alternative's index is the kind code.
  using Member = std::variant<Point2D, Line2D, Ray2D, LineSegment2D, Polyline2D, Triangle2D,
                              Polygon2D, GeometryCollection2D>;

  GeometryCollection2D();
  // Deep copies; assigning a collection to itself changes nothing.
  GeometryCollection2D(const GeometryCollection2D& other);
  GeometryCollection2D& operator=(const GeometryCollection2D& other);
  GeometryCollection2D(GeometryCollection2D&& other) noexcept;
  GeometryCollection2D& operator=(GeometryCollection2D&& other) noexcept;
  ~GeometryCollection2D();

  // Each appends a copy of the value as the last member. The copy is taken
  // first, so adding a collection to itself nests the collection as it was.
  // Out of memory, std::bad_alloc leaves the collection as it was.
  void Add(const Point2D& point);
  void Add(const Line2D& line);
  void Add(const Ray2D& ray);
  void Add(const LineSegment2D& segment);
  void Add(const Polyline2D& polyline);
  void Add(const Triangle2D& triangle);
  void Add(const Polygon2D& polygon);
  void Add(const GeometryCollection2D& collection);

  std::size_t Size() const;
  // A copy of the member; std::out_of_range "index out of range" at or past
  // Size.
  Member Get(std::size_t position) const;
  // Same count and, position by position, members of the same kind equal by
  // their own AlmostEquals; never matched out of order.
  bool AlmostEquals(const GeometryCollection2D& other, double tolerance) const;

  // "GEOMETRYCOLLECTION EMPTY" or "GEOMETRYCOLLECTION (" members ")". A
  // nested collection's text does not read back (the member reader does not
  // recognise it), nor does a two-point polyline, which reads as a segment.
  std::string ToWkt() const;
  // Member texts are cut at commas outside brackets and read by
  // WktParser::FromWkt; only 2D members other than vectors are accepted.
  // "GEOMETRYCOLLECTION EMPTY" (any case, blanks around) is the empty
  // collection; as a member it does not read.
  static GeometryCollection2D FromWkt(const std::string& wkt);
  static GeometryCollection2D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  template <class Collection>
  friend struct detail::CollectionTwin;

  std::vector<GeometryEntry> entries_;
  std::vector<Point2D> points_;
  std::vector<Line2D> lines_;
  std::vector<LineSegment2D> segments_;
  std::vector<Ray2D> rays_;
  std::vector<Polyline2D> polylines_;
  std::vector<Triangle2D> triangles_;
  std::vector<Polygon2D> polygons_;
  std::vector<GeometryCollection2D> collections_;
};

bool operator==(const GeometryCollection2D& a, const GeometryCollection2D& b);
std::ostream& operator<<(std::ostream& os, const GeometryCollection2D& collection);

}  // namespace kelvra
