// Safe replacement of a file: what both systems share (see replace_file.h).
// Making the temporary file, begin(), is in replace_file_posix.cc and
// replace_file_win32.cc.
#include "replace_file.h"

#include <chrono>
#include <thread>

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

// Interrupts are held for one attempt at a time: a run that waits for the
// file can still be interrupted, its temporary file removed.
move_result replace_file::put_in_place(const std::function<void()>& in_place) {
  const auto give_up = std::chrono::steady_clock::now() + BUSY_PATIENCE;
  for (;;) {
    {
      interrupts_held held;  // an interrupt finds the old file and its temporary, or the new file
      move_result moved = move_over(temp_path_, target_path_);
      if (moved == move_result::MOVED) {
        forget_on_interrupt();
        if (in_place) in_place();
      }
      if (moved != move_result::TARGET_BUSY || std::chrono::steady_clock::now() >= give_up)
        return moved;
    }
    std::this_thread::sleep_for(BUSY_PAUSE);
  }
}

replace_file::outcome replace_file::commit(const std::function<void()>& in_place) {
  bool ok = out_.flush();
  ok = sync_file(handle_) && ok;
  ok = close_file(handle_) && ok;
  handle_ = NO_FILE;
  move_result moved = ok ? put_in_place(in_place) : move_result::FAILED;
  if (moved != move_result::MOVED) {
    discard();
    return moved == move_result::TARGET_BUSY ? outcome::TARGET_BUSY : outcome::NOT_WRITTEN;
  }
  temp_path_.clear();
  sync_folder_of(target_path_);
  return outcome::IN_PLACE;
}

}  // namespace platform
