// Standard input kept in a temporary file, for a reader that seeks back into
// its input (tessvar reads an image twice and seeks; a pipe cannot do
// either). The file lives in the system's temporary folder and is gone when
// the object is: on POSIX from the moment it is opened for reading, so that
// not even a kill leaves it behind. One implementation per system:
// spooled_input_posix.cc and spooled_input_win32.cc.
#pragma once

#include <string>

#include "in_file.h"

namespace platform {

class spooled_input {
 public:
  spooled_input() = default;
  ~spooled_input();
  spooled_input(const spooled_input&) = delete;
  spooled_input& operator=(const spooled_input&) = delete;

  // Copies standard input to the end into the temporary file and opens it
  // in in. False when the file could not be made or written, or standard
  // input not read.
  bool open(in_file& in);

 private:
  std::string path_;  // the temporary file while it still has a name
};

// The system's half: a new empty file in the temporary folder, open for
// writing, its name in *path; NO_FILE when none could be made.
file_handle make_spool_file(std::string* path);

}  // namespace platform
