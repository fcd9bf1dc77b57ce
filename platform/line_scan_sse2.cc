// The line scan with SSE2: sixteen bytes a step. line_scan_portable.cc does
// the same a byte at a time and must give the same results.
#include <emmintrin.h>

#include <bit>

#include "line_scan.h"

namespace platform {

size_t find_line_special(const char* p, size_t n) {
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eot = _mm_set1_epi8(0x1A);
  for (size_t i = 0; i < n; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr)),
                               _mm_cmpeq_epi8(x, eot));
    if (int mask = _mm_movemask_epi8(hit)) {
      size_t k = i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask)));
      return k < n ? k : n;
    }
  }
  return n;
}

}  // namespace platform
