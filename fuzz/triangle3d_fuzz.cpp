/*
 * Fuzzes Triangle3D::FromWkt; exceptions other than the parse failure abort the run.
 */
#include "fuzz_driver.h"
#include "kelvra/triangle3d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::Triangle3D)
