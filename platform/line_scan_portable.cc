// The line scan a byte at a time, for machines without SSE2 and for builds
// that test this path (-DPORTABLE_LOOPS=ON). Gives exactly what
// line_scan_sse2.cc gives.
#include "line_scan.h"

namespace platform {

size_t find_line_special(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] == '\n' || p[i] == '\r' || p[i] == 0x1A) return i;
  return n;
}

}  // namespace platform
