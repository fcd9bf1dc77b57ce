// Hexadecimal digits both ways: the per-byte tables, inline, and the bulk
// loops over whole records, which live in one source file per instruction
// set (hex_codec_sse2.cc, or its portable twin hex_codec_portable.cc when
// the build asks for it or the machine has no SSE2).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/util.h"
#include "record_types.h"

namespace convert {

using platform::hex_digit;

// Upper-case digit pairs, one per byte value.
constexpr std::array<std::array<char, 2>, 256> make_hex_pair_table() {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> t{};
  for (int v = 0; v < 256; ++v) t[v] = {digits[v >> 4], digits[v & 15]};
  return t;
}
inline constexpr std::array<std::array<char, 2>, 256> HEX_PAIRS = make_hex_pair_table();

// Writes value as two digits at `at`.
inline void put_hex_byte(char* at, uint8_t value) {
  at[0] = HEX_PAIRS[value][0];
  at[1] = HEX_PAIRS[value][1];
}

// Writes the low `digits` (an even number) digits of value at `at`, a byte
// at a time; returns the sum of those bytes.
inline unsigned put_hex_number(char* at, uint32_t value, int digits) {
  unsigned sum = 0;
  for (int i = digits / 2 - 1; i >= 0; --i, value >>= 8) {
    put_hex_byte(at + 2 * i, static_cast<uint8_t>(value));
    sum += value & 0xFF;
  }
  return sum;
}

// Writes n bytes as 2n upper-case digits at `at`; returns the sum of the
// bytes.
unsigned encode_hex(char* at, const uint8_t* data, size_t n);
// The same for 16 bytes (one SSE2 register), in one step.
unsigned encode_hex16(char* at, const uint8_t* data);

struct record_layout;
// Writes the whole line of n data bytes at address in layout f, line end
// included (record_form.h), at `at`; its length, line_length(f, n).
size_t put_data_line(char* at, const record_layout& f, uint32_t address, const uint8_t* data,
                     size_t n);

// Decodes n bytes from the 2n digits at p (either case) into out. False
// when any of them is not a digit; out is then partly written.
bool decode_plain(const char* p, size_t n, uint8_t* out);

// The characters decode_hex48 takes: three SSE2 registers.
inline constexpr size_t HEX48_CHARS = 48;
// Decodes the 48 characters at p, taken as 24 digit pairs, into out, in one
// step; returns a mask with bit i set when character i is a digit (the
// bytes of pairs that are not are of no use). For whole records in the
// padded input buffer (plain_record.h), whose digits end before p + 48.
uint64_t decode_hex48(const char* p, uint8_t* out);
// The same, decoding only the first 8 pairs (a record's head) into out, for
// a reader that wants no data bytes yet; the mask still covers all 48.
uint64_t decode_hex48_head(const char* p, uint8_t* out);

}  // namespace convert
