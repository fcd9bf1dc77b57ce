// What differs between compilers, in one place: the code elsewhere builds
// with GCC, Clang and (for the parts that name no system call) MSVC.
#pragma once

#include <cstddef>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif

// Lets the compiler check the arguments of a printf-style function.
#if defined(__GNUC__)
#define PLATFORM_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))
#else
#define PLATFORM_PRINTF_FORMAT(format_index, first_arg)
#endif

namespace platform {

// Index of the lowest set bit; mask must not be 0.
inline size_t count_trailing_zeros(unsigned mask) {
#if defined(__GNUC__)
  return static_cast<size_t>(__builtin_ctz(mask));
#elif defined(_MSC_VER)
  unsigned long index = 0;
  _BitScanForward(&index, mask);
  return index;
#else
  size_t n = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++n;
  }
  return n;
#endif
}

}  // namespace platform
