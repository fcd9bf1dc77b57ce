// One change of a library (see library_change.h).
#include "library_change.h"

#include "show_library.h"

namespace libmgr {

namespace {

using platform::END_OF_TEXT;

// What in the library's bytes a change would lose, as the fault's kind, or
// NONE. A change writes what it read, and every reader stops at a 0x1A
// byte and drops CR bytes: text after a 0x1A would be dropped, and lines
// that end in a CR alone (the old Mac OS) would be joined into one. 0x1A
// bytes and line ends after the first 0x1A (an editor's padding), a run of
// CRs before an LF, and a CR that ends the text are no loss.
fault_kind what_a_change_would_lose(platform::in_file& library) {
  bool after = false;    // a 0x1A has ended the text
  bool cr_open = false;  // the text so far ends in a CR
  for (std::string_view block = library.read_raw(); !block.empty(); block = library.read_raw()) {
    for (char c : block) {
      if (after) {
        if (c != END_OF_TEXT && c != '\r' && c != '\n')
          return fault_kind::LIBRARY_AFTER_END_OF_TEXT;
      } else if (c == END_OF_TEXT) {
        after = true;
      } else if (cr_open && c != '\r' && c != '\n') {
        return fault_kind::LIBRARY_LONE_CR;
      } else {
        cr_open = c == '\r';
      }
    }
  }
  return fault_kind::NONE;
}

}  // namespace

fault library_change::open_library() {
  if (!library_.open(library_path_)) return unreadable();
  if (fault_kind lost = what_a_change_would_lose(library_); lost != fault_kind::NONE)
    return {lost, library_path_};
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
