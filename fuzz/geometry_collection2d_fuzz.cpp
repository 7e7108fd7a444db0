/*
 * Fuzzes GeometryCollection2D::FromWkt; any value read is written again and read back.
 */
#include "fuzz_driver.h"
#include "kelvra/geometry_collection2d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::GeometryCollection2D)
