/*
 * Fuzzes Vector2D::FromWkt, then rereads the value written at four precisions.
 */
#include "fuzz_driver.h"
#include "kelvra/vector2d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::Vector2D)
