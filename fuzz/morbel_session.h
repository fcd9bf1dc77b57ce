// Runs of morbel's modes inside one fuzzing process: every run starts from
// the state a fresh process has (writers, binary image, fill code).
#pragma once

#include <string>

#include "convert_format.h"
#include "fuzz_support.h"
#include "ihex_writer.h"
#include "srec_writer.h"

namespace fz {

inline void reset_morbel() {
  ihex_writer_reset();
  srec_writer_reset();
  binary_image_reset();
  binary_fill = 0xFF;
}

// One conversion from file to file; the result and the output's bytes.
struct Converted {
  int result;
  std::string out;
};
inline Converted convert(format_kind from, format_kind to, const std::string& in_path,
                         const std::string& out_file, uint32_t fill = 0xFF) {
  reset_morbel();
  binary_fill = fill;
  std::string out_path = path_of(out_file);
  int r = convert_format(from, to, in_path, out_path);
  return {r, read_file(out_path)};
}

}  // namespace fz
