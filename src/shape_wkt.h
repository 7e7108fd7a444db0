// Internal: the WKT text of the 2D and 3D polylines, triangles and polygons,
// written once over the point type of either dimension: the writers of point
// lists and rings, the reader of many-group texts ("LINESTRING (...)",
// "TRIANGLE (...)") and the reader of "POLYGON" texts with their rings.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kelvra/constants.h"
#include "kelvra/utils.h"
#include "shape_twins.h"
#include "wkt_io.h"

namespace kelvra::shape_twins {

// ---- Point lists (polylines, triangles) -----------------------------------------

// The point's coordinates, rounded by the number rule, blank separated.
template <class P>
void append_point(std::string& out, const P& p) {
  const Coords<P> c = coords_of(p);
  if constexpr (kDim<P> == 3) {
    wkt::append_coords(out, {c[0], c[1], c[2]});
  } else {
    wkt::append_coords(out, {c[0], c[1]});
  }
}

// "KEYWORD (x y, x y, ...)" (polylines and triangles).
template <class P>
std::string points_wkt(std::string_view keyword, std::span<const P> points) {
  std::string out(keyword);
  out += " (";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out += ", ";
    append_point(out, points[i]);
  }
  return out += ')';
}

// "LINESTRING (x y, ...)", or "LINESTRING EMPTY".
template <class P>
std::string chain_wkt(const std::vector<P>& points) {
  if (points.empty()) return "LINESTRING EMPTY";
  return points_wkt<P>("LINESTRING", points);
}

// The points of a many-group text such as "LINESTRING (...)" or "TRIANGLE
// (...)" (inner errors as wkt::read_many_groups).
template <class P>
std::vector<P> read_points(const std::string& text, std::string_view keyword) {
  std::vector<P> points;
  for (const auto& group : wkt::read_many_groups(text, keyword, kDim<P>)) {
    points.push_back(point_from<P>(group));
  }
  return points;
}

// ---- Rings (polygons) -----------------------------------------------------------
// A ring is stored open and read as closed.

// Each ring's vertices and then its first vertex again; a ring without
// vertices (only the unchecked constructors make one) is written "()".
template <class P>
void append_ring(std::string& out, const std::vector<P>& ring) {
  out += '(';
  for (const P& p : ring) {
    append_point(out, p);
    out += ", ";
  }
  if (!ring.empty()) append_point(out, ring.front());
  out += ')';
}

template <class P>
std::string polygon_wkt(const std::vector<P>& outer, const std::vector<std::vector<P>>& holes) {
  if (outer.empty()) return "POLYGON EMPTY";
  std::string out = "POLYGON (";
  append_ring(out, outer);
  for (const auto& hole : holes) {
    out += ", ";
    append_ring(out, hole);
  }
  return out += ')';
}

// The rings of a "POLYGON" text, outer ring first, each without a closing
// vertex equal to its first. Throws the inner errors "brakets", "geometry
// name", "brakets (outer close)", "no rings", "brakets (ring close)" and
// "numbers", and those of the number conversion.
template <class P>
std::vector<std::vector<P>> read_rings(const std::string& text) {
  const auto fail = [](const char* message) { throw std::runtime_error(message); };
  const std::size_t open = text.find('(');
  if (text.empty() || open == std::string::npos) fail("brakets");
  if (to_upper(trim(text.substr(0, open))) != "POLYGON") fail("geometry name");
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) fail("brakets (outer close)");
  // The keyword holds no ")", so the last one comes after the first "(".
  const std::string content = text.substr(open + 1, close - open - 1);
  if (content.empty()) fail("no rings");

  std::vector<std::vector<P>> rings;
  std::size_t at = 0;
  while (at < content.size()) {
    const std::size_t ring_open = content.find('(', at);
    if (ring_open == std::string::npos) break;
    const std::size_t ring_close = content.find(')', ring_open);
    if (ring_close == std::string::npos) fail("brakets (ring close)");
    std::vector<P> ring;
    const std::string ring_text = content.substr(ring_open + 1, ring_close - ring_open - 1);
    for (const std::string& piece : tokenize_string(ring_text, ',')) {
      const std::vector<double> numbers = tokenize_to_doubles(trim(piece), ' ');
      if (numbers.size() != kDim<P>) fail("numbers");
      ring.push_back(point_from<P>(numbers));
    }
    if (ring.size() >= 2 && ring.back().AlmostEquals(ring.front(), DOUBLE_EPSILON)) {
      ring.pop_back();
    }
    rings.push_back(std::move(ring));
    at = ring_close + 1;
  }
  if (rings.empty()) fail("no rings");
  return rings;
}

// Polygon::Make of the rings of a "POLYGON" text: the first is the outer
// ring, the others are holes (none is still the overload with holes).
template <class Polygon, class P>
Polygon polygon_from_wkt(const std::string& text) {
  std::vector<std::vector<P>> rings = read_rings<P>(text);
  const std::vector<P> outer = std::move(rings.front());
  rings.erase(rings.begin());
  return Polygon::Make(outer, rings);
}

}  // namespace kelvra::shape_twins
