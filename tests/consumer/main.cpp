// The README's C++ example: a polygon's area, a point test and WKT text.
#include <iostream>

#include "kelvra/point2d.h"
#include "kelvra/polygon2d.h"

int main() {
  using kelvra::Point2D;
  const auto square =
      kelvra::Polygon2D::Make({Point2D(0, 0), Point2D(4, 0), Point2D(4, 4), Point2D(0, 4)});
  std::cout << square.Area() << ' ' << std::boolalpha << square.Contains(Point2D(1, 1)) << ' '
            << square.Contains(Point2D(5, 1)) << '\n';  // 16 true false
  std::cout << square.ToWkt() << '\n';                  // POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))
  const Point2D p = Point2D::FromWkt("POINT (1.5 -2)") + (Point2D(4, 4) - Point2D(0, 0));
  std::cout << p << '\n';  // POINT (5.5 2)
}
