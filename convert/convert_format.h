// Format conversion: one input in one form (Intel HEX, S-record, binary)
// streamed byte by byte into the writer of another form.
#pragma once

#include "fault.h"
#include "mode_input.h"
#include "mode_output.h"
#include "run_config.h"

namespace convert {

// Converts in, of config.in_kind, into out, of config.out_kind, shaped by
// config.shape.
fault convert_format(const run_config& config, const mode_input& in, mode_output& out);

}  // namespace convert
