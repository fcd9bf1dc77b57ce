// Line kinds and fields (see line_kinds.h).
#include "line_kinds.h"

#include <algorithm>

#include "platform/console.h"

namespace libmgr {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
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
