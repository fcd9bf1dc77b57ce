// Whole data records of PLAIN_RECORD_BYTES bytes, taken straight from the input buffer.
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
#include "record_form.h"
#include "record_types.h"

namespace convert {

// The data bytes of a plain record: the writers' own record size (a file
// this system wrote reads in place) and that of nearly every real file.
inline constexpr size_t PLAIN_RECORD_BYTES = 16;

// "\r\n" as two bytes in memory, read as one 16-bit value.
inline constexpr uint16_t CR_LF = std::bit_cast<uint16_t>(std::array<char, 2>{'\r', '\n'});

struct plain_record {
  uint32_t address = 0;             // as the record gives it (Intel HEX: the offset)
  size_t length = 0;                // input bytes the line takes, line end included
  const uint8_t* data = nullptr;    // where the data bytes are, inside fields
  uint8_t fields[HEX48_CHARS / 2];  // every byte after the record mark, checksum included
                                    // (the head alone when no data were wanted)
};

// The fields of the widest plain record (S3) are decoded in one step.
static_assert(field_bytes(srec_data_layout(srec_type::S3), PLAIN_RECORD_BYTES) <= HEX48_CHARS / 2);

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

// Decodes the fields of a plain record in layout f at the start of
// buffered; false unless they are all digits, the line ends right after
// them and the count is that of a plain record. The type byte is the
// caller's to check.
inline bool plain_line(const record_layout& f, std::string_view buffered, bool data,
                       plain_record* r) {
  const size_t n = field_bytes(f, PLAIN_RECORD_BYTES);
  r->length = through_line_end(buffered, mark_chars(f) + 2 * n);
  return r->length != 0 && plain_fields(buffered, mark_chars(f), n, data, r) &&
         r->fields[0] == count_of(f, PLAIN_RECORD_BYTES);
}

// "StCC<address><data>KK", t 1 to 3.
inline bool take_plain_srec(std::string_view buffered, bool data, plain_record* r) {
  if (buffered.size() < 2 || buffered[0] != 'S') return false;
  const int t = buffered[1] - '0';
  if (t < 1 || t > 3) return false;
  const record_layout f = srec_layout(static_cast<srec_type>(t));
  if (!plain_line(f, buffered, data, r)) return false;
  // Four bytes read at once, the address in the high ones.
  r->address = big_endian(r->fields + 1, 4) >> (8 * (4 - address_bytes(f)));
  r->data = r->fields + 1 + address_bytes(f);
  return true;
}

// ":CCOOOO00<data>KK".
inline bool take_plain_ihex(std::string_view buffered, bool data, plain_record* r) {
  constexpr const record_layout& f = IHEX_DATA_LAYOUT;
  if (buffered.empty() || buffered[0] != f.mark || !plain_line(f, buffered, data, r) ||
      r->fields[1 + address_bytes(f)] != f.type_byte)
    return false;
  r->address = big_endian(r->fields + 1, address_bytes(f));
  r->data = r->fields + 2 + address_bytes(f);
  return true;
}

// A record of the given form (FMT_SREC or FMT_IHEX); its data bytes
// decoded when data.
inline bool take_plain(format_kind form, std::string_view buffered, bool data, plain_record* r) {
  return form == FMT_SREC ? take_plain_srec(buffered, data, r) : take_plain_ihex(buffered, data, r);
}

}  // namespace convert
