// Line kinds and fields (see line_kinds.h).
#include "line_kinds.h"

#include <algorithm>

#include "platform/console.h"

namespace libmgr {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool begins_with(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

std::string_view first_field(std::string_view line, size_t from, size_t* end) {
  // A line shorter than `from` ("P" alone) has no field, and *end must stay
  // inside it: callers take the rest of the line from there.
  size_t b = std::min(from, line.size());
  while (b < line.size() && is_blank(line[b])) ++b;
  size_t e = b;
  while (e < line.size() && !is_blank(line[e])) ++e;
  if (end) *end = e;
  return b < line.size() ? line.substr(b, e - b) : std::string_view();
}

bool read_hex(std::string_view text, uint32_t* value) {
  size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // "0x" counts as a prefix only when a digit follows; otherwise the 0 is
  // the number.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      hex_digit(text[i + 2]) >= 0) {
    i += 2;
  }
  if (i >= text.size() || hex_digit(text[i]) < 0) return false;
  uint32_t v = 0;  // wraps: only the low 32 bits count
  for (; i < text.size() && hex_digit(text[i]) >= 0; ++i) {
    v = v * 16 + static_cast<uint32_t>(hex_digit(text[i]));
  }
  *value = negative ? 0u - v : v;
  return true;
}

std::string_view function_name(std::string_view line) { return first_field(line, 2); }

bool is_data_record(std::string_view line) {
  return begins_with(line, ":") && line.size() >= 9 && line.substr(7, 2) == "00";
}

void say_text(std::string_view text) { platform::say_stored(text); }

void say_function_line(std::string_view line) {
  platform::say(" > %s ", is_code_function(line) ? "CODE" : "DATA");
  say_text(line.substr(line.size() < 2 ? line.size() : 2));
}

}  // namespace libmgr
