// A shared library of the user's own over the static kelvra, which links
// only where libkelvra.a is position-independent.
#include "kelvra/point2d.h"
#include "kelvra/polygon2d.h"

double unit_square_area() {
  using kelvra::Point2D;
  return kelvra::Polygon2D::Make({Point2D(0, 0), Point2D(1, 0), Point2D(1, 1), Point2D(0, 1)})
      .Area();
}
