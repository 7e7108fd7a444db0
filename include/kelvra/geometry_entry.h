// The record by which GeometryCollection2D and GeometryCollection3D index
// their members, shared by both, and the declaration of the library's own
// implementation of both collections, which they befriend (its definition is
// internal to the library).
#pragma once

#include <cstdint>

namespace kelvra {

// One member of a collection: its kind code (0 point, 1 line, 2 ray,
// 3 segment, 4 polyline, 5 triangle, 6 polygon, 7 nested collection) and its
// position in the list of that kind.
struct GeometryEntry {
  std::int32_t type;
  std::uint64_t index;
};

namespace detail {
template <class Collection>
struct CollectionTwin;
}  // namespace detail

}  // namespace kelvra
