/*
 * Points out_ at file_ (a named file or the memory buffer) or the console; open() must precede
 * close(), which follows out_.
 */
#include "mode_output.h"

#include "platform/console.h"

namespace convert {

bool mode_output::open() {
  out_ = &file_;
  if (memory_ != nullptr) {
    file_.attach_memory(memory_);
    return true;
  }
  if (!path_) {
    out_ = &platform::console();
    return true;
  }
  return file_.open(*path_);
}

fault mode_output::close() {
  if (out_ != &file_) return out_->flush() ? fault{} : fault{fault_kind::QUIET, ""};
  if (file_.close()) return {};
  return {fault_kind::WRITE, name()};
}

void mode_output::abandon() {
  // The console stays open for the messages that follow.
  if (out_ == &file_) file_.close();
}

}  // namespace convert
