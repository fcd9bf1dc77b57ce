// Module delete (see delete_module.h).
//
// The library is read three times: to find the module, to show its function
// lines, and to copy every other line into the new library.
#include "delete_module.h"

#include <vector>

#include "library_change.h"
#include "library_writer.h"
#include "line_kinds.h"
#include "platform/arguments.h"
#include "platform/console.h"

namespace libmgr {

std::string first_function_name(platform::in_file& object) {
  for (std::string_view line = object.read_line(); !line.empty(); line = object.read_line()) {
    if (is_function_line(line)) return std::string(function_name(line));
  }
  return {};
}

bool show_module(platform::in_file& library, long start) {
  auto show = [](std::string_view line) {
    if (is_function_line(line)) say_function_line(line);
  };
  return walk_library(library, start, show, leave_out);
}

bool copy_without_module(platform::in_file& library, long start, platform::out_file& out,
                         bool end_last_line) {
  bool line_open = false;  // the last line copied has no line end
  bool first = true;
  auto copy = [&out, &line_open, &first](std::string_view line) {
    if (first) keep_own_mark(line, out);
    first = false;
    out.put_text(line);
    line_open = line.back() != '\n';
  };
  if (!walk_library(library, start, leave_out, copy)) return false;
  if (end_last_line && line_open) out.put_text("\n");
  return true;
}

bool load_names_outside_module(key_table& names, platform::in_file& library, long start) {
  bool registered = true;
  auto load = [&names, &registered](std::string_view line) {
    if (is_function_line(line) && register_name(names, std::string(function_name(line))))
      registered = false;
  };
  return walk_library(library, start, leave_out, load) && registered;
}

namespace {

// The start of the module that has the first of the forms any module has.
long find_any_module(platform::in_file& library, const std::vector<std::string>& forms) {
  for (const std::string& form : forms) {
    if (!library.rewind()) break;
    long start = find_module(library, form);
    if (start != NOT_FOUND) return start;
  }
  return NOT_FOUND;
}

// The delete of the module that has one of the forms; shown is the name as
// the message for none shows it.
fault delete_any_module(key_table& names, const std::string& library_path,
                        const std::vector<std::string>& forms, const std::string& shown) {
  library_change change(names, library_path);
  if (fault f = change.open_library()) return f;
  long start = find_any_module(change.library(), forms);
  if (start == NOT_FOUND) {
    platform::say("Not found name [%s]!!!\n", shown.c_str());
    return {};
  }

  platform::say("Delete function\n");
  if (!show_module(change.library(), start)) return change.unreadable();
  auto fill = [&change, start](platform::out_file& out) -> fault {
    if (!copy_without_module(change.library(), start, out)) return change.unreadable();
    return {};
  };
  return change.write(fill, [] { platform::say("Delete end\n\n"); });
}

}  // namespace

fault delete_module(key_table& names, const std::string& library_path, const std::string& name) {
  return delete_any_module(names, library_path, {name}, platform::shown_text(name));
}

fault delete_typed_module(key_table& names, const std::string& library_path,
                          const std::string& typed) {
  return delete_any_module(names, library_path, platform::typed_name_forms(typed),
                           platform::shown_name(typed));
}

}  // namespace libmgr
