#include "kelvra/wkt_parser.h"

#include <cctype>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "kelvra/utils.h"
#include "log_sites.h"
#include "wkt_io.h"

namespace kelvra {

namespace {

[[noreturn]] void fail(const char* message) { throw std::runtime_error(message); }

// 0 for a group of two numbers (2D), 1 for three (3D); the conversion errors
// of tokenize_to_doubles pass.
int dimension_code(std::string_view group) {
  const auto count = tokenize_to_doubles(std::string(group), ' ').size();
  if (count == 2) return 0;
  if (count == 3) return 1;
  fail("bad number format, not 2D or 3D");
}

// The numbers between the first "(" and the first ")" after it.
int GetDimentionSingleElement(std::string_view text) {
  const auto open = text.find('(');
  if (open == std::string_view::npos) fail("brakets");
  const auto close = text.find(')', open + 1);
  if (close == std::string_view::npos) fail("brakets");
  return dimension_code(text.substr(open + 1, close - open - 1));
}

// The numbers after the first "(" (with `nested`, after the first "((") up to
// the first comma.
int GetDimentionMultiElementCommaSeparated(std::string_view text, bool nested) {
  const auto open = text.find(nested ? "((" : "(");
  if (open == std::string_view::npos) fail("brakets");
  const auto begin = open + (nested ? 2 : 1);
  const auto comma = text.find(',', begin);
  if (comma == std::string_view::npos) fail("brakets");
  return dimension_code(text.substr(begin, comma - begin));
}

// The commas between the first "(" and the first ")" after it.
std::size_t first_group_commas(std::string_view text) {
  const auto open = text.find('(');
  if (open == std::string_view::npos) fail("brakets");
  const auto close = text.find(')', open + 1);
  if (close == std::string_view::npos) fail("brakets");
  std::size_t commas = 0;
  for (std::size_t i = open + 1; i < close; ++i) commas += text[i] == ',';
  return commas;
}

// The first byte that is not white space is "#" (what trim then starts with).
bool is_comment(const std::string& line) {
  for (const char c : line) {
    if (!std::isspace(static_cast<unsigned char>(c))) return c == '#';
  }
  return false;
}

template <class T2, class T3>
WktParser::Shape read_as(int code, const std::string& text) {
  if (code == 0) return T2::FromWkt(text);
  return T3::FromWkt(text);
}

WktParser::Shape recognise_and_read(const std::string& wkt) {
  const std::string s = trim(wkt);
  const std::string_view v = s;
  if (v.starts_with("VECTOR")) {
    return read_as<Vector2D, Vector3D>(GetDimentionSingleElement(v), s);
  }
  if (v.starts_with("POINT")) {
    return read_as<Point2D, Point3D>(GetDimentionSingleElement(v), s);
  }
  if (v.starts_with("LINESTRING")) {
    const bool segment = first_group_commas(v) == 1;
    const int code = GetDimentionMultiElementCommaSeparated(v, false);
    if (segment) return read_as<LineSegment2D, LineSegment3D>(code, s);
    return read_as<Polyline2D, Polyline3D>(code, s);
  }
  if (v.starts_with("LINE")) {
    return read_as<Line2D, Line3D>(GetDimentionMultiElementCommaSeparated(v, false), s);
  }
  if (v.starts_with("RAY")) {
    return read_as<Ray2D, Ray3D>(GetDimentionMultiElementCommaSeparated(v, false), s);
  }
  if (v.starts_with("TRIANGLE")) {
    return read_as<Triangle2D, Triangle3D>(GetDimentionMultiElementCommaSeparated(v, false), s);
  }
  if (v.starts_with("POLYGON")) {
    return read_as<Polygon2D, Polygon3D>(GetDimentionMultiElementCommaSeparated(v, true), s);
  }
  fail("unknown type");
}

}  // namespace

WktParser WktParser::Open(const std::string& path) {
  // The system's calls take a C string: cut at a NUL, the path would name
  // another file.
  if (!wkt::names_a_file(path)) throw std::runtime_error("file does not exist " + path);
  const auto status = std::filesystem::status(path);
  if (!std::filesystem::exists(status)) throw std::runtime_error("file does not exist " + path);
  // Only a regular file ends: a directory or device never reaches the end of
  // the file, and opening a FIFO without a writer would block for ever.
  if (!std::filesystem::is_regular_file(status)) {
    throw std::runtime_error("could not open the file " + path);
  }
  std::ifstream file(path);
  if (!file.is_open()) throw std::runtime_error("could not open the file " + path);
  return WktParser(path, std::move(file));
}

WktParser::WktParser(const std::string& path, std::ifstream&& file)
    : path_(path), file_(std::move(file)), open_(true) {
  // The stream's own catch-all would turn an allocation failure inside a
  // read into a bad stream, that is into a silent end of the records. With
  // badbit in the mask it rethrows; Next tells the two apart. A stream that
  // is bad already throws here and stays bad, which is all that matters.
  try {
    file_.exceptions(std::ios::badbit);
  } catch (const std::ios_base::failure&) {
  }
}

WktParser::WktParser(WktParser&& other) noexcept
    : path_(std::move(other.path_)), file_(std::move(other.file_)), open_(other.open_) {}

WktParser::~WktParser() = default;

bool WktParser::HasNext() const { return file_.is_open() && file_.good(); }

WktParser::Shape WktParser::Next() {
  std::string line;
  for (;;) {
    // A failed read leaves the stream failed or bad, and every further read
    // fails at once: the walk ends for good, as at the end of the file.
    try {
      if (!std::getline(file_, line)) return std::nullopt;
    } catch (const std::bad_alloc&) {
      throw;
    } catch (...) {
      return std::nullopt;  // a read error
    }
    if (!is_comment(line)) return FromWkt(line);
  }
}

std::string WktParser::GetFilePath() const { return path_; }

WktParser::Shape WktParser::FromWkt(const std::string& wkt) {
  try {
    return recognise_and_read(wkt);
  } catch (const std::bad_alloc&) {
    throw;  // out of memory is not a bad text
  } catch (...) {
    KELVRA_LOG(ERROR) << "unsupported geometry " << wkt;
  }
  return std::nullopt;
}

std::string WktParser::ToWkt(const Shape& shape) {
  if (!shape) throw std::runtime_error("shape is nullopt");
  return std::visit([](const auto& value) { return value.ToWkt(); }, *shape);
}

}  // namespace kelvra
