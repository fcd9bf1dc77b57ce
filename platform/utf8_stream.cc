/*
 * Sends text to a console through held_ in one write at each flush(), and to other streams as
 * bytes through out_; the constructor fixes which.
 */
#include "utf8_stream.h"

#include "console_os.h"

namespace platform {

utf8_stream::utf8_stream(which stream)
    : handle_(stream == which::OUTPUT ? standard_output() : standard_error()),
      wide_(handle_ != NO_FILE && console_kind_of(handle_) == console_kind::WIDE_CONSOLE) {
  if (!wide_) out_.attach(handle_);
}

void utf8_stream::put(std::string_view text) {
  if (!wide_) {
    out_.put_raw(text.data(), text.size());
    return;
  }
  for (char c : text) {  // a console moves to the next line on CR LF
    if (c == '\n') held_.push_back('\r');
    held_.push_back(c);
  }
}

bool utf8_stream::flush() {
  if (!wide_) return out_.flush();
  // The failure is remembered, so later flushes return false too.
  if (!held_.empty() && !write_wide_console(handle_, held_, true)) failed_ = true;
  held_.clear();
  return !failed_;
}

}  // namespace platform
