/*
 * Reads Intel HEX or S-record text line by line and turns each line into a typed record with its
 * full address. detect() tells the form from the first line that is not blank; next() then reads a
 * line, has the grammar split it into fields and bytes_, and passes it to take_ihex() or
 * take_srec() for checking. line_ and base_ carry over from one call to the next, so reading from
 * the middle of a file needs restart() with the values that held there. A wrong checksum does not
 * refuse a record; it is reported in checksum_ok and left to the caller.
 */
#include "record_source.h"

#include <string_view>

#include "convert/record_grammar.h"
#include "platform/util.h"

namespace tessvar {
namespace {

// A read takes this much: the longest record line and room to tell a
// longer one.
constexpr size_t LINE_LIMIT = 2 * convert::MAX_LINE_CHARS;

// The S-record types and the address bytes each carries; 0 for S4, which
// is no type.
constexpr int srec_address_bytes(int type) {
  constexpr int BYTES[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
  return BYTES[type];
}

}  // namespace

// Only the first line that is not blank counts; an empty file, or one that starts with anything
// else, gives FMT_NONE. The rewind lets the caller read the same file from its beginning.
convert::format_kind record_source::detect(platform::in_file& in) {
  convert::format_kind form = convert::FMT_NONE;
  for (;;) {
    std::string_view l = in.read_line(LINE_LIMIT);
    if (l.empty()) break;
    if (l.back() == '\n') l.remove_suffix(1);
    const convert::line_start start = convert::classify_line(l);
    if (start == convert::line_start::BLANK) continue;
    if (start == convert::line_start::IHEX) form = convert::FMT_IHEX;
    if (start == convert::line_start::SREC) form = convert::FMT_SREC;
    break;
  }
  in.rewind();
  return form;
}

// line is the number of the line at position; one less is stored because next() counts up before
// it uses it. For Intel HEX, base has to be the one in force there, as data records hold only the
// low part of their address.
void record_source::restart(int64_t position, int64_t line, uint32_t base) {
  in_.seek(position);
  line_ = line - 1;
  base_ = base;
}

// Loops only to skip blank lines, which still count as lines. r->data points into bytes_, which
// the next call may overwrite, so a caller that needs the bytes longer has to copy them.
read_result record_source::next(record_line* r) {
  for (;;) {
    // Taken before the read, so that it marks the start of the line and can be given to restart().
    const int64_t position = in_.tell();
    std::string_view l = in_.read_line(LINE_LIMIT);
    if (l.empty()) return read_result::END_OF_INPUT;
    ++line_;
    const bool has_lf = l.back() == '\n';
    // A full buffer without a line end means the line goes on. A shorter text without one is the
    // last line of the file and is accepted. This refusal comes before *r is filled in.
    if (!has_lf && l.size() == LINE_LIMIT) return refuse(msg::WHY_TOO_LONG);
    // The reader drops a CR before the LF; the bytes it took tell.
    const bool crlf = has_lf && in_.tell() - position > static_cast<int64_t>(l.size());
    std::string_view text = has_lf ? l.substr(0, l.size() - 1) : l;
    const convert::line_start start = convert::classify_line(text);
    if (start == convert::line_start::BLANK) continue;
    *r = record_line{};
    r->crlf = crlf;
    r->lf = has_lf && !crlf;
    r->line = line_;
    r->position = position;
    const convert::line_start mine =
        form_ == convert::FMT_IHEX ? convert::line_start::IHEX : convert::line_start::SREC;
    if (start != mine) {
      const bool other_form =
          start == convert::line_start::IHEX || start == convert::line_start::SREC;
      return refuse(other_form ? msg::MIXED_FORMS : msg::WHY_NO_MARK);
    }
    // Refused before the grammar runs, so that the message names the type and take_srec() does not
    // meet a type without an address length.
    if (form_ == convert::FMT_SREC && text[1] == '4') return refuse(msg::WHY_TYPE);
    convert::record_fields f;
    if (!convert::parse_record(text, form_, bytes_.data(), &f)) return refuse(why_refused(text));
    return form_ == convert::FMT_IHEX ? take_ihex(f, r) : take_srec(f, text[1] - '0', r);
  }
}

// What the grammar found wrong, told apart for the message.
msg record_source::why_refused(std::string_view text) const {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // Skips the ':' or the 'S' and its type digit. Once this loop has passed, the hex_digit() calls
  // further down cannot give a negative value.
  const size_t digits_from = form_ == convert::FMT_IHEX ? 1 : 2;
  for (size_t i = digits_from; i < text.size(); ++i)
    if (platform::hex_digit(text[i]) < 0) return msg::WHY_NOT_HEX;
  if (text.size() > convert::MAX_LINE_CHARS) return msg::WHY_TOO_LONG;
  // Eleven characters are the shortest record: ':', count, address, type and checksum. In
  // ":0100000400FB" the count of 1 matches the one data byte, yet type 04 needs two, so the answer
  // is WHY_FIELD and not WHY_LENGTH.
  if (form_ == convert::FMT_IHEX && text.size() >= 11 && (text.size() - 1) % 2 == 0) {
    const int type = platform::hex_digit(text[7]) << 4 | platform::hex_digit(text[8]);
    const int count = platform::hex_digit(text[1]) << 4 | platform::hex_digit(text[2]);
    if ((text.size() - 11) / 2 == static_cast<size_t>(count) && type >= 2 && type <= 5)
      return msg::WHY_FIELD;  // the count fits the line, not the type
  }
  return msg::WHY_LENGTH;
}

// Intel HEX: the count is of data bytes, the checksum makes the sum of all
// bytes 0.
read_result record_source::take_ihex(const convert::record_fields& f, record_line* r) {
  const size_t count = f.count;
  const uint8_t* data = bytes_.data();
  // The address goes in as its two separate bytes. The end record ":00000001FF" adds up to 0x01 +
  // 0xFF = 0x100, whose low byte is 0.
  unsigned sum = static_cast<unsigned>(count) + (f.address >> 8) + (f.address & 0xFF) +
                 f.type_code + f.checksum;
  for (size_t i = 0; i < count; ++i) sum += data[i];
  r->checksum_ok = (sum & 0xFF) == 0;
  r->type_code = f.type_code;
  auto value = [&](size_t k) {  // the big-endian number of the first k data bytes
    uint32_t v = 0;
    for (size_t i = 0; i < k; ++i) v = v << 8 | data[i];
    return v;
  };
  const uint32_t offset = f.address;
  switch (f.type_code) {
    case 0x00:
      r->type = line_type::DATA;
      r->address = base_ + offset;
      // Added in 64 bits, since the 32-bit address above would wrap unnoticed. A sum of exactly
      // 0x100000000 is allowed: the last byte is then at 0xFFFFFFFF.
      if (uint64_t{base_} + offset + count > 0x100000000u) return refuse(msg::WHY_WRAPS);
      r->data = data;
      r->count = count;
      return read_result::RECORD;
    case 0x01:
      if (count != 0) return refuse(msg::WHY_FIELD);
      r->type = line_type::END;
      return read_result::RECORD;
    case 0x02:
    case 0x04:
      if (offset != 0) return refuse(msg::WHY_FIELD);
      r->type = line_type::BASE;
      // Stays in force for the data records that follow, until the next base record or restart().
      // Type 02 holds a segment, so 0x1000 gives 0x00010000; type 04 holds the upper 16 bits, so
      // 0x0800 gives 0x08000000.
      base_ = f.type_code == 0x02 ? value(2) << 4 : value(2) << 16;
      r->address = base_;
      return read_result::RECORD;
    case 0x03:
    case 0x05:
      if (offset != 0) return refuse(msg::WHY_FIELD);
      r->type = line_type::START;
      // CS:IP as the address it names.
      r->address = f.type_code == 0x05 ? value(4) : (value(2) << 4) + (value(4) & 0xFFFF);
      // Keeps CS, which the address alone cannot give back: 0x1234:0x0010 and 0x1235:0x0000 both
      // name 0x12350. For a linear start it is -1.
      r->segment = f.type_code == 0x03 ? static_cast<int32_t>(value(2)) : -1;
      return read_result::RECORD;
    default:
      return refuse(msg::WHY_TYPE);
  }
}

// S-records: the count takes in address, data and checksum; the checksum
// makes the sum of the bytes from the count on 0xFF.
read_result record_source::take_srec(const convert::record_fields& f, int type, record_line* r) {
  const int address_bytes = srec_address_bytes(type);
  const size_t count = f.count;
  const uint8_t* data = bytes_.data();
  // f.count holds data bytes only, so the record's own count byte is rebuilt by adding the address
  // bytes and 1 for the checksum. "S9030000FC" has no data: 0 + 2 + 1 gives 3, and 3 + 0xFC is
  // 0xFF.
  unsigned sum =
      static_cast<unsigned>(count) + static_cast<unsigned>(address_bytes) + 1 + f.checksum;
  for (int i = 0; i < address_bytes; ++i) sum += (f.address >> (8 * i)) & 0xFF;
  for (size_t i = 0; i < count; ++i) sum += data[i];
  r->checksum_ok = (sum & 0xFF) == 0xFF;
  r->type_code = static_cast<uint8_t>(type);
  r->address = f.address;
  r->data = data;
  r->count = count;
  switch (type) {
    case 0:
      r->type = line_type::HEADER;
      return read_result::RECORD;
    case 1:
    case 2:
    case 3:
      if (uint64_t{f.address} + count > 0x100000000u) return refuse(msg::WHY_WRAPS);
      r->type = line_type::DATA;
      return read_result::RECORD;
    case 5:
    case 6:
      if (count != 0) return refuse(msg::WHY_FIELD);
      // The number of records stands in the address field, so the caller finds it in r->address.
      r->type = line_type::COUNT;
      return read_result::RECORD;
    default:  // 7, 8, 9
      if (count != 0) return refuse(msg::WHY_FIELD);
      r->type = line_type::END;
      return read_result::RECORD;
  }
}

}  // namespace tessvar
