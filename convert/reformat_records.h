// Format shaping: an Intel HEX or S-record file rewritten in its own form,
// its runs of data in ascending address order, its records cut anew by the
// writer. Two passes over the input; the data are never held in memory.
#pragma once

#include "mode_input.h"
#include "mode_output.h"

namespace convert {

// Rewrites in into out. 0 on success, -1 after a message on failure.
int reformat_records(const mode_input& in, mode_output& out);

}  // namespace convert
