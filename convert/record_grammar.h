// The one grammar of Intel HEX and S-record lines, for every reader.
//
// A record line is its mark, then hexadecimal digits only (either case) for
// count, address, type, data and checksum, exactly as many data digits as
// the count says, then optional blanks (space, tab). The positions of the
// fields come from the record layouts the writers use (record_form.h), so a
// line a writer writes is a line this grammar reads. The checksum is read,
// not verified: hand-patched files convert as they always did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format_kind.h"
#include "record_form.h"
#include "record_types.h"

namespace convert {

// The most data bytes a record line can give: a count byte holds 255 (an S3
// record spends 5 of them on its address and checksum).
inline constexpr size_t MAX_DATA_BYTES = 255;
// The most characters a line may hold, its line end not counted: the
// longest Intel HEX record (255 data bytes, 521 characters).
inline constexpr size_t MAX_LINE_CHARS = line_length(IHEX_DATA_LAYOUT, MAX_DATA_BYTES) - 2;

// What the start of a line says it is.
enum class line_start : uint8_t {
  BLANK,      // nothing, or blanks only
  IHEX,       // ':' and a hexadecimal digit: an Intel HEX record line
  SREC,       // 'S' and a decimal digit: an S-record line
  MISMARKED,  // a mark and no digit after it (":", "S", "Source: ...")
  NEAR,       // a record line but for its case, leading blanks or a byte-order
              // mark (" :02...", "s1...", "\xEF\xBB\xBF:02...")
  OTHER,      // anything else: a comment
};

line_start classify_line(std::string_view text);

// The fields of one record line.
struct record_fields {
  record_type type = record_type::NONE;
  uint8_t type_code = 0;  // Intel HEX: the type byte; S-record: the type digit's value
  uint32_t address = 0;   // the address field as written; 0 for a type that has none
  size_t count = 0;       // data bytes
  uint8_t checksum = 0;   // as written
};

// Where a layout's fields begin, counted from the mark.
constexpr size_t count_at(const record_layout& f) { return mark_chars(f); }
constexpr size_t address_at(const record_layout& f) { return count_at(f) + 2; }
constexpr size_t data_at(const record_layout& f) {
  return address_at(f) + static_cast<size_t>(f.address_digits) + (f.type_byte >= 0 ? 2 : 0);
}

// The layout an S-record of type digit t (0-9) is read with: its address
// width; S4, which no one defines, has none.
constexpr record_layout srec_read_layout(int t) {
  constexpr int WIDTHS[10] = {4, 4, 6, 8, 0, 4, 6, 8, 6, 4};
  return srec_layout(static_cast<char>('0' + t), WIDTHS[t]);
}

// Reads text (one line, its line end removed) as a record of form, decoding
// its data bytes into data (room for MAX_DATA_BYTES). False unless it is a
// well-formed record of that form: besides the shape above, an Intel HEX
// base record (02, 04) holds 2 bytes and a start record (03, 05) 4, since
// their bytes are read as one value.
bool parse_record(std::string_view text, format_kind form, uint8_t* data, record_fields* r);

}  // namespace convert
