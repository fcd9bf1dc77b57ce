/*
 * Opens readers on a named file or on bytes in memory.
 */
#include "mode_input.h"

namespace convert {

bool mode_input::open(platform::in_file& in) const {
  if (!memory_) return in.open(name_);
  in.open_memory(*memory_);
  return true;
}

bool mode_input::open_again(platform::in_file& again, const platform::in_file& first) const {
  again.end_lines_at_lone_cr();
  // Bytes in memory have no name that could lead elsewhere.
  if (memory_) return open(again);
  return again.open(name_) && again.same_file_as(first);
}

}  // namespace convert
