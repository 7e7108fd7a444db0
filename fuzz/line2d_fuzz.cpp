/*
 * Fuzzes Line2D::FromWkt; exceptions other than the parse failure abort the run.
 */
#include "fuzz_driver.h"
#include "kelvra/line2d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::Line2D)
