// Finding a module (see module_walk.h).
#include "module_walk.h"

namespace libmgr {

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

}  // namespace libmgr
