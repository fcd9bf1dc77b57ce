// One change of a library (see library_change.h).
#include "library_change.h"

#include "show_library.h"

namespace libmgr {

fault library_change::open_library() {
  if (!library_.open(library_path_)) return unreadable();
  library_.skip_byte_order_mark();
  return {};
}

fault library_change::write(const filler& fill, const std::function<void()>& announce_end) {
  library_writer writer;
  if (fault f = writer.begin(library_path_)) return f;
  if (fault f = fill(writer.out())) return f;
  library_.close();
  if (fault f = writer.commit(announce_end)) return f;
  names_.key_table_reset();
  return load_library(names_, library_path_);
}

}  // namespace libmgr
