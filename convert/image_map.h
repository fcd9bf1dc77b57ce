// The map of an image: where its data bytes lie, how many there are, which
// addresses are given more than once and whether those agree, and the start
// address records. Read as a conversion of the input reads it (the form
// from its first line; data behind an end record included; a line the
// conversion refuses ends the map there, and says so), for the browser's
// page and for tools that describe an image. Memory grows with the number
// of runs (stretches of data records whose addresses follow on), never with
// the number of bytes: repeated stretches are compared by reading the input
// again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fault.h"
#include "format_kind.h"
#include "mode_input.h"

namespace convert {

struct byte_range {
  uint32_t start = 0;
  uint64_t length = 0;  // up to 2^32: a range never passes the last address

  bool operator==(const byte_range&) const = default;
};

struct start_address {
  std::string kind;  // "03", "05" (Intel HEX), "S7", "S8", "S9"
  uint32_t address = 0;

  bool operator==(const start_address&) const = default;
};

struct image_map {
  format_kind form = FMT_NONE;        // FMT_IHEX, FMT_SREC or FMT_BINARY; NONE: did not open
  uint64_t bytes = 0;                 // data bytes given, counting each time a byte is given
  uint64_t distinct_bytes = 0;        // addresses given at least once
  uint64_t repeated_bytes = 0;        // addresses given more than once
  std::vector<byte_range> ranges;     // where bytes lie: ascending, joined where they meet
  std::vector<byte_range> repeats;    // the addresses given more than once, alike
  bool repeats_agree = true;          // each of them gets the same value every time
  std::vector<start_address> starts;  // start address records, in file order
  // Each data record begins at or past the end of the one before it (in
  // file order) and none runs past the last address: what a binary output
  // takes, which it writes as it reads.
  bool ascending = true;
  // What a conversion of the input would fail with (a line that is no
  // record of its form, a line too long, a read error, a binary input past
  // 4 GiB); the map holds what came before it. NONE when nothing is wrong.
  fault refusal;
  std::string refused_line;  // the line refused, as read, line end included
};

// The map of the image source holds.
image_map map_image(const mode_input& source);

}  // namespace convert
