// Reading hexadecimal numbers and record fields.
//
// Numbers are read the way a formatted "%x" conversion reads them: leading
// white space skipped, an optional sign and 0x prefix, digits in either case
// up to the first other character, only the low 32 bits kept. Record fields
// sit at fixed positions of a line; a field is never read past the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hex_codec.h"
#include "platform/util.h"

namespace convert {

using platform::read_hex;

// Reads text as read_hex does, but only a whole number: false when
// anything follows its digits, or when they hold more than max_digits
// significant digits (leading zeros do not count), so that a typing slip
// never passes for a smaller number.
inline bool read_whole_hex(std::string_view text, uint32_t* value, size_t max_digits = SIZE_MAX) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] | 0x20) == 'x' &&
      hex_digit(text[i + 2]) >= 0)
    i += 2;
  while (i < text.size() && text[i] == '0') ++i;
  const size_t significant = i;
  while (i < text.size() && hex_digit(text[i]) >= 0) ++i;
  return i == text.size() && i - significant <= max_digits && read_hex(text, value);
}

// Decodes W plain digits at p into *value; false when any is not a digit.
template <size_t W>
inline bool decode_digits(const char* p, uint32_t* value) {
  uint32_t v = 0;
  int bad = 0;
  for (size_t i = 0; i < W; ++i) {
    int d = hex_digit(p[i]);
    bad |= d;
    v = v << 4 | static_cast<uint32_t>(d & 15);
  }
  *value = v;
  return bad >= 0;
}

// Reads the field of W characters at position pos of line (the part of it
// that lies within the line). False when it holds no number. A whole field
// of plain digits, the usual case, is decoded at once.
template <size_t W>
inline bool field_at(std::string_view line, size_t pos, uint32_t* value) {
  if (pos + W <= line.size() && decode_digits<W>(line.data() + pos, value)) return true;
  if (pos >= line.size()) return false;
  return read_hex(line.substr(pos, W), value);
}

// Reads the data byte whose two characters start at p (both inside the
// line): the fast path for two plain digits, the general reading otherwise.
inline bool byte_at(const char* p, uint8_t* value) {
  int hi = hex_digit(p[0]), lo = hex_digit(p[1]);
  if ((hi | lo) >= 0) {
    *value = static_cast<uint8_t>(hi << 4 | lo);
    return true;
  }
  uint32_t v;
  if (!read_hex(std::string_view(p, 2), &v)) return false;
  *value = static_cast<uint8_t>(v);
  return true;
}

// Decodes n bytes from 2 * n characters at p. False when a pair holds no
// digit. Plain digits take one pass; anything else is read again pair by
// pair.
inline bool decode_bytes(const char* p, size_t n, uint8_t* out) {
  if (decode_plain(p, n, out)) return true;
  for (size_t i = 0; i < n; ++i, p += 2)
    if (!byte_at(p, &out[i])) return false;
  return true;
}

// Big-endian value of n bytes.
inline uint32_t big_endian(const uint8_t* p, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

// Strips the line end (LF) that a text line may carry.
inline std::string_view without_line_end(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

}  // namespace convert
