/*
 * Fuzzes Vector3D::FromWkt, then rereads the value written at four precisions.
 */
#include "fuzz_driver.h"
#include "kelvra/vector3d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::Vector3D)
