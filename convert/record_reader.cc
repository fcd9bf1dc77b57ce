/*
 * Parses a line that next() did not take in place from the buffer. next_general() reads it,
 * settles its form and passes the text to read_ihex() or read_srec(); both send data records on to
 * read_data(), which checks the length and decodes the bytes. The Intel HEX base, and under
 * DETECTED the form, carry over from line to line, so lines must be read in input order.
 */
#include "record_reader.h"

#include "hex_field.h"

namespace convert {
namespace {

// The type at positions 7-8 of an Intel HEX record: two plain digits of a
// type this system knows, or OTHER.
record_type ihex_record_type(char hi, char lo) {
  int h = hex_digit(hi), l = hex_digit(lo);
  // The OR is negative if either digit is, so one test covers both. A nonzero high digit, as in
  // "10", gives OTHER.
  if ((h | l) < 0 || h != 0) return record_type::OTHER;
  switch (static_cast<ihex_type>(l)) {
    case ihex_type::DATA:
      return record_type::DATA;
    case ihex_type::END:
      return record_type::END;
    case ihex_type::SEGMENT_BASE:
      return record_type::SEGMENT_BASE;
    case ihex_type::LINEAR_BASE:
      return record_type::LINEAR_BASE;
  }
  return record_type::OTHER;
}

// The type at position 1 of an S-record.
record_type srec_record_type(char c) {
  if (c >= '1' && c <= '3') return record_type::DATA;
  if (c == '0') return record_type::HEADER;
  if (c == '9') return record_type::END;
  return record_type::OTHER;
}

// The address field of an S-record of type 1, 2 or 3.
inline bool srec_address(std::string_view text, int type, uint32_t* value) {
  return type == 1   ? field_at<4>(text, 4, value)
         : type == 2 ? field_at<6>(text, 4, value)
                     : field_at<8>(text, 4, value);
}

}  // namespace

template <read_policy POLICY>
line_kind record_reader<POLICY>::next_general(record* r) {
  std::string_view line = in_.read_line(POLICY.line_chars);
  line_ = line;
  // Tested before the line end is cut off, since a blank line becomes empty only afterwards and
  // must not pass for the end of input.
  if (line.empty()) return line_kind::END_OF_INPUT;
  std::string_view text = without_line_end(line);
  format_kind form = form_;
  if (POLICY.marks != mark_rule::DETECTED || form == FMT_NONE) {
    format_kind marked = text.empty()     ? FMT_NONE
                         : text[0] == ':' ? FMT_IHEX
                         : text[0] == 'S' ? FMT_SREC
                                          : FMT_NONE;
    if (POLICY.marks == mark_rule::FIXED ? marked != form : marked == FMT_NONE)
      return line_kind::UNMARKED;
    form = marked;
    // Later lines then skip the mark check; under PER_LINE form_ stays untouched.
    if constexpr (POLICY.marks == mark_rule::DETECTED) form_ = form;
  }
  *r = record{};
  r->form = form;
  return form == FMT_IHEX ? read_ihex(text, r) : read_srec(text, r);
}

template <read_policy POLICY>
inline line_kind record_reader<POLICY>::read_ihex(std::string_view text, record* r) {
  if (text.size() < 9) return line_kind::RECORD;  // no record type
  r->type = ihex_record_type(text[7], text[8]);
  uint32_t value;
  if (r->type == record_type::DATA) {
    uint32_t count;
    if (!field_at<2>(text, 1, &count) || !field_at<4>(text, 3, &value)) return line_kind::BAD;
    return read_data(text, 9, count, value + base_, r);
  }
  if (r->type == record_type::SEGMENT_BASE || r->type == record_type::LINEAR_BASE) {
    if (!field_at<4>(text, 9, &value)) return line_kind::BAD;
    // Four digits give at most 0xFFFF, so neither shift overflows: 1000 in a 02 record and 0001 in
    // a 04 record both give 0x10000.
    base_ = r->type == record_type::SEGMENT_BASE ? value << 4 : value << 16;
  }
  return line_kind::RECORD;
}

template <read_policy POLICY>
inline line_kind record_reader<POLICY>::read_srec(std::string_view text, record* r) {
  if (text.size() < 2) return line_kind::RECORD;  // no record type
  r->type = srec_record_type(text[1]);
  if (r->type != record_type::DATA) return line_kind::RECORD;
  const int type = text[1] - '0';
  uint32_t count, address;
  // An S1 count of 0x13 (19) less 2 address bytes and 1 checksum byte leaves 16 data bytes. The
  // subtraction is signed, so a count of 0 gives -3, which read_data() takes as no data.
  if (!field_at<2>(text, 2, &count) || !srec_address(text, type, &address)) return line_kind::BAD;
  // The count takes in the address bytes and the checksum.
  return read_data(text, 4 + static_cast<size_t>(address_digits(static_cast<srec_type>(type))),
                   int64_t{count} - 2 - type, address, r);
}

template <read_policy POLICY>
inline line_kind record_reader<POLICY>::read_data(std::string_view text, size_t start,
                                                  int64_t length, uint32_t address, record* r) {
  r->address = address;
  if (length <= 0) return line_kind::RECORD;
  // Bounds both the write into bytes_ and the read from text; 16 bytes from position 9 need 41
  // characters. The checksum digits are not counted in.
  if (length > POLICY.max_data || start + 2 * static_cast<size_t>(length) > text.size())
    return line_kind::BAD;  // the count asks for more data than the line holds
  if (!decode_bytes(text.data() + start, static_cast<size_t>(length), bytes_))
    return line_kind::BAD;
  r->count = static_cast<size_t>(length);
  r->data = bytes_;
  return line_kind::RECORD;
}

// The member templates are defined only in this file, so a new policy needs a line here and its
// extern twin in the header.
template class record_reader<CONVERT_POLICY>;
template class record_reader<SHIFT_POLICY>;
template class record_reader<SCAN_POLICY>;
template class record_reader<WRITE_POLICY>;

}  // namespace convert
