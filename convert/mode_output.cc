#include "mode_output.h"

#include "platform/console.h"

namespace convert {

bool mode_output::open(const char* open_error) {
  out_ = &file_;
  if (memory_ != nullptr) {
    file_.attach_memory(memory_);
    return true;
  }
  if (!path_) {
    out_ = &platform::console();
    return true;
  }
  if (file_.open(*path_)) return true;
  platform::say(open_error, platform::shown_name(*path_).c_str());
  return false;
}

bool mode_output::close() {
  if (out_ != &file_) return out_->flush();
  if (file_.close()) return true;
  platform::say("File write error [%s]!!!\n",
                platform::shown_name(path_.value_or("memory")).c_str());
  return false;
}

void mode_output::abandon() {
  if (out_ == &file_) file_.close();
}

}  // namespace convert
