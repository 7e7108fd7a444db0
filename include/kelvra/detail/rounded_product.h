// Not for users: the products of the inline vector operations, each rounded
// to double on its own in whatever code includes them.
#pragma once

namespace kelvra::detail {

// a * b, rounded. A compiler may fuse a product with the sum it feeds into one
// multiply-add (GCC does by default wherever the target has FMA), which
// changes the result; the empty asm hides where the value came from, so the
// product is rounded before any sum uses it. On x86-64 and aarch64 it emits
// no instruction.
inline double rounded_product(double a, double b) {
  double p = a * b;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__SSE2_MATH__))
  asm("" : "+x"(p));
#elif defined(__GNUC__) && defined(__aarch64__)
  asm("" : "+w"(p));
#elif defined(__GNUC__)
  asm("" : "+m"(p));
#endif
  return p;
}

}  // namespace kelvra::detail
