// Module delete (see delete_module.h).
//
// A module is the run of lines from a module start line ("S") up to and
// including the first line after it that begins with "E". The library is read
// three times: to find the module, to show its function lines, and to copy
// every other line into the new library.
#include "delete_module.h"

#include "library_writer.h"
#include "line_kinds.h"
#include "object_file.h"
#include "platform/console.h"
#include "platform/in_file.h"

namespace {

// Where the module found starts: the index of its module start line, or
// kFromFileStart when no module start line comes before the name, and the
// module is then the lines from the start of the file up to the first "E".
constexpr long kFromFileStart = -1;
constexpr long kNotFound = -2;

// The first function name of an object file, in *name. 0 (with *found
// telling whether there is one), or -1 after a message.
int first_function_name(const std::string& object_path, const std::string& library_path,
                        std::string* name, bool* found) {
  platform::InFile object;
  if (!open_object(object, object_path, library_path)) return -1;
  *found = false;
  for (std::string_view line = object.read_line(); !line.empty(); line = object.read_line()) {
    if (is_function_line(line)) {
      *name = function_name(line);
      *found = !name->empty();
      break;
    }
  }
  return 0;
}

// The start of the first module whose function line has the name, or kNotFound.
long find_module(platform::InFile& library, const std::string& name) {
  long start = kFromFileStart;
  long index = 0;
  for (std::string_view line = library.read_line(); !line.empty(); line = library.read_line(), ++index) {
    if (begins_with(line, "S")) {
      start = index;
    } else if (is_function_line(line) && function_name(line) == name) {
      return start;
    }
  }
  return kNotFound;
}

// Walks the library from its start. Lines of the module are handed to
// in_module, every other line to outside.
template <typename InModule, typename Outside>
bool walk_library(platform::InFile& library, long start, InModule in_module, Outside outside) {
  if (!library.seek(0)) return false;
  bool inside = start == kFromFileStart;
  bool done = false;
  long index = 0;
  for (std::string_view line = library.read_line(); !line.empty(); line = library.read_line(), ++index) {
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

int read_error(const std::string& library_path) {
  platform::say("File open error [%s]!!!\n", library_path.c_str());
  return -1;
}

}  // namespace

int delete_module(const std::string& library_path, const std::string& target, int by_name) {
  std::string name = target;
  if (!by_name) {
    bool found = false;
    if (first_function_name(target, library_path, &name, &found) != 0) return -1;
    if (!found) {
      platform::say("Not found name [%s]!!!\n", target.c_str());
      return 0;
    }
  }

  platform::InFile library;
  if (!library.open(library_path)) return read_error(library_path);
  long start = find_module(library, name);
  if (start == kNotFound) {
    platform::say("Not found name [%s]!!!\n", name.c_str());
    return 0;
  }

  platform::say("Delete function\n");
  auto show = [](std::string_view line) {
    if (is_function_line(line)) say_function_line(line);
  };
  auto leave_out = [](std::string_view) {};
  if (!walk_library(library, start, show, leave_out)) return read_error(library_path);

  LibraryWriter writer;
  if (writer.begin(library_path) != 0) return -1;
  platform::OutFile& out = writer.out();
  auto copy = [&out](std::string_view line) { out.put_text(line); };
  if (!walk_library(library, start, leave_out, copy)) return read_error(library_path);
  if (writer.commit() != 0) return -1;
  platform::say("Delete end\n\n");
  return 0;
}
