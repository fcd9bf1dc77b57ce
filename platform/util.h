// Small helpers both tools use that call nothing of the operating system:
// the one home of such pieces, so that each exists once. A helper belongs
// here when both tools (or a tool and its tests) need it and it holds no
// state; a helper one folder alone needs stays in that folder.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

// Value of one hexadecimal digit (either case), or -1: one table look-up,
// for the readers' hot loops.
constexpr std::array<int8_t, 256> make_hex_digit_table() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<int8_t>(c - 'a' + 10);
  return t;
}
inline constexpr std::array<int8_t, 256> HEX_DIGIT_VALUE = make_hex_digit_table();

inline int hex_digit(char c) { return HEX_DIGIT_VALUE[static_cast<unsigned char>(c)]; }

// A hexadecimal number read from the start of text the way a formatted
// "%x" conversion reads it: blanks skipped, an optional sign and 0x prefix,
// digits in either case up to the first other character, only the low 32
// bits kept. False, *value left alone, when no digit can be read.
bool read_hex(std::string_view text, uint32_t* value);

}  // namespace platform
