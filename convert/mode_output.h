// The output of a mode: a file created (or truncated) before any input is
// read, the console when no output name was given, or a memory buffer (unit
// tests, fuzz targets). The caller makes it; the mode opens it and prints
// its own message when that fails.
#pragma once

#include <string>

#include "fault.h"
#include "mode_input.h"
#include "out_name.h"
#include "platform/out_file.h"

namespace convert {

class mode_output {
 public:
  // The file at path, or the console when there is none.
  explicit mode_output(out_name path) : path_(std::move(path)) {}
  // A buffer that every byte written is appended to.
  explicit mode_output(std::string* memory) : memory_(memory) {}

  // False when the file does not open.
  bool open();
  // The name messages show.
  std::string name() const { return path_.value_or("memory"); }

  platform::out_file& out() { return *out_; }
  // True once a write has failed; a mode then stops reading.
  bool failed() const { return out_->failed(); }

  // Flushes and closes. WRITE when any byte could not be written to a file;
  // QUIET for the console (no message can be trusted to arrive).
  fault close();
  // Closes after a failure of the mode itself; what was written stays.
  void abandon();
  // A mode on record text: source opened as such, then this output (else
  // on_failure and the name of the one that did not open), body(in) run
  // and the mode ended as end() ends it.
  template <class body_fn>
  fault run_on_text(const mode_input& source, fault_kind on_failure, body_fn body) {
    platform::in_file in;
    if (!source.open_text(in)) return {on_failure, source.name()};
    if (!open()) return {on_failure, name()};
    return end(body(in));
  }
  // The end of a mode that met e: abandoned and e when it failed, else
  // closed and what the close met.
  fault end(const fault& e) {
    if (!e) return close();
    abandon();
    return e;
  }

 private:
  out_name path_;
  std::string* memory_ = nullptr;
  platform::out_file file_;
  platform::out_file* out_ = nullptr;
};

}  // namespace convert
