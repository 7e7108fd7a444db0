/*
 * Fuzzes Polyline2D::FromWkt, then rereads the value written at four precisions.
 */
#include "fuzz_driver.h"
#include "kelvra/polyline2d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::Polyline2D)
