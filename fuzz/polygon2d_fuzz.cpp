/*
 * Fuzzes Polygon2D::FromWkt; exceptions other than the parse failure abort the run.
 */
#include "fuzz_driver.h"
#include "kelvra/polygon2d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::Polygon2D)
