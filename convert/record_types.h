// The record types of the two text forms, as their records spell them, and
// what a line means to a reader whatever its form.
#pragma once

#include <cstddef>
#include <cstdint>

namespace convert {

// Intel HEX record types (positions 7-8) that the writer writes.
enum class ihex_type : uint8_t {
  DATA = 0x00,
  END = 0x01,
  SEGMENT_BASE = 0x02,  // extended segment address: base = value * 16
  LINEAR_BASE = 0x04,   // extended linear address: base = value * 65536
};

// S-record data record types (the digit after 'S'): the width of the
// address, 4, 6 or 8 digits.
enum class srec_type : uint8_t { S1 = 1, S2 = 2, S3 = 3 };

inline constexpr int address_digits(srec_type t) { return 2 + 2 * static_cast<int>(t); }

// A record line as the modes see it.
enum class record_type : uint8_t {
  NONE,          // too short to hold a type
  DATA,          // Intel HEX 00; S1, S2, S3
  END,           // Intel HEX 01; S9
  HEADER,        // S0
  SEGMENT_BASE,  // Intel HEX 02
  LINEAR_BASE,   // Intel HEX 04
  OTHER,         // any other type (Intel HEX 03, 05; S5, S7, S8, ...)
};

}  // namespace convert
