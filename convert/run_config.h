// The options of one morbel run, as its command line gives them: the mode,
// the forms, the shape of the output (record size, fill code), the offset
// and the paths. The entry fills one in; each mode reads what it needs.
#pragma once

#include <cstdint>
#include <string>

#include "format_kind.h"
#include "out_name.h"
#include "writer.h"

namespace convert {

enum class run_mode : uint8_t {
  CONVERT,  // -IS, -IB, -SI, -SB, -BI, -BS
  SHIFT,    // +xxx, -xxx
  RESHAPE,  // -F
};

struct run_config {
  run_mode mode = run_mode::CONVERT;
  format_kind in_kind = FMT_NONE;   // CONVERT: the input's form
  format_kind out_kind = FMT_NONE;  // CONVERT: the output's form
  output_shape shape;               // record size, and the gap code of a binary image
  uint32_t offset = 0;              // SHIFT: added to every address (two's complement)
  std::string input;                // the input's path
  out_name output;                  // the output's path; none: the console
};

}  // namespace convert
