// Library listing and quiet load (see show_library.h).
#include "show_library.h"

#include "key_table.h"
#include "line_kinds.h"
#include "platform/console.h"
#include "platform/in_file.h"

namespace {

// An extent value, right-aligned in at least three places; "?" marks a
// value that does not read as a number rather than inventing one.
void say_extent(const char* label, std::string_view line, const char* after) {
  uint32_t value = 0;
  if (read_hex(line.substr(2), &value)) {
    platform::say("%s %3X%s", label, value, after);
  } else {
    platform::say("%s %3s%s", label, "?", after);
  }
}

// Registers the name of a function line. 0, or -1 after the message.
int register_function(std::string_view line, int display) {
  std::string name(function_name(line));
  if (lib_name_find(name) == 0) {
    platform::say("２重定義されています [%s]\n", name.c_str());
    return -1;
  }
  if (display) say_function_line(line);
  if (lib_name_register(name) != 0) {
    platform::say("ライブラリ名登録に失敗しました [%s]\n", name.c_str());
    return -1;
  }
  return 0;
}

}  // namespace

int show_library(const std::string& library_path, int display) {
  platform::InFile in;
  if (!in.open(library_path)) {
    if (display) platform::say("Library not found [%s]!!!\n", library_path.c_str());
    return 0;
  }
  if (display) platform::say("LIBRARY NAME [%s]\n", library_path.c_str());
  for (std::string_view line = in.read_line(); !line.empty(); line = in.read_line()) {
    if (begins_with(line, "C ")) {
      if (display) say_extent("\nCODE", line, "    ");
    } else if (begins_with(line, "D ")) {
      if (display) say_extent("DATA", line, "\n");
    } else if (begins_with(line, ";C ")) {
      if (display) {
        platform::say(" ; ");
        say_text(line.substr(3));
      }
    } else if (is_function_line(line)) {
      if (register_function(line, display) != 0) return -1;
    }
  }
  return 0;
}
