// Whole data records of 16 bytes, taken straight from the input buffer.
//
// Nearly every line of a real file is such a record: all plain digits,
// ending in LF or CR LF. Such a line reads exactly as a text line would (it
// holds no byte a text read drops or stops at), so its fields are decoded
// in place, all in one step, without looking for the line end first.
// Anything else is left to the general reading of lines.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "format_kind.h"
#include "hex_codec.h"
#include "hex_field.h"
#include "record_types.h"

namespace convert {

// "\r\n" as two bytes in memory, read as one 16-bit value.
inline constexpr uint16_t CR_LF = std::bit_cast<uint16_t>(std::array<char, 2>{'\r', '\n'});

struct plain_record {
  uint32_t address = 0;           // as the record gives it (Intel HEX: the offset)
  size_t length = 0;              // input bytes the line takes, line end included
  const uint8_t* data = nullptr;  // where the 16 data bytes are, inside fields
  uint8_t fields[24];             // every byte after the record mark, checksum included
                                  // (the head alone when no data were wanted)
};

// The bytes through the line end at position at of buffered; 0 when no
// line end is there.
inline size_t through_line_end(std::string_view buffered, size_t at) {
  if (at + 1 < buffered.size()) {  // the usual case: room for CR LF
    if (buffered[at] == '\n') return at + 1;
    uint16_t pair;  // CR LF in one compare, whatever the byte order
    std::memcpy(&pair, buffered.data() + at, 2);
    return pair == CR_LF ? at + 2 : 0;
  }
  return at < buffered.size() && buffered[at] == '\n' ? at + 1 : 0;
}

// Decodes the n bytes after position from of buffered (a line at least
// that long, in the padded input buffer) into r->fields, in one step; only
// the head (count and address) unless data. False when a character of
// them is not a digit.
inline bool plain_fields(std::string_view buffered, size_t from, size_t n, bool data,
                         plain_record* r) {
  const uint64_t want = (uint64_t{1} << (2 * n)) - 1;
  const char* p = buffered.data() + from;
  return ((data ? decode_hex48(p, r->fields) : decode_hex48_head(p, r->fields)) & want) == want;
}

// "StCC<address><32 digits>KK" with t 1 to 3 and CC = t + 18.
inline bool take_plain_srec(std::string_view buffered, bool data, plain_record* r) {
  if (buffered.size() < 2 || buffered[0] != 'S') return false;
  const auto t = static_cast<size_t>(buffered[1] - '0');
  if (t < 1 || t > 3) return false;
  const size_t n = 19 + t;  // count, address, data and checksum bytes
  r->length = through_line_end(buffered, 2 + 2 * n);
  if (r->length == 0 || !plain_fields(buffered, 2, n, data, r) || r->fields[0] != t + 18)
    return false;
  r->address = big_endian(r->fields + 1, 4) >> (8 * (3 - t));  // S3 has 4 address bytes
  r->data = r->fields + 2 + t;
  return true;
}

// ":10OOOO00<32 digits>KK".
inline bool take_plain_ihex(std::string_view buffered, bool data, plain_record* r) {
  if (buffered.empty() || buffered[0] != ':') return false;
  r->length = through_line_end(buffered, 43);
  if (r->length == 0 || !plain_fields(buffered, 1, 21, data, r) || r->fields[0] != RECORD_BYTES ||
      r->fields[3] != static_cast<uint8_t>(ihex_type::DATA))
    return false;
  r->address = static_cast<uint32_t>(r->fields[1] << 8 | r->fields[2]);
  r->data = r->fields + 4;
  return true;
}

// A record of the given form (FMT_SREC or FMT_IHEX); its data bytes
// decoded when data.
inline bool take_plain(format_kind form, std::string_view buffered, bool data, plain_record* r) {
  return form == FMT_SREC ? take_plain_srec(buffered, data, r) : take_plain_ihex(buffered, data, r);
}

}  // namespace convert
