// The 3D twin shares its logic with GeometryCollection2D, whose test covers
// the reading rules in full; here the 3D members, the dimension refusals and
// the shared safety checks.
#include "kelvra/geometry_collection3d.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <variant>

#include "collection_test_support.h"
#include "kelvra/polyline2d.h"
#include "tilted_polygons_test_support.h"

namespace kelvra {
namespace {

using namespace testing;

// The unit's source file name, handed with each case to the shared rejection and empty-text
// checks.
const char kUnit[] = "geometry_collection3d.cpp";

// One member of each kind but the nested collection, added in kind order so that member k has
// variant index k; unlike the 2D test, the polygon has no hole.
GeometryCollection3D AllKinds() {
  GeometryCollection3D c;
  c.Add(Point3D(1, 2, 3));
  c.Add(Line3D::Make(Point3D(0, 0, 0), Point3D(1, 1, 1)));
  c.Add(Ray3D::Make(Point3D(0, 0, 0), Vector3D(1, 0, 0)));
  c.Add(LineSegment3D::Make(Point3D(0, 0, 0), Point3D(1, 1, 1)));
  c.Add(Polyline3D::Make({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
  c.Add(Triangle3D::Make({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  c.Add(Polygon3D::Make({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}));
  return c;
}

// Exactly what AllKinds writes: the segment comes out as a two-point LINESTRING, and the polygon's
// ring repeats its first vertex to close.
const char kAllKindsText[] =
    "GEOMETRYCOLLECTION (POINT (1 2 3), LINE (0 0 0, 1 1 1), RAY (0 0 0, 1 0 0), "
    "LINESTRING (0 0 0, 1 1 1), LINESTRING (0 0 0, 1 1 0, 2 0 0), "
    "TRIANGLE (0 0 0, 1 0 0, 0 1 0), POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0)))";

TEST(GeometryCollection3D, EveryKindWritesReadsAndKeepsItsCode) {
  GeometryCollection3D c = AllKinds();
  EXPECT_EQ(c.ToWkt(), kAllKindsText);
  const GeometryCollection3D back = GeometryCollection3D::FromWkt(kAllKindsText);
  EXPECT_TRUE(back == c);
  // The nested empty collection becomes member 7, so the indices run from 0 to 7 and Get(8) is the
  // first index out of range.
  c.Add(GeometryCollection3D());
  for (std::size_t k = 0; k < c.Size(); ++k) EXPECT_EQ(c.Get(k).index(), k);
  EXPECT_TRUE(std::get<Point3D>(c.Get(0)) == Point3D(1, 2, 3));
  EXPECT_EQ(error_of([&] { c.Get(8); }), "index out of range");
  EXPECT_EQ(GeometryCollection3D().ToWkt(), "GEOMETRYCOLLECTION EMPTY");
  EXPECT_EQ(GeometryCollection3D::FromWkt("geometrycollection ()").Size(), 0u);
}

TEST(GeometryCollection3D, RefusesVectorsAnd2DMembers) {
  // Each message names, through typeid, the type a member text was read as, so a 2D point, a 2D
  // polyline and a 3D vector are each refused by their type; a nested collection text is no member
  // text, and a collection named MULTIPOINT fails on its name.
  const Rejected cases[] = {
      {"GEOMETRYCOLLECTION (POINT (1 2 3), POINT (1 2))",
       std::string("unsupported geometry type ") + typeid(Point2D).name()},
      {"GEOMETRYCOLLECTION (LINESTRING (0 0, 1 1, 2 0))",
       std::string("unsupported geometry type ") + typeid(Polyline2D).name()},
      {"GEOMETRYCOLLECTION (VECTOR (1 2 3))",
       std::string("unsupported geometry type ") + typeid(Vector3D).name()},
      {"GEOMETRYCOLLECTION (GEOMETRYCOLLECTION EMPTY)",
       "bad format of str GEOMETRYCOLLECTION EMPTY"},
      {"MULTIPOINT (POINT (1 2 3))", "geometry name"},
  };
  for (const auto& r : cases) {
    ExpectCollectionRejects<GeometryCollection3D>(r.text, r.message, kUnit);
  }
}

TEST(GeometryCollection3D, EqualityCopiesAndSelfAdd) {
  const GeometryCollection3D c = AllKinds();
  GeometryCollection3D shifted;
  // Already unequal by size, one member against seven; against the one-point text, the 0.01 shift
  // lies within the tolerance of 0.1 given.
  shifted.Add(Point3D(1, 2, 3.01));
  EXPECT_FALSE(shifted == c);
  EXPECT_TRUE(shifted.AlmostEquals(
      GeometryCollection3D::FromWkt("GEOMETRYCOLLECTION (POINT (1 2 3))"), 0.1));
  GeometryCollection3D outer;
  outer.Add(c);
  // A copy of the nested member: adding to it leaves the member in outer at c's size.
  auto inner = std::get<GeometryCollection3D>(outer.Get(0));
  inner.Add(Point3D(0, 0, 0));
  EXPECT_EQ(std::get<GeometryCollection3D>(outer.Get(0)).Size(), c.Size());
  ExpectSelfAddNestsTheEarlierCollection(c);
}

TEST(GeometryCollection3D, DeepNestingUsesNoStackPerLevel) {
  ExpectDeepNestingIsSafe<GeometryCollection3D>(Point3D(1, 2, 3));
}

TEST(GeometryCollection3D, AllocationFailuresReachTheCaller) {
  // Under each failing allocation, Add must either complete or leave the collection as it was,
  // both for a plain polygon and for a whole collection.
  ExpectAddIsAllOrNothing(AllKinds(), Polygon3D::Make({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}));
  ExpectAddIsAllOrNothing(AllKinds(), AllKinds());
  ExpectAllocationFailuresPass([] { GeometryCollection3D::FromWkt(kAllKindsText); });
}

class GeometryCollection3DFiles : public TempDir {};

TEST_F(GeometryCollection3DFiles, FileRoundTripAndFailures) {
  const GeometryCollection3D c = AllKinds();
  c.ToFile(path("c.wkt"));
  EXPECT_TRUE(GeometryCollection3D::FromFile(path("c.wkt")) == c);
  ExpectFileFailuresLogOnce(c, dir_);
}

TEST_F(GeometryCollection3DFiles, EmptyTextReadsBack) {
  ExpectEmptyTextReadsBack<GeometryCollection3D>(path("empty.wkt"), kUnit);
}

// Polygons large and tilted, and in planes near a tie of axes, written at
// the precision, read back.
TEST_F(GeometryCollection3DFiles, WrittenPolygonsReadBack) {
  // At each precision, the collection with the generated tilted and near-tie polygons added must
  // read back equal both from its text and from its file; the trace prints that text on failure.
  for (const int precision : {3, 6, 9}) {
    PrecisionGuard guard(precision);
    GeometryCollection3D c = AllKinds();
    for (const Polygon3D& p : TiltedPolygons(200 + precision, 30)) c.Add(p);
    for (const Polygon3D& p : NearTiePolygons(210 + precision, 30)) c.Add(p);
    SCOPED_TRACE(c.ToWkt());
    EXPECT_TRUE(GeometryCollection3D::FromWkt(c.ToWkt()) == c);
    c.ToFile(path("c.wkt"));
    EXPECT_TRUE(GeometryCollection3D::FromFile(path("c.wkt")) == c);
  }
}

}  // namespace
}  // namespace kelvra
