/*
 * Fuzzes Ray2D::FromWkt; any value read is written again and read back.
 */
#include "fuzz_driver.h"
#include "kelvra/ray2d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::Ray2D)
