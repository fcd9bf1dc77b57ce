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
};

// Prints "BAD: " and the reason, and ends the program with status 1.
[[noreturn]] void bad(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ascending: data records must also come in ascending, non-overlapping
// address order.
void check_ihex(const expectation& e, const std::string& path, bool ascending);
void check_srec(const expectation& e, const std::string& path, bool ascending);

}  // namespace bench
