// How each text form lays out a record line, stated once: its mark, what
// its count counts, the width of its address, its type byte and its
// checksum. Every line the writers write (data, extended address and end
// records alike) is made from one of these descriptions by one function,
// put_record_line(). What a form does when the window moves is its
// writer's own part (ihex_writer.h, srec_writer.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "hex_codec.h"
#include "record_types.h"

namespace convert {

// The data bytes the writers put in one record unless told otherwise, and
// the most a writer can be told to put (the pending record's capacity): a
// count byte holds 255, which an Intel HEX record may fill with data.
inline constexpr size_t OUTPUT_RECORD_BYTES = 16;
inline constexpr size_t MAX_RECORD_BYTES = 255;

// No record crosses a multiple of the window size; see docs/hacking.md.
inline constexpr uint32_t WINDOW_BYTES = 0x10000;

// "<mark><count><address><type byte><data><checksum>" and CR LF.
struct record_layout {
  char mark;            // ':' or 'S'
  char type_digit;      // S-record: the type after the mark; 0 for none
  int address_digits;   // 4, 6 or 8
  int type_byte;        // Intel HEX: the type after the address; -1 for none
  bool count_all;       // the count takes in the address and checksum bytes too
  uint8_t checksum_of;  // the checksum is this minus the byte sum (mod 256)

  constexpr bool operator==(const record_layout&) const = default;
};

// Intel HEX: ":CCAAAATT<data>KK", count of data bytes, two's complement.
constexpr record_layout ihex_layout(ihex_type t) {
  return {':', 0, 4, static_cast<int>(t), false, 0x00};
}

// S-record: "StCC<address><data>KK", count of address, data and checksum
// bytes, ones' complement.
constexpr record_layout srec_layout(char type_digit, int address_digits) {
  return {'S', type_digit, address_digits, -1, true, 0xFF};
}
constexpr record_layout srec_layout(srec_type t) {
  return srec_layout(static_cast<char>('0' + static_cast<int>(t)), address_digits(t));
}

// The layouts the writers keep, one object each: the hex_codec files know
// the data layouts by their address (put_data_line).
inline constexpr record_layout IHEX_DATA_LAYOUT = ihex_layout(ihex_type::DATA);
inline constexpr record_layout IHEX_END_LAYOUT = ihex_layout(ihex_type::END);
inline constexpr record_layout SREC_DATA_LAYOUTS[] = {
    srec_layout(srec_type::S1), srec_layout(srec_type::S2), srec_layout(srec_type::S3)};
inline constexpr record_layout SREC_END_LAYOUT = srec_layout('9', 4);

constexpr const record_layout& srec_data_layout(srec_type t) {
  return SREC_DATA_LAYOUTS[static_cast<int>(t) - 1];
}

constexpr size_t mark_chars(const record_layout& f) { return f.type_digit != 0 ? 2 : 1; }
constexpr size_t address_bytes(const record_layout& f) {
  return static_cast<size_t>(f.address_digits / 2);
}
// The count a record of n data bytes gives.
constexpr size_t count_of(const record_layout& f, size_t n) {
  return n + (f.count_all ? address_bytes(f) + 1 : 0);
}
// The bytes after the mark of a record of n data bytes: count, address,
// type byte, data and checksum.
constexpr size_t field_bytes(const record_layout& f, size_t n) {
  return 1 + address_bytes(f) + (f.type_byte >= 0 ? 1 : 0) + n + 1;
}
// Characters of a line of n data bytes, line end included.
constexpr size_t line_length(const record_layout& f, size_t n) {
  return mark_chars(f) + 2 * field_bytes(f, n) + 2;
}

// The longest line a writer writes.
inline constexpr size_t MAX_LINE_LENGTH = line_length(SREC_DATA_LAYOUTS[2], MAX_RECORD_BYTES);

// Writes the line of n data bytes at address at l; its length,
// line_length(f, n). encode(at, data, n) writes the data digits and returns
// their sum: the hex_codec files give their own, inlined (put_data_line).
template <class encode_fn>
inline size_t put_record_line(char* l, const record_layout& f, uint32_t address,
                              const uint8_t* data, size_t n, encode_fn encode) {
  const char* const start = l;
  *l++ = f.mark;
  if (f.type_digit != 0) *l++ = f.type_digit;
  const auto count = static_cast<uint8_t>(count_of(f, n));
  put_hex_byte(l, count);
  unsigned sum = count + put_hex_number(l + 2, address, f.address_digits);
  l += 2 + f.address_digits;
  if (f.type_byte >= 0) {
    put_hex_byte(l, static_cast<uint8_t>(f.type_byte));
    sum += static_cast<unsigned>(f.type_byte);
    l += 2;
  }
  sum += encode(l, data, n);
  l += 2 * n;
  put_hex_byte(l, static_cast<uint8_t>(f.checksum_of - sum));
  l[2] = '\r';
  l[3] = '\n';
  return static_cast<size_t>(l + 4 - start);
}

}  // namespace convert
