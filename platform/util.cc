#include "util.h"

namespace platform {
namespace {

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool read_hex(std::string_view text, uint32_t* value) {
  size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // "0x" is a prefix only when a digit follows; "0xg" reads as 0, as "%x" does.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      hex_digit(text[i + 2]) >= 0)
    i += 2;
  uint32_t v = 0;
  size_t first = i;
  for (; i < text.size() && hex_digit(text[i]) >= 0; ++i)
    v = v << 4 | static_cast<uint32_t>(hex_digit(text[i]));  // wraps: only the low 32 bits count
  if (i == first) return false;
  *value = negative ? 0u - v : v;
  return true;
}

}  // namespace platform
