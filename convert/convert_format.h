// Format conversion: one input in one form (Intel HEX, S-record, binary)
// streamed byte by byte into the writer of another form.
#pragma once

#include <cstdint>

#include "format_kind.h"
#include "mode_input.h"
#include "mode_output.h"

namespace convert {

// Converts in, of in_kind, into out, of out_kind; fill is the gap code of a
// binary output (its low 8 bits count). 0 on success; -1 after a message
// on failure.
int convert_format(format_kind in_kind, format_kind out_kind, uint32_t fill, const mode_input& in,
                   mode_output& out);

}  // namespace convert
