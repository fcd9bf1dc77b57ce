// Whole data records of 16 bytes, taken straight from the input buffer.
//
// Nearly every line of a real file is such a record. When a line is one, all
// plain digits and ending in LF or CR LF, it reads exactly as a text line
// would (it holds no byte a text read drops or stops at), so its fields can
// be decoded in place, without looking for the line end first. Anything
// else is left to the general reading of lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format_kind.h"
#include "hex_field.h"

inline constexpr size_t kPlainBytes = 16;

struct plain_record {
  uint32_t address = 0;  // as the record gives it (Intel HEX: the offset)
  size_t length = 0;     // input bytes the line takes, line end included
  uint8_t data[kPlainBytes];
};

// The bytes through the line end at position at of buffered; 0 when no
// line end is there.
inline size_t through_line_end(std::string_view buffered, size_t at) {
  if (at < buffered.size() && buffered[at] == '\n') return at + 1;
  if (at + 1 < buffered.size() && buffered[at] == '\r' && buffered[at + 1] == '\n') return at + 2;
  return 0;
}

// The checksum's two characters at p are plain digits.
inline bool plain_pair(const char* p) {
  return (kHexDigitValue[static_cast<unsigned char>(p[0])] |
          kHexDigitValue[static_cast<unsigned char>(p[1])]) >= 0;
}

// "StCC<address><32 digits>KK" with t 1 to 3 and CC = t + 18.
inline bool take_plain_srec(std::string_view buffered, plain_record* r) {
  if (buffered.size() < 2 || buffered[0] != 'S') return false;
  int t = buffered[1] - '0';
  if (t < 1 || t > 3) return false;
  uint8_t head[16];
  if (!header_bytes(buffered, 2, 2 + static_cast<size_t>(t), head) || head[0] != t + 18)
    return false;
  size_t data_at = 6 + 2 * static_cast<size_t>(t), sum_at = data_at + 2 * kPlainBytes;
  r->length = through_line_end(buffered, sum_at + 2);
  if (r->length == 0 || !plain_pair(buffered.data() + sum_at) ||
      !decode_plain_bytes(buffered.data() + data_at, kPlainBytes, r->data))
    return false;
  r->address = big_endian(head + 1, 4) >> (8 * (3 - t));
  return true;
}

// ":10OOOO00<32 digits>KK".
inline bool take_plain_ihex(std::string_view buffered, plain_record* r) {
  if (buffered.empty() || buffered[0] != ':') return false;
  ihex_header h;
  if (!plain_ihex_header(buffered, &h) || h.count != kPlainBytes || h.type != 0) return false;
  r->length = through_line_end(buffered, 43);
  if (r->length == 0 || !plain_pair(buffered.data() + 41) ||
      !decode_plain_bytes(buffered.data() + 9, kPlainBytes, r->data))
    return false;
  r->address = h.offset;
  return true;
}

// A record of the given form (FMT_SREC or FMT_IHEX).
inline bool take_plain(format_kind form, std::string_view buffered, plain_record* r) {
  return form == FMT_SREC ? take_plain_srec(buffered, r) : take_plain_ihex(buffered, r);
}

// A record of either form; the form taken, or FMT_NONE.
inline format_kind take_plain_any(std::string_view buffered, plain_record* r) {
  if (take_plain_ihex(buffered, r)) return FMT_IHEX;
  if (take_plain_srec(buffered, r)) return FMT_SREC;
  return FMT_NONE;
}
