#include "mode_output.h"

#include "ihex_writer.h"
#include "platform/console.h"
#include "srec_writer.h"

bool mode_output::open(const out_name& path, const char* open_error) {
  if (!path) {
    out_ = &platform::console();
    return true;
  }
  path_ = *path;
  if (!file_.open(path_)) {
    platform::say(open_error, path_.c_str());
    return false;
  }
  out_ = &file_;
  return true;
}

bool mode_output::finish(format_kind kind) {
  if (kind == FMT_SREC) {
    srec_flush(0, *out_);
    srec_write_end(*out_);
  } else if (kind == FMT_IHEX) {
    ihex_flush(0, *out_);
    ihex_write_end(*out_);
  }
  if (out_ != &file_) return out_->flush();
  if (file_.close()) return true;
  platform::say("File write error [%s]!!!\n", path_.c_str());
  return false;
}

void mode_output::abandon() {
  if (out_ == &file_) file_.close();
}
