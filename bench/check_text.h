// What bench_check asks of an output: the expected data, the verdict, and
// the check of a text output (Intel HEX or S-records) as an address->byte
// map: record layout, line ends, header and count records do not matter;
// every record must be well formed with a correct checksum, and the file
// must hold every expected byte exactly once and nothing else (an end
// record may be absent: srec_cat writes none without a start address).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench_image.h"

namespace bench {

// What an output must hold.
struct expectation {
  std::vector<range> ranges;  // data addresses (already shifted), ascending
  uint64_t shift = 0;         // byte at address a is data_at(a - shift)
  uint64_t lo = 0, hi = 0;    // hull of the ranges
  uint64_t total = 0;         // number of data bytes
  // A filled image (the merge job): ranges is the whole output range; the
  // image's data are in image_ranges, 0xFF between them, and the four
  // bytes from crc_at hold crc, little endian.
  bool filled = false;
  std::vector<range> image_ranges;
  uint64_t crc_at = 0;
  uint32_t crc = 0;

  // The byte the output holds at address a of ranges.
  uint8_t byte_at(uint64_t a) const {
    if (!filled) return data_at(a - shift);
    if (a >= crc_at && a < crc_at + 4) return static_cast<uint8_t>(crc >> (8 * (a - crc_at)));
    for (const range& r : image_ranges)
      if (a >= r.lo && a < r.hi) return data_at(a);
    return 0xFF;
  }
};

// Prints "BAD: " and the reason, and ends the program with status 1.
[[noreturn]] void bad(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ascending: data records must also come in ascending, non-overlapping
// address order.
void check_ihex(const expectation& e, const std::string& path, bool ascending);
void check_srec(const expectation& e, const std::string& path, bool ascending);

}  // namespace bench
