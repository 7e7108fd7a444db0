#include "kelvra/geometry_collection2d.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <variant>

#include "collection_test_support.h"
#include "kelvra/point3d.h"

namespace kelvra {
namespace {

using namespace testing;

const char kUnit[] = "geometry_collection2d.cpp";

Polygon2D SquareWithHole() {
  return Polygon2D::Make({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}});
}

// One member of every kind but the nested collection, in kind order.
GeometryCollection2D AllKinds() {
  GeometryCollection2D c;
  c.Add(Point2D(1, 2));
  c.Add(Line2D::Make(Point2D(0, 0), Point2D(1, 1)));
  c.Add(Ray2D::Make(Point2D(0, 0), Vector2D(1, 0)));
  c.Add(LineSegment2D::Make(Point2D(0, 0), Point2D(1, 1)));
  c.Add(Polyline2D::Make({{0, 0}, {1, 1}, {2, 0}}));
  c.Add(Triangle2D::Make({0, 0}, {1, 0}, {0, 1}));
  c.Add(SquareWithHole());
  return c;
}

const char kAllKindsText[] =
    "GEOMETRYCOLLECTION (POINT (1 2), LINE (0 0, 1 1), RAY (0 0, 1 0), LINESTRING (0 0, 1 1), "
    "LINESTRING (0 0, 1 1, 2 0), TRIANGLE (0 0, 1 0, 0 1), "
    "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 1 3, 3 3, 3 1, 1 1)))";

TEST(GeometryCollection2D, EmptyCollection) {
  const GeometryCollection2D c;
  EXPECT_EQ(c.Size(), 0u);
  EXPECT_EQ(c.ToWkt(), "GEOMETRYCOLLECTION EMPTY");
  EXPECT_EQ(error_of([&] { c.Get(0); }), "index out of range");
  EXPECT_THROW(c.Get(0), std::out_of_range);
  EXPECT_TRUE(c == GeometryCollection2D());
  std::ostringstream os;
  os << c;
  EXPECT_EQ(os.str(), "GEOMETRYCOLLECTION EMPTY");
}

TEST(GeometryCollection2D, MembersKeepTheirKindAndOrder) {
  GeometryCollection2D c = AllKinds();
  c.Add(GeometryCollection2D());
  ASSERT_EQ(c.Size(), 8u);
  // The kind code is the alternative's index: ray 2 before segment 3.
  for (std::size_t k = 0; k < c.Size(); ++k) EXPECT_EQ(c.Get(k).index(), k);
  EXPECT_TRUE(std::get<Point2D>(c.Get(0)) == Point2D(1, 2));
  EXPECT_TRUE(std::get<Ray2D>(c.Get(2)) == Ray2D::Make(Point2D(0, 0), Vector2D(1, 0)));
  EXPECT_TRUE(std::get<Polygon2D>(c.Get(6)) == SquareWithHole());
  EXPECT_EQ(std::get<GeometryCollection2D>(c.Get(7)).Size(), 0u);
  EXPECT_EQ(error_of([&] { c.Get(8); }), "index out of range");

  // Two points apart from the other kinds still get the indices 0, 1.
  c.Add(Point2D(5, 6));
  EXPECT_TRUE(std::get<Point2D>(c.Get(8)) == Point2D(5, 6));
}

TEST(GeometryCollection2D, WritesAndReadsEveryKind) {
  const GeometryCollection2D c = AllKinds();
  EXPECT_EQ(c.ToWkt(), kAllKindsText);
  // The commas inside the members' brackets do not cut.
  EXPECT_TRUE(GeometryCollection2D::FromWkt(kAllKindsText) == c);

  GeometryCollection2D nested;
  nested.Add(Point2D(1, 2));
  nested.Add(LineSegment2D::Make(Point2D(0, 0), Point2D(1, 1)));
  nested.Add(GeometryCollection2D());
  EXPECT_EQ(nested.ToWkt(),
            "GEOMETRYCOLLECTION (POINT (1 2), LINESTRING (0 0, 1 1), GEOMETRYCOLLECTION EMPTY)");
}

TEST(GeometryCollection2D, ReadingEdgeCases) {
  struct Case {
    const char* text;
    std::size_t size;
  };
  const Case accepted[] = {
      {"GEOMETRYCOLLECTION ()", 0},
      {"  geometrycollection\t(POINT (1 2))", 1},        // keyword in any case
      {"GEOMETRYCOLLECTION (POINT (1 2)) trailing", 1},  // after the last ")"
      // A missing comma drops the next member: the point reader ignores it.
      {"GEOMETRYCOLLECTION (POINT (1 2) POINT (3 4))", 1},
      {"GEOMETRYCOLLECTION (POINT (1 2),LINESTRING (0 0, 1 1, 2 2))", 2},
      // Members of two points need no blank after their comma either.
      {"GEOMETRYCOLLECTION (LINE (1 2,3 4),RAY (0 0 ,1 0),LINESTRING (0 0,1 1))", 3},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GeometryCollection2D::FromWkt(c.text).Size(), c.size);
  }
  const std::string point3 = typeid(Point3D).name();
  const std::string vector2 = typeid(Vector2D).name();
  const Rejected rejected[] = {
      {"", "brakets"},
      {"GEOMETRYCOLLECTION (POINT (1 2)",
       "bad format of str POINT (1 2"},  // last ")" is the point's
      {"GEOMETRYCOLLECTION (", "brakets"},
      {"COLLECTION (POINT (1 2))", "geometry name"},
      {"GEOMETRYCOLLECTION ( )", "bad format of str "},
      {"GEOMETRYCOLLECTION (POINT (1 2),)", "bad format of str "},
      {"GEOMETRYCOLLECTION (,POINT (1 2))", "bad format of str "},
      {"GEOMETRYCOLLECTION (point (1 2))", "bad format of str point (1 2)"},
      {"GEOMETRYCOLLECTION (GEOMETRYCOLLECTION EMPTY)",
       "bad format of str GEOMETRYCOLLECTION EMPTY"},
      {"GEOMETRYCOLLECTION (POINT (1 2), POINT (1 2 3))", "unsupported geometry type " + point3},
      {"GEOMETRYCOLLECTION (VECTOR (1 2))", "unsupported geometry type " + vector2},
  };
  for (const auto& r : rejected)
    ExpectCollectionRejects<GeometryCollection2D>(r.text, r.message, kUnit);
}

TEST(GeometryCollection2D, AFailedMemberLogsItsReadersFirst) {
  const std::string text = "GEOMETRYCOLLECTION (POINT (1 2), LINE (1 2, 1 2))";
  const std::string log = captured_stderr([&] {
    EXPECT_EQ(error_of([&] { GeometryCollection2D::FromWkt(text); }), "failed to parse WKT");
  });
  // The line reader, the parser, then the collection.
  EXPECT_EQ(log_lines(log, 'E'), 3) << log;
  const auto line = log.find("bad format of str LINE (1 2, 1 2)");
  const auto parser = log.find("unsupported geometry LINE (1 2, 1 2)");
  const auto collection = log.find("] bad format of str LINE (1 2, 1 2)", parser);
  EXPECT_LT(line, parser);
  EXPECT_NE(collection, std::string::npos) << log;
}

TEST(GeometryCollection2D, TextsThatDoNotReadBackAsWritten) {
  // A two-point polyline is written with one comma and reads as a segment.
  GeometryCollection2D c;
  c.Add(Polyline2D::Make({{0, 0}, {1, 1}}));
  const GeometryCollection2D back = GeometryCollection2D::FromWkt(c.ToWkt());
  EXPECT_EQ(back.Get(0).index(), 3u);
  EXPECT_FALSE(back == c);
  // A nested collection's text is no member text.
  GeometryCollection2D outer;
  outer.Add(c);
  EXPECT_EQ(
      error_of([&] { captured_stderr([&] { GeometryCollection2D::FromWkt(outer.ToWkt()); }); }),
      "failed to parse WKT");
}

TEST(GeometryCollection2D, EqualityIsMemberByMemberInOrder) {
  const Point2D p(1, 2);
  const LineSegment2D s = LineSegment2D::Make(Point2D(0, 0), Point2D(1, 1));
  GeometryCollection2D ab, ba;
  ab.Add(p);
  ab.Add(s);
  ba.Add(s);
  ba.Add(p);
  EXPECT_FALSE(ab == ba);
  GeometryCollection2D longer = ab;
  longer.Add(p);
  EXPECT_FALSE(ab == longer);
  EXPECT_FALSE(longer == ab);
  // Same geometry, another kind: a two-point polyline is no segment.
  GeometryCollection2D as_segment, as_polyline;
  as_segment.Add(s);
  as_polyline.Add(Polyline2D::Make({{0, 0}, {1, 1}}));
  EXPECT_FALSE(as_segment == as_polyline);
  // Each member by its own rule: a segment equals its reverse.
  GeometryCollection2D reversed;
  reversed.Add(p);
  reversed.Add(LineSegment2D::Make(Point2D(1, 1), Point2D(0, 0)));
  EXPECT_TRUE(ab == reversed);
  // Within the tolerance given, or the thread's.
  GeometryCollection2D moved;
  moved.Add(Point2D(1.0005, 2));
  moved.Add(s);
  EXPECT_TRUE(ab == moved);
  EXPECT_FALSE(ab.AlmostEquals(moved, 1e-4));
  PrecisionGuard six(6);
  EXPECT_FALSE(ab == moved);
}

TEST(GeometryCollection2D, CopiesAreDeepAndIndependent) {
  GeometryCollection2D inner = AllKinds();
  GeometryCollection2D c;
  c.Add(inner);
  inner.Add(Point2D(9, 9));  // the added copy does not follow
  EXPECT_EQ(std::get<7>(c.Get(0)).Size(), 7u);
  auto got = std::get<7>(c.Get(0));
  got.Add(Point2D(9, 9));  // nor does the collection follow what Get gave
  EXPECT_EQ(std::get<7>(c.Get(0)).Size(), 7u);

  GeometryCollection2D assigned;
  assigned = c;
  GeometryCollection2D& alias = assigned;  // self-assignment on purpose
  assigned = alias;                        // no change
  EXPECT_TRUE(assigned == c);
  c.Add(Point2D(0, 0));
  EXPECT_EQ(assigned.Size(), 1u);
}

TEST(GeometryCollection2D, AddingACollectionToItself) {
  ExpectSelfAddNestsTheEarlierCollection(AllKinds());
}

TEST(GeometryCollection2D, DeepNestingUsesNoStackPerLevel) {
  ExpectDeepNestingIsSafe<GeometryCollection2D>(Point2D(1, 2));
}

TEST(GeometryCollection2D, LongAndDeeplyBracketedTextsReadInLinearTime) {
  // 200,000 members: cutting must not rescan the content for every comma.
  std::string text = "GEOMETRYCOLLECTION (";
  for (int k = 0; k < 200000; ++k) text += k ? ", POINT (1 2)" : "POINT (1 2)";
  text += ")";
  EXPECT_EQ(GeometryCollection2D::FromWkt(text).Size(), 200000u);
  // 100,000 nested collection texts: one member text that is not read.
  std::string nested;
  for (int k = 0; k < 100000; ++k) nested += "GEOMETRYCOLLECTION (";
  nested += "POINT (1 2)" + std::string(100000, ')');
  std::string error;
  captured_stderr([&] { error = error_of([&] { GeometryCollection2D::FromWkt(nested); }); });
  EXPECT_EQ(error, "failed to parse WKT");
}

TEST(GeometryCollection2D, AllocationFailuresReachTheCaller) {
  ExpectAddIsAllOrNothing(AllKinds(), SquareWithHole());
  ExpectAddIsAllOrNothing(AllKinds(), AllKinds());
  ExpectAllocationFailuresPass([] { GeometryCollection2D::FromWkt(kAllKindsText); });
  const GeometryCollection2D c = AllKinds();
  ExpectAllocationFailuresPass([&] { c.ToWkt(); });
  ExpectAllocationFailuresPass([&] { GeometryCollection2D copy = c; });
}

class GeometryCollection2DFiles : public TempDir {};

TEST_F(GeometryCollection2DFiles, FileRoundTripAndFailures) {
  const GeometryCollection2D c = AllKinds();
  c.ToFile(path("c.wkt"));
  EXPECT_TRUE(GeometryCollection2D::FromFile(path("c.wkt")) == c);
  ExpectFileFailuresLogOnce(c, dir_);
}

TEST_F(GeometryCollection2DFiles, EmptyTextReadsBack) {
  ExpectEmptyTextReadsBack<GeometryCollection2D>(path("empty.wkt"), kUnit);
}

}  // namespace
}  // namespace kelvra
