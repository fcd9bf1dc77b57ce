// Module delete (see delete_module.h).
//
// The library is read three times: to find the module, to show its function
// lines, and to copy every other line into the new library.
#include "delete_module.h"

#include <vector>

#include "library_writer.h"
#include "line_kinds.h"
#include "object_file.h"
#include "platform/arguments.h"
#include "platform/console.h"

namespace libmgr {
namespace {

// Walks the library from its start. Lines of the module are handed to
// in_module, every other line to outside.
template <typename in_module_fn, typename outside_fn>
bool walk_library(platform::in_file& library, long start, in_module_fn in_module,
                  outside_fn outside) {
  if (!library.rewind()) return false;
  bool inside = start == FROM_FILE_START;
  bool done = false;
  long index = 0;
  for (std::string_view line = library.read_line(); !line.empty();
       line = library.read_line(), ++index) {
    if (!done && !inside && index == start) {
      inside = true;  // the module start line itself goes with the module
      continue;
    }
    if (inside) {
      in_module(line);
      if (begins_with(line, "E")) {
        inside = false;
        done = true;
      }
      continue;
    }
    outside(line);
  }
  return !library.failed();
}

void leave_out(std::string_view) {}

}  // namespace

std::string first_function_name(platform::in_file& object) {
  for (std::string_view line = object.read_line(); !line.empty(); line = object.read_line()) {
    if (is_function_line(line)) return std::string(function_name(line));
  }
  return {};
}

long find_module(platform::in_file& library, const std::string& name) {
  long start = FROM_FILE_START;
  long index = 0;
  for (std::string_view line = library.read_line(); !line.empty();
       line = library.read_line(), ++index) {
    if (begins_with(line, "S")) {
      start = index;
    } else if (is_function_line(line) && function_name(line) == name) {
      return start;
    }
  }
  return NOT_FOUND;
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
    if (is_function_line(line) && names.lib_name_register(std::string(function_name(line))) != 0)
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
int delete_any_module(const std::string& library_path, const std::vector<std::string>& forms,
                      const std::string& shown) {
  platform::in_file library;
  if (!library.open(library_path)) return file_open_error(library_path);
  library.skip_byte_order_mark();
  long start = find_any_module(library, forms);
  if (start == NOT_FOUND) {
    platform::say("Not found name [%s]!!!\n", shown.c_str());
    return 0;
  }

  platform::say("Delete function\n");
  if (!show_module(library, start)) return file_open_error(library_path);

  library_writer writer;
  if (writer.begin(library_path) != 0) return -1;
  if (!copy_without_module(library, start, writer.out())) return file_open_error(library_path);
  library.close();  // Windows replaces no file that is still open
  if (writer.commit([] { platform::say("Delete end\n\n"); }) != 0) return -1;
  return 0;
}

}  // namespace

int delete_module(const std::string& library_path, const std::string& name) {
  return delete_any_module(library_path, {name}, platform::shown_text(name));
}

int delete_typed_module(const std::string& library_path, const std::string& typed) {
  return delete_any_module(library_path, platform::typed_name_forms(typed),
                           platform::shown_name(typed));
}

}  // namespace libmgr
