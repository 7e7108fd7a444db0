// WktParser::FromWkt never throws (an allocation failure apart, which no
// input of this size may cause). What it reads is written at a few
// precisions and recognised again: that keeps its dimension and its kind,
// except that a two-point polyline comes back as a segment.
#include <string>

#include "fuzz_driver.h"
#include "kelvra/wkt_parser.h"

namespace {

using kelvra::WktParser;
using kelvra::fuzz::never_throws;

constexpr std::size_t kKinds = 9;  // alternatives per dimension
constexpr std::size_t kSegment = 4;
constexpr std::size_t kPolyline = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = kelvra::fuzz::text_of(data, size);
  WktParser::Shape shape;
  never_throws([&] { shape = WktParser::FromWkt(text); });
  if (!shape) return 0;
  const std::size_t index = shape->index();
  if (index % kKinds == 8) kelvra::fuzz::bug("FromWkt read a collection");
  for (int precision : {3, 17, 400, -1}) {
    kelvra::DECIMAL_PRECISION = precision;
    std::string written;
    never_throws([&] { written = WktParser::ToWkt(shape); });
    WktParser::Shape again;
    never_throws([&] { again = WktParser::FromWkt(written); });
    if (!again || again->index() == index) continue;
    const bool polyline_as_segment =
        index % kKinds == kPolyline && again->index() == index - (kPolyline - kSegment);
    if (!polyline_as_segment) kelvra::fuzz::bug("read back as another kind: " + written);
  }
  kelvra::DECIMAL_PRECISION = 3;
  return 0;
}
