// Safe replacement of a file on POSIX systems (see replace_file.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "fs.h"
#include "interrupts.h"
#include "replace_file.h"

namespace platform {
namespace {

mode_t new_file_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// True when the existing file may be written: the same test the system's
// own open for writing makes (permissions, read-only mounts).
bool writable(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

bool replace_file::begin(const std::string& path) {
  discard();
  target_path_ = resolve_links(path);
  if (target_path_.empty()) return false;
  struct stat st;
  bool exists = stat(target_path_.c_str(), &st) == 0;
  // Only a plain file is replaced: a folder, a device or a pipe must never be
  // renamed over.
  if (exists && !(S_ISREG(st.st_mode) && writable(target_path_))) return false;
  std::string templ = folder_of(target_path_) + "/" + temp_prefix_ + "XXXXXX";
  int fd;
  {
    interrupts_held held;  // an interrupt finds the file noted, or no file
    fd = mkstemp(templ.data());
    if (fd < 0) return false;
    remove_on_interrupt(templ);
  }
  handle_ = fd;
  temp_path_ = templ;
  if (exists) {
    // Owner and group are kept where the system allows it; the mode always.
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
    }
    fchmod(fd, st.st_mode & 07777);
  } else {
    fchmod(fd, new_file_mode());
  }
  out_.attach(handle_);
  return true;
}

}  // namespace platform
