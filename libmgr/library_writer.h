// Safe replacement of a library file.
//
// Every change writes the whole new library to a temporary file in the
// library's own folder and renames it over the library only when every write
// succeeded, so a failure, a full disk or a kill at any moment leaves the
// library as it was before or after the change, never half written. The file
// keeps its mode; a library reached through a symbolic link stays a link and
// the file at the end of the link chain is the one replaced.
#pragma once

#include <string>

#include "platform/out_file.h"

class LibraryWriter {
 public:
  LibraryWriter() = default;
  ~LibraryWriter();  // removes the temporary file unless committed
  LibraryWriter(const LibraryWriter&) = delete;
  LibraryWriter& operator=(const LibraryWriter&) = delete;

  // Makes the temporary file for library_path. 0, or -1 after
  // "File open error [library_path]!!!" when the library cannot be written.
  int begin(const std::string& library_path);

  // Where the new library's bytes go. Write errors are remembered.
  platform::OutFile& out() { return out_; }

  // Puts the new library in place. 0, or -1 after
  // "File write error [library_path]!!!" with the library untouched.
  int commit();

 private:
  void discard();

  std::string library_path_;  // as the user named it, for messages
  std::string target_path_;   // the file that is replaced
  std::string temp_path_;
  int fd_ = -1;
  platform::OutFile out_;
};
