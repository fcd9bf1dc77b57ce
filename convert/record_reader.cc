#include "record_reader.h"

#include "hex_field.h"

namespace convert {
namespace {

// One read takes a line up to one character past the longest record line
// and its LF: a piece that long is a line too long.
constexpr size_t READ_CHARS = MAX_LINE_CHARS + 2;

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

format_kind form_of(line_start s) {
  return s == line_start::IHEX ? FMT_IHEX : s == line_start::SREC ? FMT_SREC : FMT_NONE;
}

}  // namespace

template <read_policy POLICY>
line_kind record_reader<POLICY>::next_general(record* r) {
  const std::string_view line = in_.read_line(READ_CHARS);
  line_ = line;
  if (line.empty()) return line_kind::END_OF_INPUT;
  const std::string_view text = without_line_end(line);
  // A text input holds no NUL: a binary or UTF-16 file given as text, or
  // /dev/zero, ends here at once.
  if (holds_nul(text)) return line_kind::BAD;
  const bool long_line = text.size() > MAX_LINE_CHARS;
  const line_start start = classify_line(text);
  const format_kind marked = form_of(start);
  if constexpr (POLICY.marks == mark_rule::FIXED) {
    if (marked != form_) return long_line ? pass_over_rest(line) : line_kind::UNMARKED;
  } else {
    if (start == line_start::BLANK || start == line_start::OTHER ||
        (POLICY.s_words_skipped && start == line_start::MISMARKED && text[0] == 'S'))
      return long_line ? pass_over_rest(line) : line_kind::UNMARKED;
    if (marked == FMT_NONE) return line_kind::BAD;  // a mark with no record, a near record
    if (form_ == FMT_NONE) form_ = marked;
    if (marked != form_) return line_kind::BAD;  // one form per file
  }
  if (long_line) return line_kind::TOO_LONG;
  return read_record(text, marked, r);
}

// The rest of a line too long that is no record, passed over; BAD when it
// holds a NUL.
template <read_policy POLICY>
line_kind record_reader<POLICY>::pass_over_rest(std::string_view piece) {
  while (!piece.empty() && piece.back() != '\n') {
    piece = in_.read_line(READ_CHARS);
    if (holds_nul(piece)) {
      line_ = piece;
      return line_kind::BAD;
    }
  }
  return line_kind::UNMARKED;
}

template <read_policy POLICY>
line_kind record_reader<POLICY>::read_record(std::string_view text, format_kind form, record* r) {
  record_fields f;
  if (!parse_record(text, form, bytes_, &f)) return line_kind::BAD;
  r->form = form;
  r->type = f.type;
  r->type_code = f.type_code;
  r->address = f.address;
  r->count = f.count;
  r->data = bytes_;
  if (form != FMT_IHEX) return line_kind::RECORD;
  if (f.type == record_type::DATA) r->address += base_;
  if (f.type == record_type::SEGMENT_BASE) base_ = big_endian(bytes_, 2) << 4;
  if (f.type == record_type::LINEAR_BASE) base_ = big_endian(bytes_, 2) << 16;
  return line_kind::RECORD;
}

// The member templates are defined only in this file, so a new policy needs a line here and its
// extern twin in the header.
template class record_reader<CONVERT_POLICY>;
template class record_reader<SHIFT_POLICY>;
template class record_reader<SCAN_POLICY>;
template class record_reader<WRITE_POLICY>;

}  // namespace convert
