// The planar polygon with holes: an outer ring and hole rings, stored open
// (the first vertex is not repeated) and read as closed. Make cleans the rings
// and keeps the outer ring counter-clockwise and every hole clockwise; the
// measures and point tests rely on that. Nothing checks that holes lie inside
// the outer ring or that a ring does not cross itself (IsSimple tells).
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "kelvra/bbox2d.h"
#include "kelvra/calc_utils2d.h"
#include "kelvra/detail/edge_index_slot.h"
#include "kelvra/detail/measured_at.h"
#include "kelvra/line2d.h"
#include "kelvra/line_segment2d.h"
#include "kelvra/point2d.h"
#include "kelvra/ray2d.h"

namespace kelvra {

class Polygon2D {
 public:
  // The constructors copy what they are given and check nothing.
  Polygon2D(const std::vector<Point2D>& outer, double perimeter);
  Polygon2D(const std::vector<Point2D>& outer, double perimeter,
            const std::vector<std::vector<Point2D>>& holes);
  Polygon2D(const Polygon2D& other) = default;
  Polygon2D& operator=(const Polygon2D& other) = default;
  // A moved-from polygon has no vertices and keeps no measures of them.
  Polygon2D(Polygon2D&& other) noexcept = default;
  Polygon2D& operator=(Polygon2D&& other) noexcept = default;
  // Out of line, so that the measures' nested optionals are not inlined into
  // every scope that ends a polygon's life, where g++ 12 takes paths it
  // cannot follow for uses of uninitialised values.
  ~Polygon2D();

  // The ring cleaned, then at least 3 points and a signed area beyond the
  // tolerance. The cleaning drops only vertices whose going leaves the
  // ring's signed area: one within the tolerance of the vertex kept before
  // it, last ones within the tolerance of the first (a ring given closed),
  // and the middle of a collinear triple, where the ring goes straight on or
  // turns back (a spike's tip), testing the triple each drop leaves again;
  // the measures take the ring kept as it is. Collinearity compares a cross
  // product with the tolerance, so a square of side 0.03 is refused at
  // precision 3 (0.0009 < 0.001) though its corners lie far apart. Throws
  // std::runtime_error "cannot create polygon with less than 3 unique points;
  // points  are too close with <n> decimals precision" (two blanks) or
  // "cannot create polygon with points in anti clock-wise order".
  static Polygon2D Make(const std::vector<Point2D>& points);
  // Every ring cleaned as above. The outer ring's errors as above (one blank
  // in "points are"); then per hole "cannot create hole with less than 3
  // unique points; points are too close with <n> decimals precision" or
  // "cannot create polygon holes in anti-clock-wise order".
  static Polygon2D Make(const std::vector<Point2D>& outer,
                        const std::vector<std::vector<Point2D>>& holes);

  std::size_t Size() const { return outer_.size(); }
  // An outer vertex; throws std::out_of_range "Index out of range".
  const Point2D& operator[](int i) const;
  std::vector<Point2D> ToPoints() { return outer_; }
  // The closed outer ring; valid while this polygon lives unchanged.
  SegmentRange2D ToSegments() const { return {&outer_, true}; }

  // Signed: the outer ring's area plus the (negative) areas of the holes.
  double Area() const;
  // Area centroid with the holes taken out. Throws std::runtime_error
  // "centroid of a polygon with zero area" when the total area is within the
  // tolerance of 0, and the errors of centroid() for a degenerate ring.
  Point2D Centroid() const;
  // The stored length of the closed outer ring.
  double Perimeter() const { return perimeter_; }
  // No ring crosses itself; rings are not tested against each other.
  bool IsSimple() const;
  // On an edge of any ring (LineSegment2D::Contains); an edge whose ends are
  // within the tolerance throws LineSegment2D::Make's error.
  bool IsOnBoundary(const Point2D& p) const;
  // Inside the outer ring and not inside a hole, boundaries included: true
  // wherever IsOnBoundary is, also beyond the box (an edge holds points up to
  // the tolerance times its length beyond its ends); farther than the
  // tolerance from every edge, as a distance, exactly the points inside.
  // Points within the tolerance outside may count as inside. Outside the
  // box, where IsOnBoundary throws, false.
  // Asked often, a polygon that Make measured tests only the edges near p's
  // height (see EdgeIndexSlot), with the same answers; several threads may
  // ask one polygon at once.
  bool Contains(const Point2D& p) const;
  // Make of the hull of the outer ring (the holes play no part), or the
  // hull's ring as it is where Make's cleaning would leave a vertex of the
  // polygon farther than the tolerance outside what it keeps.
  Polygon2D ConvexHull();

  // Ring sizes, then every vertex at the same index; the perimeter is not
  // compared and no rotation of a ring is tried.
  bool AlmostEquals(const Polygon2D& other, double tolerance) const;

  // Not provided: each throws std::runtime_error "not implemented".
  double DistanceTo(const Point2D& p) const;
  bool Intersects(const Line2D& line) const;
  bool Intersects(const Ray2D& ray) const;
  bool Intersects(const LineSegment2D& segment) const;
  PointIntersection2D Intersection(const Line2D& line) const;
  PointIntersection2D Intersection(const Ray2D& ray) const;
  PointIntersection2D Intersection(const LineSegment2D& segment) const;

  // "POLYGON ((x y, ..., first), (hole ...))"; "POLYGON EMPTY" without outer
  // vertices (which is not read back).
  std::string ToWkt() const;
  static Polygon2D FromWkt(const std::string& wkt);
  static Polygon2D FromFile(const std::string& path);
  void ToFile(const std::string& path) const;

 private:
  // What Make measured on the cleaned rings at the precision it ran with: the
  // total signed area, the outer ring's box, the box within which the edges
  // of all rings hold points (the boundary test's reach, which can pass the
  // outer ring's box by more than the tolerance) with the margin by which it
  // passes the vertices, a bound on the cross product of an edge with a
  // point equal to one of its ends within the tolerance, and whether every
  // edge of every ring has its ends apart beyond the tolerance. Area,
  // IsOnBoundary and Contains reuse them while the calling thread's
  // precision is that one and compute them afresh otherwise; the unchecked
  // constructors store none. Where the rings suit it (`indexed`), the point
  // tests at that precision keep the index of their edges in index_.
  struct Measured {
    double area;
    BBox2D box;
    BBox2D reach;
    double margin;
    double end_cross;
    bool edges_apart;
    bool indexed;
  };

  // How far beyond the box of all vertices an edge may hold a point, also
  // bounding that point's distance from the edge. Polygon3D, whose point
  // tests ask the flattened polygon, bounds its own box by it.
  friend class Polygon3D;
  double BoundaryMargin() const;

  // Make's: takes the cleaned rings and their total signed area, and measures
  // the box and the edges at the calling thread's precision.
  Polygon2D(std::vector<Point2D>&& outer, double perimeter,
            std::vector<std::vector<Point2D>>&& holes, double area);

  std::vector<Point2D> outer_;
  std::vector<std::vector<Point2D>> holes_;
  double perimeter_;
  // Some coordinate of a ring reaches 2^500: the point tests' cross
  // products may overflow and are checked for it.
  bool wide_;
  detail::MeasuredAt<Measured> measured_;
  detail::EdgeIndexSlot index_;
};

bool operator==(const Polygon2D& a, const Polygon2D& b);
std::ostream& operator<<(std::ostream& os, const Polygon2D& polygon);

}  // namespace kelvra
