// Safe replacement of a file: what both systems share (see replace_file.h).
// Making the temporary file, begin(), is in replace_file_posix.cc and
// replace_file_win32.cc.
#include "replace_file.h"

#include "fs.h"
#include "interrupts.h"

namespace platform {

replace_file::~replace_file() { discard(); }

void replace_file::discard() {
  out_.attach(NO_FILE);  // drops what is buffered: nothing goes to a closed handle later
  if (handle_ != NO_FILE) close_file(handle_);
  handle_ = NO_FILE;
  if (!temp_path_.empty()) {
    interrupts_held held;
    remove_file(temp_path_);
    forget_on_interrupt();
  }
  temp_path_.clear();
}

bool replace_file::commit(const std::function<void()>& in_place) {
  bool ok = out_.flush();
  ok = sync_file(handle_) && ok;
  ok = close_file(handle_) && ok;
  handle_ = NO_FILE;
  if (ok) {
    interrupts_held held;  // an interrupt finds the old file and its temporary, or the new file
    ok = move_over(temp_path_, target_path_);
    if (ok) {
      forget_on_interrupt();
      if (in_place) in_place();
    }
  }
  if (!ok) {
    discard();
    return false;
  }
  temp_path_.clear();
  sync_folder_of(target_path_);
  return true;
}

}  // namespace platform
