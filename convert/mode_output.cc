/*
 * Points out_ at file_ or the console in open(), which must run before out(), failed() or close()
 * dereference it.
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

run_error mode_output::close() {
  // The console stays open, since the end message still goes there.
  if (out_ != &file_) return out_->flush() ? run_error{} : run_error{fault::QUIET, ""};
  if (file_.close()) return {};
  return {fault::WRITE, name()};
}

void mode_output::abandon() {
  if (out_ == &file_) file_.close();
}

}  // namespace convert
