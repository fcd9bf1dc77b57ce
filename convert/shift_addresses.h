// Address shift: every data byte of an Intel HEX or S-record file moved by
// one 32-bit offset and rewritten by the writer of its own form.
#pragma once

#include <cstdint>

#include "mode_input.h"
#include "mode_output.h"

namespace convert {

// Reads in, adds offset (two's complement for a subtraction) to every data
// address and writes out. 0 on success, -1 on failure.
int shift_addresses(const mode_input& in, uint32_t offset, mode_output& out);

}  // namespace convert
