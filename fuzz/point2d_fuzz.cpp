/*
 * Fuzzes Point2D::FromWkt; any value read is written again and read back.
 */
#include "fuzz_driver.h"
#include "kelvra/point2d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::Point2D)
