// The line scan with WebAssembly SIMD128 (the browser build): sixteen bytes
// a step. line_scan_portable.cc does the same a byte at a time and must give
// the same results; the page loads the build made with it where a browser
// has no SIMD.
#include <wasm_simd128.h>

#include <bit>

#include "line_scan.h"

namespace platform {

size_t find_line_special(const char* p, size_t n) {
  const v128_t lf = wasm_i8x16_splat('\n'), cr = wasm_i8x16_splat('\r'),
               eot = wasm_i8x16_splat(0x1A);
  for (size_t i = 0; i < n; i += 16) {
    v128_t x = wasm_v128_load(p + i);
    v128_t hit = wasm_v128_or(wasm_v128_or(wasm_i8x16_eq(x, lf), wasm_i8x16_eq(x, cr)),
                              wasm_i8x16_eq(x, eot));
    if (wasm_v128_any_true(hit)) {
      auto mask = static_cast<unsigned>(wasm_i8x16_bitmask(hit));
      size_t k = i + static_cast<size_t>(std::countr_zero(mask));
      return k < n ? k : n;
    }
  }
  return n;
}

}  // namespace platform
