// Address shift: every data byte of an Intel HEX or S-record file moved by
// one 32-bit offset and rewritten by the writer of its own form.
#pragma once

#include <cstdint>
#include <string>

#include "out_name.h"

// Reads in_path, adds offset (two's complement for a subtraction) to every
// data address and writes out_path (the console when empty). 0 on success,
// -1 on failure.
int shift_addresses(const std::string& in_path, uint32_t offset, const out_name& out_path);
