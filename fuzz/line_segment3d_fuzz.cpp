/*
 * Fuzzes LineSegment3D::FromWkt, then rereads the value written at four precisions.
 */
#include "fuzz_driver.h"
#include "kelvra/line_segment3d.h"

KELVRA_FUZZ_FROM_WKT(kelvra::LineSegment3D)
