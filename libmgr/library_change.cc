// One change of a library (see library_change.h).
#include "library_change.h"

#include <algorithm>

#include "show_library.h"

namespace libmgr {

namespace {

constexpr char END_OF_TEXT = 0x1A;

// True when a 0x1A byte has text after it. Such bytes are invisible to
// every reader, and a change writes only what it read, so it would drop
// them; 0x1A bytes and line ends after the first 0x1A (an editor's padding)
// are no loss.
bool text_after_end_of_text(platform::in_file& library) {
  bool after = false;
  for (std::string_view block = library.read_raw(); !block.empty(); block = library.read_raw()) {
    size_t from = 0;
    if (!after) {
      from = block.find(END_OF_TEXT);
      if (from == std::string_view::npos) continue;
      after = true;
    }
    if (std::any_of(block.begin() + static_cast<std::ptrdiff_t>(from), block.end(),
                    [](char c) { return c != END_OF_TEXT && c != '\r' && c != '\n'; }))
      return true;
  }
  return false;
}

}  // namespace

fault library_change::open_library() {
  if (!library_.open(library_path_)) return unreadable();
  if (text_after_end_of_text(library_))
    return {fault_kind::LIBRARY_AFTER_END_OF_TEXT, library_path_};
  if (library_.failed() || !library_.seek(0)) return unreadable();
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
