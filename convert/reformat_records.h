// Format shaping: an Intel HEX or S-record file rewritten in its own form,
// its runs of data in ascending address order, its records cut anew by the
// writer. Two passes over the input; the data are never held in memory.
#pragma once

#include "fault.h"
#include "mode_input.h"
#include "mode_output.h"
#include "run_config.h"

namespace convert {

// Rewrites in into out, in records of config.shape.
fault reformat_records(const run_config& config, const mode_input& in, mode_output& out);

}  // namespace convert
