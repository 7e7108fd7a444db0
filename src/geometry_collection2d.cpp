#include "kelvra/geometry_collection2d.h"

#include "collection_twins.h"
#include "kelvra/constants.h"
#include "kelvra/kelvra_log.h"
#include "kelvra/utils.h"

namespace kelvra {

namespace {
using Twin = detail::CollectionTwin<GeometryCollection2D>;
}  // namespace

GeometryCollection2D::GeometryCollection2D() = default;
GeometryCollection2D::GeometryCollection2D(const GeometryCollection2D& other) {
  Twin::deep_copy(*this, other);
}
GeometryCollection2D& GeometryCollection2D::operator=(const GeometryCollection2D& other) {
  if (this != &other) *this = GeometryCollection2D(other);
  return *this;
}
GeometryCollection2D::GeometryCollection2D(GeometryCollection2D&& other) noexcept = default;
GeometryCollection2D& GeometryCollection2D::operator=(GeometryCollection2D&& other) noexcept =
    default;
GeometryCollection2D::~GeometryCollection2D() { Twin::dismantle(*this); }

void GeometryCollection2D::Add(const Point2D& point) { Twin::add(*this, point); }
void GeometryCollection2D::Add(const Line2D& line) { Twin::add(*this, line); }
void GeometryCollection2D::Add(const Ray2D& ray) { Twin::add(*this, ray); }
void GeometryCollection2D::Add(const LineSegment2D& segment) { Twin::add(*this, segment); }
void GeometryCollection2D::Add(const Polyline2D& polyline) { Twin::add(*this, polyline); }
void GeometryCollection2D::Add(const Triangle2D& triangle) { Twin::add(*this, triangle); }
void GeometryCollection2D::Add(const Polygon2D& polygon) { Twin::add(*this, polygon); }
void GeometryCollection2D::Add(const GeometryCollection2D& collection) {
  Twin::add(*this, collection);
}

std::size_t GeometryCollection2D::Size() const { return entries_.size(); }

GeometryCollection2D::Member GeometryCollection2D::Get(std::size_t position) const {
  return Twin::get(*this, position);
}

bool GeometryCollection2D::AlmostEquals(const GeometryCollection2D& other, double tolerance) const {
  return Twin::almost_equals(*this, other, tolerance);
}

std::string GeometryCollection2D::ToWkt() const { return Twin::to_wkt(*this); }

GeometryCollection2D GeometryCollection2D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail_std([&] { return Twin::from_wkt(wkt); },
                               [](const char* message) { KELVRA_LOG(ERROR) << message; });
}

KELVRA_DEFINE_FILE_IO(GeometryCollection2D)

bool operator==(const GeometryCollection2D& a, const GeometryCollection2D& b) {
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}

std::ostream& operator<<(std::ostream& os, const GeometryCollection2D& collection) {
  return os << collection.ToWkt();
}

}  // namespace kelvra
