#include "record_source.h"

#include <string_view>

#include "convert/hex_codec.h"

namespace tessvar {
namespace {

// The longest record line: 255 data bytes in Intel HEX, with room to tell a
// longer one.
constexpr size_t LINE_LIMIT = 1024;

bool blank(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') return false;
  return true;
}

// The S-record types and the address bytes each carries; 0 for S4, which
// is no type.
constexpr int srec_address_bytes(int type) {
  constexpr int BYTES[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
  return BYTES[type];
}

}  // namespace

convert::format_kind record_source::detect(platform::in_file& in) {
  convert::format_kind form = convert::FMT_NONE;
  for (;;) {
    std::string_view l = in.read_line(LINE_LIMIT);
    if (l.empty()) break;
    if (blank(l)) continue;
    if (l[0] == ':') form = convert::FMT_IHEX;
    if (l[0] == 'S' && l.size() > 1 && l[1] >= '0' && l[1] <= '9') form = convert::FMT_SREC;
    break;
  }
  in.rewind();
  return form;
}

void record_source::restart(int64_t position, int64_t line, uint32_t base) {
  in_.seek(position);
  line_ = line - 1;
  base_ = base;
}

read_result record_source::next(record_line* r) {
  for (;;) {
    const int64_t position = in_.tell();
    std::string_view l = in_.read_line(LINE_LIMIT);
    if (l.empty()) return read_result::END_OF_INPUT;
    ++line_;
    const bool has_lf = l.back() == '\n';
    if (!has_lf && l.size() == LINE_LIMIT) return refuse(msg::WHY_TOO_LONG);
    // The reader drops a CR before the LF; the bytes it took tell.
    const bool crlf = has_lf && in_.tell() - position > static_cast<int64_t>(l.size());
    std::string_view text = has_lf ? l.substr(0, l.size() - 1) : l;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) continue;
    *r = record_line{};
    r->crlf = crlf;
    r->lf = has_lf && !crlf;
    r->line = line_;
    r->position = position;
    const char mark = form_ == convert::FMT_IHEX ? ':' : 'S';
    if (text[0] != mark) {
      if (text[0] == ':' || text[0] == 'S') return refuse(msg::MIXED_FORMS);
      return refuse(msg::WHY_NO_MARK);
    }
    return form_ == convert::FMT_IHEX ? take_ihex(text, r) : take_srec(text, r);
  }
}

// ":CCAAAATT<data>KK": the count is of data bytes, the checksum makes the
// sum of all bytes 0.
read_result record_source::take_ihex(std::string_view text, record_line* r) {
  std::string_view digits = text.substr(1);
  if (digits.size() % 2 != 0) return refuse(msg::WHY_LENGTH);
  const size_t n = digits.size() / 2;
  if (n < 5) return refuse(msg::WHY_LENGTH);
  if (n > bytes_.size()) return refuse(msg::WHY_TOO_LONG);
  if (!convert::decode_plain(digits.data(), n, bytes_.data())) return refuse(msg::WHY_NOT_HEX);
  const uint8_t* b = bytes_.data();
  const size_t count = b[0];
  if (n != count + 5) return refuse(msg::WHY_LENGTH);
  unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) sum += b[i];
  r->checksum_ok = (sum & 0xFF) == 0;
  const uint32_t offset = uint32_t{b[1]} << 8 | b[2];
  const uint8_t* data = b + 4;
  r->type_code = b[3];
  auto value = [&](size_t k) {  // the big-endian number of the first k data bytes
    uint32_t v = 0;
    for (size_t i = 0; i < k; ++i) v = v << 8 | data[i];
    return v;
  };
  switch (b[3]) {
    case 0x00:
      r->type = line_type::DATA;
      r->address = base_ + offset;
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
      if (count != 2 || offset != 0) return refuse(msg::WHY_FIELD);
      r->type = line_type::BASE;
      base_ = b[3] == 0x02 ? value(2) << 4 : value(2) << 16;
      r->address = base_;
      return read_result::RECORD;
    case 0x03:
    case 0x05:
      if (count != 4 || offset != 0) return refuse(msg::WHY_FIELD);
      r->type = line_type::START;
      // CS:IP as the address it names.
      r->address = b[3] == 0x05 ? value(4) : (value(2) << 4) + (value(4) & 0xFFFF);
      return read_result::RECORD;
    default:
      return refuse(msg::WHY_TYPE);
  }
}

// "StCC<address><data>KK": the count takes in address, data and checksum;
// the checksum makes the sum of the bytes from the count on 0xFF.
read_result record_source::take_srec(std::string_view text, record_line* r) {
  if (text.size() < 2 || text[1] < '0' || text[1] > '9') return refuse(msg::WHY_TYPE);
  const int type = text[1] - '0';
  const int address_bytes = srec_address_bytes(type);
  if (address_bytes == 0) return refuse(msg::WHY_TYPE);
  std::string_view digits = text.substr(2);
  if (digits.size() % 2 != 0) return refuse(msg::WHY_LENGTH);
  const size_t n = digits.size() / 2;
  if (n < static_cast<size_t>(address_bytes) + 2) return refuse(msg::WHY_LENGTH);
  if (n > bytes_.size()) return refuse(msg::WHY_TOO_LONG);
  if (!convert::decode_plain(digits.data(), n, bytes_.data())) return refuse(msg::WHY_NOT_HEX);
  const uint8_t* b = bytes_.data();
  if (n != size_t{b[0]} + 1) return refuse(msg::WHY_LENGTH);
  unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) sum += b[i];
  r->checksum_ok = (sum & 0xFF) == 0xFF;
  uint32_t address = 0;
  for (int i = 0; i < address_bytes; ++i) address = address << 8 | b[1 + i];
  const size_t count = n - 2 - static_cast<size_t>(address_bytes);
  r->type_code = static_cast<uint8_t>(type);
  r->address = address;
  r->data = b + 1 + address_bytes;
  r->count = count;
  switch (type) {
    case 0:
      r->type = line_type::HEADER;
      return read_result::RECORD;
    case 1:
    case 2:
    case 3:
      if (uint64_t{address} + count > 0x100000000u) return refuse(msg::WHY_WRAPS);
      r->type = line_type::DATA;
      return read_result::RECORD;
    case 5:
    case 6:
      if (count != 0) return refuse(msg::WHY_FIELD);
      r->type = line_type::COUNT;
      return read_result::RECORD;
    default:  // 7, 8, 9
      if (count != 0) return refuse(msg::WHY_FIELD);
      r->type = line_type::END;
      return read_result::RECORD;
  }
}

}  // namespace tessvar
