// The output of a mode: a file created (or truncated) before any input is
// read, or the console when no output name was given; and the last records
// that end every text output.
#pragma once

#include <string>

#include "format_kind.h"
#include "out_name.h"
#include "platform/out_file.h"

class mode_output {
 public:
  // Opens path, or takes the console when there is none. False, after
  // open_error (a printf format that may take the path), when it fails.
  bool open(const out_name& path, const char* open_error);

  platform::OutFile& out() { return *out_; }
  // True once a write has failed; a mode then stops reading.
  bool failed() const { return out_->failed(); }

  // Writes the last record and the end record of kind (nothing for a binary
  // image), then flushes and closes. False when any byte could not be
  // written; for a file after "File write error [%s]!!!\n" (for the console
  // no message can be trusted to arrive).
  bool finish(format_kind kind);
  // Closes after a failure of the mode itself; what was written stays.
  void abandon();

 private:
  std::string path_;
  platform::OutFile file_;
  platform::OutFile* out_ = nullptr;
};
