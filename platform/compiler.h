// What differs between compilers, in one place: the code elsewhere builds
// with GCC, Clang and (for the parts that name no system call) MSVC.
#pragma once

// Lets the compiler check the arguments of a printf-style function.
#if defined(__GNUC__)
#define PLATFORM_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))
#else
#define PLATFORM_PRINTF_FORMAT(format_index, first_arg)
#endif
