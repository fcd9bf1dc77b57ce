#include "record_grammar.h"

#include "hex_codec.h"
#include "platform/in_file.h"

namespace convert {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_decimal(char c) { return c >= '0' && c <= '9'; }

// The text from position 1 begins as a record of mark c would.
bool record_follows(char c, std::string_view text) {
  if (text.size() < 2) return false;
  return c == ':' ? hex_digit(text[1]) >= 0 : is_decimal(text[1]);
}

// The value of the digits [at, at + n) of text: false unless all are digits.
bool digits_at(std::string_view text, size_t at, size_t n, uint32_t* value) {
  uint32_t v = 0;
  int bad = 0;
  for (size_t i = at; i < at + n; ++i) {
    const int d = hex_digit(text[i]);
    bad |= d;
    v = v << 4 | static_cast<uint32_t>(d & 15);
  }
  *value = v;
  return bad >= 0;
}

record_type ihex_record_type(uint8_t code) {
  switch (code) {
    case static_cast<uint8_t>(ihex_type::DATA):
      return record_type::DATA;
    case static_cast<uint8_t>(ihex_type::END):
      return record_type::END;
    case static_cast<uint8_t>(ihex_type::SEGMENT_BASE):
      return record_type::SEGMENT_BASE;
    case static_cast<uint8_t>(ihex_type::LINEAR_BASE):
      return record_type::LINEAR_BASE;
    default:
      return record_type::OTHER;
  }
}

record_type srec_record_type(int t) {
  if (t >= 1 && t <= 3) return record_type::DATA;
  if (t == 0) return record_type::HEADER;
  if (t == 9) return record_type::END;
  return record_type::OTHER;
}

// The data bytes an Intel HEX record of this type must hold, or -1 for any
// number: the base and start records' bytes are one value.
int ihex_fixed_count(uint8_t code) {
  switch (code) {
    case 0x02:
    case 0x04:
      return 2;
    case 0x03:
    case 0x05:
      return 4;
    default:
      return -1;
  }
}

}  // namespace

line_start classify_line(std::string_view text) {
  if (text.empty()) return line_start::BLANK;
  const char c = text[0];
  if (c == ':') return record_follows(':', text) ? line_start::IHEX : line_start::MISMARKED;
  if (c == 'S') return record_follows('S', text) ? line_start::SREC : line_start::MISMARKED;
  if (c == 's') return record_follows('s', text) ? line_start::NEAR : line_start::OTHER;
  // A byte-order mark inside a file (files joined with cat, one of them
  // saved by PowerShell or Notepad) hides a record as leading blanks do.
  // A mark and nothing else is no blank line but text of some other kind.
  const bool marked = platform::in_file::starts_with_byte_order_mark(text);
  size_t i = marked ? platform::in_file::BYTE_ORDER_MARK.size() : 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  if (i == text.size()) return marked ? line_start::OTHER : line_start::BLANK;
  if (i == 0) return line_start::OTHER;
  const std::string_view rest = text.substr(i);
  const char m = rest[0] == 's' ? 'S' : rest[0];
  return (m == ':' || m == 'S') && record_follows(m, rest) ? line_start::NEAR : line_start::OTHER;
}

bool parse_record(std::string_view text, format_kind form, uint8_t* data, record_fields* r) {
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  const record_layout f = form == FMT_IHEX ? IHEX_DATA_LAYOUT
                          : text.size() >= 2 && is_decimal(text[1])
                              ? srec_read_layout(text[1] - '0')
                              : SREC_END_LAYOUT;
  if (text.size() < address_at(f) || text[0] != f.mark ||
      (f.type_digit != 0 && text[1] != f.type_digit))
    return false;
  uint32_t count;
  if (!digits_at(text, count_at(f), 2, &count)) return false;
  const int64_t n = int64_t{count} - (f.count_all ? static_cast<int64_t>(address_bytes(f)) + 1 : 0);
  // Exactly the characters the count asks for: nothing cut off, nothing more.
  if (n < 0 || text.size() != line_length(f, static_cast<size_t>(n)) - 2) return false;
  r->count = static_cast<size_t>(n);
  uint32_t value;
  if (!digits_at(text, address_at(f), static_cast<size_t>(f.address_digits), &r->address))
    return false;
  if (form == FMT_IHEX) {
    if (!digits_at(text, address_at(f) + 4, 2, &value)) return false;
    r->type_code = static_cast<uint8_t>(value);
    r->type = ihex_record_type(r->type_code);
    const int fixed = ihex_fixed_count(r->type_code);
    if (fixed >= 0 && n != fixed) return false;
  } else {
    r->type_code = static_cast<uint8_t>(text[1] - '0');
    r->type = srec_record_type(r->type_code);
  }
  const size_t at = data_at(f);
  if (!decode_plain(text.data() + at, r->count, data)) return false;
  if (!digits_at(text, at + 2 * r->count, 2, &value)) return false;
  r->checksum = static_cast<uint8_t>(value);
  return true;
}

}  // namespace convert
