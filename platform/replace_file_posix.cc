// Safe replacement of a file on POSIX systems (see replace_file.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "fs.h"
#include "interrupts.h"
#include "replace_file.h"

namespace platform {
namespace {

constexpr int MAX_LINK_HOPS = 40;

std::string read_link(const std::string& path) {
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    buf.resize(buf.size() * 2);
  }
}

// The path at the end of a chain of symbolic links; the path itself when it
// is no link. The end may not exist yet. Empty when the chain loops or a link
// cannot be read.
std::string resolve_links(std::string path) {
  for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target = read_link(path);
    if (target.empty()) return {};
    if (target[0] != '/') target = folder_of(path) + "/" + target;
    path = target;
  }
  return {};
}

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
