/*
 * Passes the arguments through byte for byte and offers a UTF-8 name's Shift_JIS spelling as a
 * second form.
 */
#include "arguments.h"
#include "sjis.h"

namespace platform {

std::vector<std::string> command_line(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::vector<std::string> typed_name_forms(const std::string& typed) {
  std::vector<std::string> forms{typed};
  if (!is_utf8(typed)) return forms;
  int unmapped = 0;
  std::string sjis = to_sjis(typed, &unmapped);
  // Plain ASCII converts to itself, so it stays a single form.
  if (unmapped == 0 && sjis != typed) forms.push_back(sjis);
  return forms;
}

// "/?" is a path here like any other.
bool is_system_help_switch(std::string_view /*arg*/) { return false; }

}  // namespace platform
