// Modules in library text: finding the module that holds a function name,
// and walking the library with the lines of one module told apart from the
// rest, for every operation that reads or rewrites a module.
//
// A module is the run of lines from a module start line ("S") up to and
// including the first line after it that begins with "E".
#pragma once

#include <string>
#include <string_view>

#include "line_kinds.h"
#include "platform/in_file.h"

namespace libmgr {

// Where a module starts, as find_module gives it: the index of its module
// start line (0 for the first line), or one of these.
constexpr long FROM_FILE_START =
    -1;  // no start line before the name: the lines from the file start
constexpr long NOT_FOUND = -2;

// The start of the first module that has a function line of the name, read
// from the start of a freshly opened library; NOT_FOUND when none has.
long find_module(platform::in_file& library, const std::string& name);

// Walks the library from its start: the lines of the module at start, its
// start line first, are handed to in_module, every other line to outside.
// False when the library could not be read.
template <typename in_module_fn, typename outside_fn>
bool walk_library(platform::in_file& library, long start, in_module_fn in_module,
                  outside_fn outside) {
  if (!library.rewind()) return false;
  bool inside = start == FROM_FILE_START;
  bool done = false;
  long index = 0;
  for (std::string_view line = library.read_line(); !line.empty();
       line = library.read_line(), ++index) {
    if (!done && !inside && index == start) inside = true;  // its start line goes with it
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

// For a walk that wants only one side.
inline void leave_out(std::string_view) {}

}  // namespace libmgr
