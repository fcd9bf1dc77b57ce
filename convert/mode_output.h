// The output of a mode: a file created (or truncated) before any input is
// read, the console when no output name was given, or a memory buffer (unit
// tests, fuzz targets). The caller makes it; the mode opens it and prints
// its own message when that fails.
#pragma once

#include <string>

#include "out_name.h"
#include "platform/out_file.h"

namespace convert {

class mode_output {
 public:
  // The file at path, or the console when there is none.
  explicit mode_output(out_name path) : path_(std::move(path)) {}
  // A buffer that every byte written is appended to.
  explicit mode_output(std::string* memory) : memory_(memory) {}

  // False, after open_error (a printf format that may take the path), when
  // the file does not open.
  bool open(const char* open_error);

  platform::out_file& out() { return *out_; }
  // True once a write has failed; a mode then stops reading.
  bool failed() const { return out_->failed(); }

  // Flushes and closes. False when any byte could not be written; for a
  // file after "File write error [%s]!!!\n" (for the console no message can
  // be trusted to arrive).
  bool close();
  // Closes after a failure of the mode itself; what was written stays.
  void abandon();

 private:
  out_name path_;
  std::string* memory_ = nullptr;
  platform::out_file file_;
  platform::out_file* out_ = nullptr;
};

}  // namespace convert
