// Recognises the WKT text of any single geometry by its keyword and by the
// count of numbers in its first group, and walks record files: one WKT text
// per line, lines starting with "#" (after blanks) being comments.
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <variant>

#include "kelvra/geometry_collection2d.h"
#include "kelvra/geometry_collection3d.h"
#include "kelvra/vector2d.h"
#include "kelvra/vector3d.h"

namespace kelvra {

class WktParser {
 public:
  // What a text reads as; empty when nothing was read. FromWkt never yields
  // the collections: they are here so that ToWkt writes them too.
  using Shape = std::optional<
      std::variant<Vector2D, Point2D, Line2D, Ray2D, LineSegment2D, Polyline2D, Triangle2D,
                   Polygon2D, GeometryCollection2D, Vector3D, Point3D, Line3D, Ray3D, LineSegment3D,
                   Polyline3D, Triangle3D, Polygon3D, GeometryCollection3D>>;

  // Throws std::runtime_error "file does not exist " + path where nothing is
  // (a path with a NUL byte names nothing), "could not open the file " + path
  // for what is not a regular file (checked before opening, so a FIFO cannot
  // block) or cannot be read; std::filesystem::filesystem_error when the
  // status query itself fails. A symbolic link to a regular file opens.
  static WktParser Open(const std::string& path);

  WktParser(const std::string& path, std::ifstream&& file);
  WktParser(WktParser&& other) noexcept;
  WktParser(const WktParser&) = delete;
  WktParser& operator=(const WktParser&) = delete;
  ~WktParser();

  // True until a read has reached the end of the file or failed. After the
  // last line, when it ends with '\n', one more Next is needed to turn it
  // false.
  bool HasNext() const;
  // The next line that is not a comment, read by FromWkt (so a blank or bad
  // line gives the empty result, logged); empty at the end of the file and
  // after any failed read, without a log line.
  Shape Next();
  std::string GetFilePath() const;

  // Kind by the first of the case-sensitive prefixes "VECTOR", "POINT",
  // "LINESTRING", "LINE", "RAY", "TRIANGLE", "POLYGON" of the trimmed text;
  // a "LINESTRING" with one comma in its first bracket pair is a segment.
  // Anything unreadable logs "unsupported geometry " + the text and gives the
  // empty result; only std::bad_alloc escapes.
  static Shape FromWkt(const std::string& wkt);
  // The held value's own ToWkt; std::runtime_error "shape is nullopt" when
  // empty.
  static std::string ToWkt(const Shape& shape);

 private:
  std::string path_;
  std::ifstream file_;
  bool open_ = true;  // carried along by a move; nothing reads it
};

}  // namespace kelvra
