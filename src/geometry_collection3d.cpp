#include "kelvra/geometry_collection3d.h"

#include "collection_twins.h"
#include "kelvra/constants.h"
#include "kelvra/kelvra_log.h"
#include "kelvra/utils.h"

namespace kelvra {

namespace {
using Twin = detail::CollectionTwin<GeometryCollection3D>;
}  // namespace

GeometryCollection3D::GeometryCollection3D() = default;
GeometryCollection3D::GeometryCollection3D(const GeometryCollection3D& other) {
  Twin::deep_copy(*this, other);
}
GeometryCollection3D& GeometryCollection3D::operator=(const GeometryCollection3D& other) {
  if (this != &other) *this = GeometryCollection3D(other);
  return *this;
}
GeometryCollection3D::GeometryCollection3D(GeometryCollection3D&& other) noexcept = default;
GeometryCollection3D& GeometryCollection3D::operator=(GeometryCollection3D&& other) noexcept =
    default;
GeometryCollection3D::~GeometryCollection3D() { Twin::dismantle(*this); }

void GeometryCollection3D::Add(const Point3D& point) { Twin::add(*this, point); }
void GeometryCollection3D::Add(const Line3D& line) { Twin::add(*this, line); }
void GeometryCollection3D::Add(const Ray3D& ray) { Twin::add(*this, ray); }
void GeometryCollection3D::Add(const LineSegment3D& segment) { Twin::add(*this, segment); }
void GeometryCollection3D::Add(const Polyline3D& polyline) { Twin::add(*this, polyline); }
void GeometryCollection3D::Add(const Triangle3D& triangle) { Twin::add(*this, triangle); }
void GeometryCollection3D::Add(const Polygon3D& polygon) { Twin::add(*this, polygon); }
void GeometryCollection3D::Add(const GeometryCollection3D& collection) {
  Twin::add(*this, collection);
}

std::size_t GeometryCollection3D::Size() const { return entries_.size(); }

GeometryCollection3D::Member GeometryCollection3D::Get(std::size_t position) const {
  return Twin::get(*this, position);
}

bool GeometryCollection3D::AlmostEquals(const GeometryCollection3D& other, double tolerance) const {
  return Twin::almost_equals(*this, other, tolerance);
}

std::string GeometryCollection3D::ToWkt() const { return Twin::to_wkt(*this); }

GeometryCollection3D GeometryCollection3D::FromWkt(const std::string& wkt) {
  return wkt::read_or_fail_std([&] { return Twin::from_wkt(wkt); },
                               [](const char* message) { KELVRA_LOG(ERROR) << message; });
}

KELVRA_DEFINE_FILE_IO(GeometryCollection3D)

bool operator==(const GeometryCollection3D& a, const GeometryCollection3D& b) {
  return a.AlmostEquals(b, DOUBLE_EPSILON);
}

std::ostream& operator<<(std::ostream& os, const GeometryCollection3D& collection) {
  return os << collection.ToWkt();
}

}  // namespace kelvra
