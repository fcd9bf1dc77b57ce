// The text of a whole 16-byte data record, in either form, with its count,
// checksum and line end: the common line of every text output. The
// hex_codec files compile it with their own encoding inlined, so that a
// writer makes such a line in one call (ihex_line16, srec_line16).
#pragma once

#include <cstddef>
#include <cstdint>

#include "hex_codec.h"
#include "record_types.h"

namespace convert {

// ":10OOOO00<32 digits>KK" and CR LF.
inline constexpr size_t IHEX_LINE16 = 45;

// "StCC<address><32 digits>KK" and CR LF.
constexpr size_t srec_line16_length(srec_type t) {
  return 4 + static_cast<size_t>(address_digits(t)) + 2 * RECORD_BYTES + 2 + 2;
}

// encode16(at, data) writes 16 bytes as digits and returns their sum.
template <class encode16_fn>
void put_ihex_line16(char* l, uint32_t offset, const uint8_t* data, encode16_fn encode16) {
  l[0] = ':';
  put_hex_byte(l + 1, RECORD_BYTES);
  unsigned sum = RECORD_BYTES + put_hex_number(l + 3, offset, 4);  // type 00 adds nothing
  put_hex_byte(l + 7, static_cast<uint8_t>(ihex_type::DATA));
  sum += encode16(l + 9, data);
  put_hex_byte(l + 41, static_cast<uint8_t>(0x100 - (sum & 0xFF)));  // two's complement
  l[43] = '\r';
  l[44] = '\n';
}

template <srec_type T, class encode16_fn>
void put_srec_line16(char* l, uint32_t address, const uint8_t* data, encode16_fn encode16) {
  constexpr int digits = address_digits(T);
  constexpr unsigned count = digits / 2 + RECORD_BYTES + 1;  // address, data, checksum
  constexpr size_t end = srec_line16_length(T) - 2;
  l[0] = 'S';
  l[1] = static_cast<char>('0' + static_cast<int>(T));
  put_hex_byte(l + 2, count);
  unsigned sum = count + put_hex_number(l + 4, address, digits);
  sum += encode16(l + 4 + digits, data);
  put_hex_byte(l + end - 2, static_cast<uint8_t>(0xFF - (sum & 0xFF)));  // ones' complement
  l[end] = '\r';
  l[end + 1] = '\n';
}

template <class encode16_fn>
void put_srec_line16(char* l, srec_type t, uint32_t address, const uint8_t* data,
                     encode16_fn encode16) {
  if (t == srec_type::S1)
    put_srec_line16<srec_type::S1>(l, address, data, encode16);
  else if (t == srec_type::S2)
    put_srec_line16<srec_type::S2>(l, address, data, encode16);
  else
    put_srec_line16<srec_type::S3>(l, address, data, encode16);
}

}  // namespace convert
