/*
 * Fuzzes GeometryCollection3D::FromWkt; any value read is written again and read back.
 */
#include "fuzz_driver.h"
#include "kelvra/geometry_collection3d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::GeometryCollection3D)
