// Text in UTF-8 on standard output or standard error, whatever the stream
// is: its bytes on a file, a pipe or a POSIX terminal; a Windows console gets
// the characters through its wide-character output. tessvar speaks so;
// morbel and quor keep Shift_JIS for files and pipes (console.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "file_io.h"
#include "out_file.h"

namespace platform {

class utf8_stream {
 public:
  enum class which : uint8_t { OUTPUT, ERRORS };
  explicit utf8_stream(which stream);
  ~utf8_stream() { flush(); }
  utf8_stream(const utf8_stream&) = delete;
  utf8_stream& operator=(const utf8_stream&) = delete;

  void put(std::string_view text);
  // Writes what is held; false once anything written was lost.
  bool flush();

 private:
  file_handle handle_;
  bool wide_;         // a Windows console
  std::string held_;  // text for the console, written at a flush
  out_file out_;      // bytes for anything else
  bool failed_ = false;
};

}  // namespace platform
