// The 3D twin of GeometryCollection2D (GeometryEntry is shared): an ordered,
// heterogeneous collection of 3D geometries: points, lines, rays,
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
#include "kelvra/line3d.h"
#include "kelvra/line_segment3d.h"
#include "kelvra/point3d.h"
#include "kelvra/polygon3d.h"
#include "kelvra/polyline3d.h"
#include "kelvra/ray3d.h"
#include "kelvra/triangle3d.h"

namespace kelvra {

class GeometryCollection3D {
 public:
  // A member as Get hands it out; the alternative's index is the kind code.
  using Member = std::variant<Point3D, Line3D, Ray3D, LineSegment3D, Polyline3D, Triangle3D,
                              Polygon3D, GeometryCollection3D>;

  GeometryCollection3D();
  // Deep copies; assigning a collection to itself changes nothing.
  GeometryCollection3D(const GeometryCollection3D& other);
  GeometryCollection3D& operator=(const GeometryCollection3D& other);
  GeometryCollection3D(GeometryCollection3D&& other) noexcept;
  GeometryCollection3D& operator=(GeometryCollection3D&& other) noexcept;
  ~GeometryCollection3D();

  // Each appends a copy of the value as the last member. The copy is taken
  // first, so adding a collection to itself nests the collection as it was.
  // Out of memory, std::bad_alloc leaves the collection as it was.
  void Add(const Point3D& point);
  void Add(const Line3D& line);
  void Add(const Ray3D& ray);
  void Add(const LineSegment3D& segment);
  void Add(const Polyline3D& polyline);
  void Add(const Triangle3D& triangle);
  void Add(const Polygon3D& polygon);
  void Add(const GeometryCollection3D& collection);

  std::size_t Size() const;
  // A copy of the member; std::out_of_range "index out of range" at or past
  // Size.
  Member Get(std::size_t position) const;
  // Same count and, position by position, members of the same kind equal by
  // their own AlmostEquals; never matched out of order.
  bool AlmostEquals(const GeometryCollection3D& other, double tolerance) const;

  // "GEOMETRYCOLLECTION EMPTY" or "GEOMETRYCOLLECTION (" members ")". A
  // nested collection's text does not read back (the member reader does not
  // recognise it), nor does a two-point polyline, which reads as a segment.
  std::string ToWkt() const;
  // Member texts are cut at commas outside brackets and read by
  // WktParser::FromWkt; only 3D members other than vectors are accepted.
  // "GEOMETRYCOLLECTION EMPTY" (any case, blanks around) is the empty
  // collection; as a member it does not read.
  static GeometryCollection3D FromWkt(const std::string& wkt);
  static GeometryCollection3D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  template <class Collection>
  friend struct detail::CollectionTwin;

  std::vector<GeometryEntry> entries_;
  std::vector<Point3D> points_;
  std::vector<Line3D> lines_;
  std::vector<LineSegment3D> segments_;
  std::vector<Ray3D> rays_;
  std::vector<Polyline3D> polylines_;
  std::vector<Triangle3D> triangles_;
  std::vector<Polygon3D> polygons_;
  std::vector<GeometryCollection3D> collections_;
};

bool operator==(const GeometryCollection3D& a, const GeometryCollection3D& b);
std::ostream& operator<<(std::ostream& os, const GeometryCollection3D& collection);

}  // namespace kelvra
