// Checksummed record text for morbel's tests and fuzz targets, in one place:
// Intel HEX and S-record lines built from their bytes with the checksum of
// their form, and record files read back with every count and checksum
// verified, either as other tools read them (any case, LF or CR LF, into a
// map from address to byte) or as strictly as morbel's writers write them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/util.h"

namespace record_text {

inline std::string hex_pair(unsigned v) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[v >> 4 & 15], digits[v & 15]};
}

// mark, then the bytes (count first) and their checksum: the two's
// complement of their sum for Intel HEX, the ones' complement for S-records.
// No line end.
template <class byte_list>
std::string ihex_line(const byte_list& bytes) {
  std::string s = ":";
  unsigned sum = 0;
  for (unsigned v : bytes) s += hex_pair(v), sum += v;
  return s + hex_pair((0x100 - (sum & 0xFF)) & 0xFF);
}
template <class byte_list>
std::string srec_line(unsigned type, const byte_list& bytes) {
  std::string s = {'S', static_cast<char>('0' + type)};  // type: one digit
  unsigned sum = 0;
  for (unsigned v : bytes) s += hex_pair(v), sum += v;
  return s + hex_pair(0xFF - (sum & 0xFF));
}

// An Intel HEX record of type at offset holding data.
inline std::string ihex_record(unsigned type, unsigned offset, const std::vector<unsigned>& data) {
  std::vector<unsigned> b = {static_cast<unsigned>(data.size()), offset >> 8 & 0xFF, offset & 0xFF,
                             type};
  b.insert(b.end(), data.begin(), data.end());
  return ihex_line(b);
}

// An S-record data record of type 1, 2 or 3 at address holding data.
inline std::string srec_record(unsigned type, uint32_t address, const std::vector<unsigned>& data) {
  const unsigned address_bytes = type + 1;
  std::vector<unsigned> b = {static_cast<unsigned>(address_bytes + data.size() + 1)};
  for (unsigned i = address_bytes; i-- > 0;) b.push_back(address >> (8 * i) & 0xFF);
  b.insert(b.end(), data.begin(), data.end());
  return srec_line(type, b);
}

// ---- reading record files back ---------------------------------------------

inline int digit_value(char c, bool upper_only) {
  return upper_only && c >= 'a' && c <= 'f' ? -1 : platform::hex_digit(c);
}

// The bytes of a line's digit pairs after its first skip characters; false
// when they are not all pairs of digits.
inline bool line_bytes(const std::string& line, size_t skip, bool upper_only,
                       std::vector<uint8_t>* bytes) {
  if (line.size() < skip || (line.size() - skip) % 2 != 0) return false;
  bytes->clear();
  for (size_t i = skip; i < line.size(); i += 2) {
    int hi = digit_value(line[i], upper_only), lo = digit_value(line[i + 1], upper_only);
    if (hi < 0 || lo < 0) return false;
    bytes->push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return true;
}

inline unsigned byte_sum(const std::vector<uint8_t>& b) {
  unsigned sum = 0;
  for (uint8_t v : b) sum += v;
  return sum;
}

// Lines without their line ends (LF or CR LF).
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::stringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

using image = std::map<uint32_t, uint8_t>;

// What a record file holds, with the first fault found.
struct parsed {
  image data;
  std::string error;      // empty when none
  size_t max_record = 0;  // most data bytes in one record
};

inline void add_byte(parsed* p, uint32_t address, uint8_t value, size_t line_no) {
  auto [it, inserted] = p->data.emplace(address, value);
  if (!inserted && p->error.empty())
    p->error = "line " + std::to_string(line_no) + ": address given twice";
}

// Intel HEX as other tools read it: types 02 and 04 set the base, 03 and 05
// are skipped, the end record is required.
inline parsed parse_ihex(const std::string& text) {
  parsed p;
  uint32_t base = 0;
  size_t n = 0;
  for (const std::string& line : lines_of(text)) {
    ++n;
    std::vector<uint8_t> b;
    auto fail = [&](const std::string& why) {
      if (p.error.empty()) p.error = "line " + std::to_string(n) + " '" + line + "': " + why;
    };
    if (line.empty() || line[0] != ':' || !line_bytes(line, 1, false, &b) || b.size() < 5) {
      fail("not an Intel HEX record");
      continue;
    }
    if (b.size() != 5u + b[0]) {
      fail("count does not match the record");
      continue;
    }
    if (byte_sum(b) % 256 != 0) {
      fail("bad checksum");
      continue;
    }
    uint32_t offset = (b[1] << 8) | b[2];
    switch (b[3]) {
      case 0:
        p.max_record = std::max<size_t>(p.max_record, b[0]);
        for (unsigned i = 0; i < b[0]; ++i) add_byte(&p, base + offset + i, b[4 + i], n);
        break;
      case 1:
        return p;
      case 2:
        base = ((b[4] << 8) | b[5]) << 4;
        break;
      case 4:
        base = static_cast<uint32_t>((b[4] << 8) | b[5]) << 16;
        break;
      default:  // 03 and 05: start addresses
        break;
    }
  }
  if (p.error.empty()) p.error = "no end record";
  return p;
}

// Motorola S-records as other tools read them; no end record is required.
inline parsed parse_srec(const std::string& text) {
  parsed p;
  size_t n = 0;
  for (const std::string& line : lines_of(text)) {
    ++n;
    std::vector<uint8_t> b;
    auto fail = [&](const std::string& why) {
      if (p.error.empty()) p.error = "line " + std::to_string(n) + " '" + line + "': " + why;
    };
    if (line.size() < 2 || line[0] != 'S' || !line_bytes(line, 2, false, &b) || b.size() < 3) {
      fail("not an S-record");
      continue;
    }
    if (b.size() != 1u + b[0]) {
      fail("count does not match the record");
      continue;
    }
    if (byte_sum(b) % 256 != 0xFF) {
      fail("bad checksum");
      continue;
    }
    int address_bytes = line[1] == '1' ? 2 : line[1] == '2' ? 3 : line[1] == '3' ? 4 : 0;
    if (address_bytes == 0) continue;
    uint32_t address = 0;
    for (int i = 0; i < address_bytes; ++i) address = (address << 8) | b[1 + i];
    size_t count = b.size() - 2 - address_bytes;
    p.max_record = std::max(p.max_record, count);
    for (size_t i = 0; i < count; ++i) add_byte(&p, address + i, b[1 + address_bytes + i], n);
  }
  return p;
}

inline parsed parse(const std::string& form, const std::string& text) {
  return form == "ihex" ? parse_ihex(text) : parse_srec(text);
}

// One data byte and its address.
using pairs = std::vector<std::pair<uint32_t, uint8_t>>;

// Reads records as morbel's writers write them: CR LF lines, upper-case
// digits, Intel HEX (":") and S-records ("S") in any mix, counts and
// checksums right, only the record types the writers write, the end record
// last of its form. Appends every data byte to *out in file order. False
// (with *why) at the first thing a writer must never write.
inline bool read_writer_output(const std::string& text, pairs* out, std::string* why) {
  uint32_t base = 0;
  bool ihex_ended = false, srec_ended = false;
  size_t at = 0;
  std::vector<uint8_t> b;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return *why = "line without CR LF", false;
    std::string line = text.substr(at, end - at);
    at = end + 2;
    if (!line.empty() && line[0] == ':') {
      if (ihex_ended) return *why = "record after the HEX end: " + line, false;
      if (!line_bytes(line, 1, true, &b) || b.size() < 5 || b[0] + 5u != b.size())
        return *why = "malformed HEX record: " + line, false;
      if (byte_sum(b) % 256 != 0) return *why = "HEX checksum: " + line, false;
      uint32_t offset = static_cast<uint32_t>(b[1] << 8 | b[2]);
      switch (b[3]) {
        case 0:
          for (size_t i = 0; i < b[0]; ++i)
            out->emplace_back(base + offset + static_cast<uint32_t>(i), b[4 + i]);
          break;
        case 1:
          if (line != ":00000001FF") return *why = "odd HEX end: " + line, false;
          ihex_ended = true;
          break;
        case 2:
        case 4:
          if (b[0] != 2 || offset != 0) return *why = "odd HEX base: " + line, false;
          base = static_cast<uint32_t>(b[4] << 8 | b[5]) << (b[3] == 2 ? 4 : 16);
          break;
        default:
          return *why = "HEX type a writer never writes: " + line, false;
      }
    } else if (!line.empty() && line[0] == 'S') {
      if (srec_ended) return *why = "record after the S end: " + line, false;
      if (line == "S9030000FC") {
        srec_ended = true;
        continue;
      }
      int type = line.size() > 1 ? line[1] - '0' : 0;
      if (type < 1 || type > 3 || !line_bytes(line, 2, true, &b) || b.empty() ||
          b[0] + 1u != b.size() || b.size() < static_cast<size_t>(type) + 3)
        return *why = "malformed S-record: " + line, false;
      if (byte_sum(b) % 256 != 0xFF) return *why = "S checksum: " + line, false;
      uint32_t address = 0;
      size_t address_bytes = static_cast<size_t>(type) + 1;
      for (size_t i = 0; i < address_bytes; ++i) address = address << 8 | b[1 + i];
      for (size_t i = 1 + address_bytes; i + 1 < b.size(); ++i)
        out->emplace_back(address + static_cast<uint32_t>(i - 1 - address_bytes), b[i]);
    } else {
      return *why = "not a record: " + line, false;
    }
  }
  return true;
}

}  // namespace record_text
