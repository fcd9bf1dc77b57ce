// Address shift: every data byte of an Intel HEX or S-record file moved by
// one 32-bit offset and rewritten by the writer of its own form.
#pragma once

#include "fault.h"
#include "mode_input.h"
#include "mode_output.h"
#include "run_config.h"

namespace convert {

// Reads in, adds config.offset to every data address and writes out.
fault shift_addresses(const run_config& config, const mode_input& in, mode_output& out);

}  // namespace convert
