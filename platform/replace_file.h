// Safe replacement of a file.
//
// The whole new file is written to a temporary file in the same folder and
// put in place of the old one in a single step only when every byte reached
// the disk, so a failure, a full disk or a kill at any moment leaves the file
// as it was before or after the change, never half written. The file keeps
// its mode (POSIX); a file reached through a symbolic link stays a link and
// the file at the end of the link chain is the one replaced. One
// implementation per system: replace_file_posix.cc and replace_file_win32.cc.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "file_io.h"
#include "fs.h"
#include "out_file.h"

namespace platform {

class replace_file {
 public:
  // temp_prefix starts the temporary file's name (".quor-", ".tessvar-"), so
  // that one left by a kill names the tool whose run it was.
  explicit replace_file(std::string temp_prefix) : temp_prefix_(std::move(temp_prefix)) {}
  ~replace_file();  // removes the temporary file unless committed
  replace_file(const replace_file&) = delete;
  replace_file& operator=(const replace_file&) = delete;

  // Makes the temporary file for path. False when path is not a plain file
  // that may be written (a folder, a device, a read-only file) or its folder
  // takes no new file. A path that does not exist yet may be created.
  bool begin(const std::string& path);

  // Where the new bytes go. Write errors are remembered.
  out_file& out() { return out_; }

  // Puts the new file in place. in_place, when given, runs as soon as the new
  // file is in place and before an interrupt can end the run, so that what it
  // prints goes together with the change. A file that another program holds
  // open (Windows) is tried again for a few seconds, the way build tools wait
  // out a virus scanner. Unless IN_PLACE, the old file is untouched and the
  // temporary file gone: NOT_WRITTEN when anything could not be written,
  // TARGET_BUSY when the old file stayed held.
  enum class outcome { IN_PLACE, NOT_WRITTEN, TARGET_BUSY };
  outcome commit(const std::function<void()>& in_place = {});

  // Removes the temporary file; the old file stays as it was.
  void discard();

  // How long a file held by another program is waited for, and how often it
  // is tried meanwhile.
  static constexpr std::chrono::milliseconds BUSY_PATIENCE{4000};
  static constexpr std::chrono::milliseconds BUSY_PAUSE{50};

 private:
  move_result put_in_place(const std::function<void()>& in_place);

  std::string temp_prefix_;
  std::string target_path_;  // the file that is replaced
  std::string temp_path_;
  file_handle handle_ = NO_FILE;
  out_file out_;
};

}  // namespace platform
