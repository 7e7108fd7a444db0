/*
 * Fuzzes Ray3D::FromWkt; any value read is written again and read back.
 */
#include "fuzz_driver.h"
#include "kelvra/ray3d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::Ray3D)
