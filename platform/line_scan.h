// The scan for the end of a text line, in one source file per instruction
// set (line_scan_sse2.cc, or its portable twin line_scan_portable.cc when the
// build asks for it or the machine has no SSE2); CMake compiles one of them.
#pragma once

#include <cstddef>

namespace platform {

// Index of the first LF, CR or 0x1A among the n bytes at p, or n. May read
// up to 15 bytes past p + n (in_file's buffer is padded for it).
size_t find_line_special(const char* p, size_t n);

}  // namespace platform
