/*
 * Fuzzes LineSegment2D::FromWkt, then rereads the value written at four precisions.
 */
#include "fuzz_driver.h"
#include "kelvra/line_segment2d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::LineSegment2D)
