// The input of a mode: a file by name, or bytes in memory that read exactly
// as a file holding them would (unit tests, fuzz targets). The caller makes
// it; the mode opens it and prints its own message when that fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/in_file.h"

namespace convert {

class mode_input {
 public:
  explicit mode_input(std::string path) : name_(std::move(path)) {}
  // bytes must outlive every reader opened on them.
  static mode_input memory(std::string_view bytes) {
    mode_input in("memory");
    in.memory_ = bytes;
    return in;
  }

  // The name messages show.
  const std::string& name() const { return name_; }
  // Opens a reader on the input; false when the file does not open.
  bool open(platform::in_file& in) const;
  // The same for record text: a byte-order mark at its start is skipped,
  // and a lone CR ends a line (old Mac files) rather than being dropped,
  // so that a CR-only file reads as the lines it holds.
  bool open_text(platform::in_file& in) const {
    if (!open(in)) return false;
    in.skip_byte_order_mark();
    in.end_lines_at_lone_cr();
    return true;
  }
  // Opens a second text reader on what first reads; false when none can be
  // had (the name no longer leads to first's file, say).
  bool open_again(platform::in_file& again, const platform::in_file& first) const;

 private:
  std::string name_;
  std::optional<std::string_view> memory_;
};

}  // namespace convert
