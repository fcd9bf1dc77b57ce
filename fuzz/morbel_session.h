// Runs of morbel's modes inside one fuzzing process, on memory: the input is
// read from the fuzz bytes as a file holding them would be, the output is
// collected in a string. Each run makes its own writers, so nothing carries
// over from one run to the next. One input in FILE_RUN_EVERY also runs on
// files (run_mode).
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

using convert::FMT_BINARY;
using convert::FMT_IHEX;
using convert::FMT_SREC;
using convert::format_kind;

// A mode's result (0, or -1 when it failed) and the bytes of its output.
struct Converted {
  int result;
  std::string out;
};

// Runs mode(input, output) on memory. With files, the mode runs a second
// time, from a file holding the input to an output file, where the file
// reading and writing are the point: it must give the same result and, when
// it succeeds, the same bytes.
template <class Mode>
Converted run_mode(const std::string& input, bool files, Mode mode) {
  Converted c{0, ""};
  {
    convert::mode_output output(&c.out);
    c.result = mode(convert::mode_input::memory(input), output) ? -1 : 0;
  }
  if (files) {
    std::string out_path = path_of("out");
    int r;
    {
      convert::mode_output output{convert::out_name(out_path)};
      r = mode(convert::mode_input(write_file("in", input)), output) ? -1 : 0;
    }
    check(r == c.result, "the mode on files gave another result than on memory");
    if (r == 0)
      check(read_file(out_path) == c.out, "the mode on files wrote other bytes than on memory");
  }
  return c;
}

inline Converted convert_bytes(format_kind from, format_kind to, const std::string& input,
                               uint32_t fill = 0xFF, bool files = false) {
  return run_mode(input, files, [&](const convert::mode_input& in, convert::mode_output& out) {
    return convert::convert_format(
        {.in_kind = from, .out_kind = to, .shape = {.fill = static_cast<uint8_t>(fill)}}, in, out);
  });
}

inline Converted shift_bytes(const std::string& input, uint32_t offset, bool files = false) {
  return run_mode(input, files, [&](const convert::mode_input& in, convert::mode_output& out) {
    return convert::shift_addresses({.offset = offset}, in, out);
  });
}

inline Converted shape_bytes(const std::string& input, bool files = false) {
  return run_mode(input, files, [&](const convert::mode_input& in, convert::mode_output& out) {
    return convert::reformat_records({}, in, out);
  });
}

}  // namespace fz
