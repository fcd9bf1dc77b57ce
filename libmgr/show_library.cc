// Library listing and quiet load (see show_library.h).
#include "show_library.h"

#include "line_kinds.h"
#include "platform/console.h"
#include "platform/fs.h"

namespace libmgr {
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

// NAME_TWICE when the table holds the name already.
fault refuse_repeat(const key_table& names, const std::string& name) {
  if (names.lib_name_find(name) == key_presence::ABSENT) return {};
  return {fault_kind::NAME_TWICE, name};
}

}  // namespace

fault list_library_text(key_table& names, platform::in_file& library) {
  for (std::string_view line = library.read_line(); !line.empty(); line = library.read_line()) {
    if (begins_with(line, "C ")) {
      say_extent("\nCODE", line, "    ");
    } else if (begins_with(line, "D ")) {
      say_extent("DATA", line, "\n");
    } else if (begins_with(line, ";C ")) {
      platform::say(" ; ");
      say_text(line.substr(3));
    } else if (is_function_line(line)) {
      std::string name(function_name(line));
      if (fault f = refuse_repeat(names, name)) return f;
      say_function_line(line);
      if (fault f = register_name(names, name)) return f;
    }
  }
  return {};
}

fault load_library_text(key_table& names, platform::in_file& library) {
  for (std::string_view line = library.read_line(); !line.empty(); line = library.read_line()) {
    if (!is_function_line(line)) continue;
    std::string name(function_name(line));
    if (fault f = refuse_repeat(names, name)) return f;
    if (fault f = register_name(names, name)) return f;
  }
  return {};
}

fault show_library(key_table& names, const std::string& library_path) {
  platform::in_file library;
  if (!library.open(library_path)) {
    // Only a library that is not there is an empty one; a folder, a file
    // the user may not read or one another program holds is an error.
    if (platform::path_leads_somewhere(library_path)) return file_open_fault(library_path);
    platform::say("Library not found [%s]!!!\n", platform::shown_name(library_path).c_str());
    return {};
  }
  library.skip_byte_order_mark();
  platform::say("LIBRARY NAME [%s]\n", platform::shown_name(library_path).c_str());
  return list_library_text(names, library);
}

fault load_library(key_table& names, const std::string& library_path) {
  platform::in_file library;
  if (!library.open(library_path)) return {};
  library.skip_byte_order_mark();
  return load_library_text(names, library);
}

}  // namespace libmgr
