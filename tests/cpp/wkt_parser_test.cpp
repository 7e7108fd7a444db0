#include "kelvra/wkt_parser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "failing_alloc_test_support.h"
#include "test_support.h"

namespace kelvra {
namespace {

using namespace testing;

// The held alternative's index, or -1 for the empty result.
int IndexOf(const WktParser::Shape& shape) { return shape ? static_cast<int>(shape->index()) : -1; }

TEST(WktParser, RecognisesKindAndDimension) {
  struct Case {
    const char* text;
    int index;
    const char* written;  // WktParser::ToWkt of what was read
  };
  const Case cases[] = {
      {"VECTOR (1 2)", 0, "VECTOR (1 2)"},
      {"  VECTOR (1 2 3)\t", 9, "VECTOR (1 2 3)"},
      {"POINT (1 2)", 1, "POINT (1 2)"},
      {"POINT (1 2 3)", 10, "POINT (1 2 3)"},
      {"POINT (1 2) # remark", 1, "POINT (1 2)"},
      {"LINE (0 0, 1 1)", 2, "LINE (0 0, 1 1)"},
      {"LINE (0 0,10 10)", 2, "LINE (0 0, 10 10)"},
      {"RAY (0 0 0 ,10 0 0)", 12, "RAY (0 0 0, 1 0 0)"},
      {"LINE (0 0 0, 1 1 1)", 11, "LINE (0 0 0, 1 1 1)"},
      {"RAY (0 0, 1 0)", 3, "RAY (0 0, 1 0)"},
      {"RAY (0 0 0, 1 0 0)", 12, "RAY (0 0 0, 1 0 0)"},
      // One comma in the first brackets makes a segment, others a polyline.
      {"LINESTRING (0 0, 1 1)", 4, "LINESTRING (0 0, 1 1)"},
      {"LINESTRING (0 0, 1 1, 2 0)", 5, "LINESTRING (0 0, 1 1, 2 0)"},
      {"LINESTRING (0 0 0, 1 1 1)", 13, "LINESTRING (0 0 0, 1 1 1)"},
      {"LINESTRING (10 20 30,40 50 60)", 13, "LINESTRING (10 20 30, 40 50 60)"},
      {"LINESTRING (0 0 0, 1 1 1, 2 0 0)", 14, "LINESTRING (0 0 0, 1 1 1, 2 0 0)"},
      {"TRIANGLE (0 0, 1 0, 0 1)", 6, "TRIANGLE (0 0, 1 0, 0 1)"},
      {"TRIANGLE (0 0 0, 1 0 0, 0 1 0)", 15, "TRIANGLE (0 0 0, 1 0 0, 0 1 0)"},
      {"POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))", 7, "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))"},
      {"POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0))", 16,
       "POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0))"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string log;
    WktParser::Shape shape;
    log = captured_stderr([&] { shape = WktParser::FromWkt(c.text); });
    EXPECT_EQ(log, "");
    ASSERT_EQ(IndexOf(shape), c.index);
    EXPECT_EQ(WktParser::ToWkt(shape), c.written);
  }
}

TEST(WktParser, UnreadableTextsGiveNothingAndLog) {
  struct Case {
    std::string text;
    int lines;  // 2 where the type's reader ran and logged first
  };
  const Case cases[] = {
      {"", 1},
      {"   ", 1},
      {"point (1 2)", 1},  // the prefixes are case-sensitive
      {"x POINT (1 2)", 1},
      {"POINT (1 2 3 4)", 1},
      {"POINT ()", 1},
      {"POINT (a b)", 1},  // the count itself fails to convert
      {"POINT 1 2", 1},
      {"LINESTRING EMPTY", 1},
      {"LINESTRING (0 0)", 1},  // no comma after the "("
      {"LINESTRING (0 0, 1 1", 1},
      {"GEOMETRYCOLLECTION EMPTY", 1},
      {"GEOMETRYCOLLECTION (POINT (1 2))", 1},
      {"POLYGON (0 0, 1 0, 1 1)", 1},     // no "(("
      {"POLYGON ( (0 0, 1 0, 1 1))", 1},  // a blank between the brackets
      {"POINTX (1 2)", 2},
      {"LINE (1 2,)3 4", 2},
      {"LINE (0 0, 0 0)", 2},
      {"TRIANGLE (0 0, 1 0)", 2},
      {"POLYGON ((0 0, 1 0, 2 0, 0 0))", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WktParser::Shape shape = Point2D(0, 0);
    const std::string log = captured_stderr([&] { shape = WktParser::FromWkt(c.text); });
    EXPECT_FALSE(shape);
    EXPECT_EQ(log_lines(log, 'E'), c.lines) << log;
    // The last line quotes the text as passed, untrimmed, and names the unit.
    EXPECT_NE(log.rfind("wkt_parser.cpp"), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - c.text.size() - 1), c.text + "\n");
    EXPECT_NE(log.find("] unsupported geometry " + c.text), std::string::npos) << log;
  }
}

TEST(WktParser, ToWktWritesTheHeldValue) {
  EXPECT_EQ(error_of([] { WktParser::ToWkt(std::nullopt); }), "shape is nullopt");
  EXPECT_EQ(WktParser::ToWkt(Point2D(1, 2)), Point2D(1, 2).ToWkt());
  GeometryCollection3D c;
  c.Add(Point3D(1, 2, 3));
  EXPECT_EQ(WktParser::ToWkt(c), "GEOMETRYCOLLECTION (POINT (1 2 3))");
  const WktParser::Shape empty_2d = GeometryCollection2D();
  EXPECT_EQ(IndexOf(empty_2d), 8);
  EXPECT_EQ(WktParser::ToWkt(empty_2d), "GEOMETRYCOLLECTION EMPTY");
  PrecisionGuard one(1);
  EXPECT_EQ(WktParser::ToWkt(Vector3D(1.26, 0, -0.04)), "VECTOR (1.3 0 -0)");
}

TEST(WktParser, LongTextsReadInLinearTime) {
  std::string polyline = "LINESTRING (";
  for (int k = 0; k < 200000; ++k) {
    if (k) polyline += ", ";
    polyline += std::to_string(k) + (k % 2 ? " 1" : " 0");
  }
  polyline += ")";
  EXPECT_EQ(IndexOf(WktParser::FromWkt(polyline)), 5);
  std::string nested;
  for (int k = 0; k < 100000; ++k) nested += "POLYGON (";
  std::string log = captured_stderr([&] { EXPECT_FALSE(WktParser::FromWkt(nested)); });
  EXPECT_EQ(log_lines(log, 'E'), 1);
}

TEST(WktParser, AllocationFailuresReachTheCaller) {
  // The long number outgrows the short-string buffer of the token.
  for (const char* text : {"POINT (1 2 3)", "LINESTRING (0 0, 1.00000000000000000001 1, 2 0)",
                           "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 1 3, 3 3, 3 1, 1 1))"}) {
    SCOPED_TRACE(text);
    ExpectAllocationFailuresPass([&] { WktParser::FromWkt(text); });
  }
}

class WktParserFiles : public TempDir {
 protected:
  std::string write(const std::string& name, const std::string& content) {
    std::ofstream(path(name), std::ios::binary) << content;
    return path(name);
  }
};

struct Step {
  bool has_next_before;
  int index;  // of the Next result, -1 when empty
  int error_lines;
};

// Walks the file while HasNext, at most 20 times, recording each step.
std::vector<Step> Walk(WktParser& parser) {
  std::vector<Step> steps;
  for (int k = 0; k < 20 && parser.HasNext(); ++k) {
    Step step{true, -1, 0};
    const std::string log = captured_stderr([&] { step.index = IndexOf(parser.Next()); });
    step.error_lines = log_lines(log, 'E');
    steps.push_back(step);
  }
  return steps;
}

void ExpectSteps(const std::vector<Step>& got, const std::vector<Step>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(got[k].index, expected[k].index);
    EXPECT_EQ(got[k].error_lines, expected[k].error_lines);
  }
}

TEST_F(WktParserFiles, WalksRecordsSkippingComments) {
  {
    // Comment, blank line (a record that reads as nothing), point, and the
    // final line end: one more Next to reach the end of the file.
    WktParser parser = WktParser::Open(write("a.lsv", "# comment\n\nPOINT (1 2)\n"));
    ExpectSteps(Walk(parser), {{true, -1, 1}, {true, 1, 0}, {true, -1, 0}});
    EXPECT_FALSE(parser.HasNext());
    EXPECT_FALSE(parser.Next());
  }
  {
    // Without the final line end HasNext turns false with the last record.
    WktParser parser = WktParser::Open(
        write("b.lsv", "   # indented comment\nPOINT (1 2) # remark\n\t#\nRAY (0 0, 1 0)"));
    ExpectSteps(Walk(parser), {{true, 1, 0}, {true, 3, 0}});
  }
  {
    // A bad record does not stop the walk.
    WktParser parser = WktParser::Open(write("c.lsv", "POINTX (1 2)\nLINE (0 0 0, 1 1 1)\n"));
    ExpectSteps(Walk(parser), {{true, -1, 2}, {true, 11, 0}, {true, -1, 0}});
  }
  {
    WktParser parser = WktParser::Open(write("empty.lsv", ""));
    EXPECT_TRUE(parser.HasNext());
    ExpectSteps(Walk(parser), {{true, -1, 0}});
  }
}

TEST_F(WktParserFiles, OpenRefusesWhatIsNoRegularFile) {
  const std::string missing = path("missing.lsv");
  EXPECT_EQ(error_of([&] { WktParser::Open(missing); }), "file does not exist " + missing);
  EXPECT_EQ(error_of([&] { WktParser::Open(""); }), "file does not exist ");
  // Cut at the NUL this would name a readable file; whole, it names nothing.
  const std::string kept = write("kept.lsv", "POINT (1 2)\n");
  try {
    WktParser::Open(kept + '\0' + "tail");
    ADD_FAILURE() << "opened a path with a NUL byte";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "file does not exist " + kept);
  }
  // None of these ever reaches the end of the file; a FIFO without a writer
  // would block the open for ever.
  std::filesystem::create_directory(path("folder"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  for (const std::string& p : {path("folder"), path("fifo"), std::string("/dev/null")}) {
    EXPECT_EQ(error_of([&] { WktParser::Open(p); }), "could not open the file " + p);
  }
  // A name too long for the system fails in the status query itself.
  EXPECT_THROW(WktParser::Open(path(std::string(300, 'n'))), std::filesystem::filesystem_error);
}

TEST_F(WktParserFiles, SymbolicLinkToARegularFileOpens) {
  std::filesystem::create_symlink(write("target.lsv", "POINT (1 2)"), path("link.lsv"));
  WktParser parser = WktParser::Open(path("link.lsv"));
  EXPECT_EQ(IndexOf(parser.Next()), 1);
  EXPECT_FALSE(parser.HasNext());
  std::filesystem::create_symlink(path("nowhere"), path("dangling.lsv"));
  EXPECT_EQ(error_of([&] { WktParser::Open(path("dangling.lsv")); }),
            "file does not exist " + path("dangling.lsv"));
}

TEST_F(WktParserFiles, AFailedReadEndsTheWalk) {
  // A directory opens as a stream, but every read of it fails without
  // reaching the end of the file.
  std::filesystem::create_directory(path("folder"));
  std::ifstream stream(path("folder"));
  ASSERT_TRUE(stream.is_open());
  WktParser parser(path("folder"), std::move(stream));
  EXPECT_TRUE(parser.HasNext());
  ExpectSteps(Walk(parser), {{true, -1, 0}});
  EXPECT_FALSE(parser.HasNext());
  EXPECT_FALSE(parser.Next());
}

TEST_F(WktParserFiles, AllocationFailuresReachTheCaller) {
  // Both lines outgrow the short-string buffer while they are read.
  const std::string file =
      write("long.lsv", "# a comment longer than fifteen bytes\nPOINT (1.0000000000000000001 2)\n");
  ExpectAllocationFailuresPass([&] {
    WktParser parser = WktParser::Open(file);
    parser.Next();
  });
}

TEST_F(WktParserFiles, PathAndMove) {
  const std::string relative =
      std::filesystem::relative(write("p.lsv", "POINT (1 2)\nPOINT (3 4)\n")).string();
  const std::string as_passed = "./" + relative;
  WktParser parser = WktParser::Open(as_passed);
  EXPECT_EQ(parser.GetFilePath(), as_passed);
  EXPECT_EQ(IndexOf(parser.Next()), 1);
  WktParser moved(std::move(parser));
  EXPECT_EQ(moved.GetFilePath(), as_passed);
  EXPECT_TRUE(WktParser::ToWkt(moved.Next()) == "POINT (3 4)");
  EXPECT_FALSE(parser.HasNext());  // NOLINT(bugprone-use-after-move): holds no file
  EXPECT_FALSE(parser.Next());
}

}  // namespace
}  // namespace kelvra
