/*
 * Fuzzes Polyline3D::FromWkt, then rereads the value written at four precisions.
 */
#include "fuzz_driver.h"
#include "kelvra/polyline3d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::Polyline3D)
