// Everything a build is told, filled in by the command line (tessvar_main.cc)
// and read by the build (build.cc): one struct, no other state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checksum.h"
#include "convert/format_kind.h"
#include "convert/writer.h"
#include "input_image.h"
#include "numbers.h"
#include "piece_map.h"

namespace tessvar {

// A checksum to store: its kind, its place, its byte order, and the range it
// is computed over (the whole output, less its own bytes, unless given).
struct checksum_spec {
  const checksum_kind* kind = nullptr;  // nullptr: no checksum
  uint32_t address = 0;
  bool big_endian = false;
  bool has_range = false;
  address_range range;
};

enum class start_choice : uint8_t {
  FROM_INPUTS,  // the first input's start address that has one (moved by --offset)
  GIVEN,        // --start
  NONE,         // --no-start
};

inline constexpr uint64_t DEFAULT_MAX_SIZE = uint64_t{256} << 20;

struct build_config {
  std::vector<input_spec> inputs;
  std::string output;  // "-": standard output
  overlap_rule overlap = overlap_rule::ERROR;
  std::vector<address_range> crops;     // input addresses
  std::vector<address_range> excludes;  // input addresses
  int64_t offset = 0;
  // The rest are output addresses, after the offset.
  bool has_fill = false;
  uint8_t fill = 0xFF;
  bool has_range = false;
  address_range range;
  bool has_pad_to = false;
  uint64_t pad_to = 0;  // the output reaches up to this address, not included
  checksum_spec sum;
  convert::format_kind form = convert::FMT_NONE;
  // Record size, line end, S0 header, Intel HEX addressing; srec_type 0 is
  // auto here: the smallest type that holds every address.
  convert::output_shape shape;
  start_choice start = start_choice::FROM_INPUTS;
  uint32_t start_address = 0;
  uint64_t max_size = DEFAULT_MAX_SIZE;
};

}  // namespace tessvar
