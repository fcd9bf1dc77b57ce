// Reading hexadecimal numbers and record fields.
//
// Numbers are read the way a formatted "%x" conversion reads them: leading
// white space skipped, an optional sign and 0x prefix, digits in either case
// up to the first other character, only the low 32 bits kept. Record fields
// sit at fixed positions of a line; a field is never read past the line.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Reads a number from the start of text. False when no digit can be read;
// *value is then left alone.
bool scan_hex(std::string_view text, uint32_t* value);

// Reads the field of width characters at position pos of line (the part of
// it that lies within the line). False when it holds no number.
inline bool field_at(std::string_view line, size_t pos, size_t width, uint32_t* value) {
  if (pos >= line.size()) return false;
  return scan_hex(line.substr(pos, width), value);
}

// Value of one hexadecimal digit, or -1. Table-driven for the byte loops.
constexpr std::array<int8_t, 256> make_hex_digit_table() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<int8_t>(c - 'a' + 10);
  return t;
}
inline constexpr std::array<int8_t, 256> kHexDigitValue = make_hex_digit_table();

// Reads the data byte whose two characters start at p (both inside the
// line): the fast path for two plain digits, the general reading otherwise.
inline bool byte_at(const char* p, uint8_t* value) {
  int hi = kHexDigitValue[static_cast<unsigned char>(p[0])];
  int lo = kHexDigitValue[static_cast<unsigned char>(p[1])];
  if ((hi | lo) >= 0) {
    *value = static_cast<uint8_t>(hi << 4 | lo);
    return true;
  }
  uint32_t v;
  if (!scan_hex(std::string_view(p, 2), &v)) return false;
  *value = static_cast<uint8_t>(v);
  return true;
}

// Strips the line end (LF) that a text line may carry.
inline std::string_view without_line_end(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}
