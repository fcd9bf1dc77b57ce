// Runs of morbel's modes inside one fuzzing process, on memory: the input is
// read from the fuzz bytes as a file holding them would be, the output is
// collected in a string. Each run makes its own writers, so nothing carries
// over from one run to the next.
#pragma once

#include <cstdint>
#include <string>

#include "convert_format.h"
#include "fuzz_support.h"
#include "mode_input.h"
#include "mode_output.h"
#include "reformat_records.h"
#include "shift_addresses.h"

namespace fz {

using convert::format_kind;
using convert::FMT_BINARY;
using convert::FMT_IHEX;
using convert::FMT_SREC;

// A mode's result and the bytes of its output.
struct Converted {
  int result;
  std::string out;
};

inline Converted convert_bytes(format_kind from, format_kind to, const std::string& input,
                               uint32_t fill = 0xFF) {
  Converted c{0, ""};
  convert::mode_output output(&c.out);
  c.result = convert::convert_format(from, to, fill, convert::mode_input::memory(input), output);
  return c;
}

inline Converted shift_bytes(const std::string& input, uint32_t offset) {
  Converted c{0, ""};
  convert::mode_output output(&c.out);
  c.result = convert::shift_addresses(convert::mode_input::memory(input), offset, output);
  return c;
}

inline Converted shape_bytes(const std::string& input) {
  Converted c{0, ""};
  convert::mode_output output(&c.out);
  c.result = convert::reformat_records(convert::mode_input::memory(input), output);
  return c;
}

}  // namespace fz
