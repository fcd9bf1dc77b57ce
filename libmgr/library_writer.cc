// Safe replacement of a library file (see library_writer.h).
#include "library_writer.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/console.h"

namespace {

constexpr int kMaxLinkHops = 40;

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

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
// is no link. The end may not exist yet (an append creates it). Empty when the
// chain loops or a link cannot be read.
std::string resolve_links(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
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

LibraryWriter::~LibraryWriter() { discard(); }

void LibraryWriter::discard() {
  out_.flush();  // empties the buffer so nothing goes to a closed descriptor later
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
  temp_path_.clear();
}

int LibraryWriter::begin(const std::string& library_path) {
  library_path_ = library_path;
  target_path_ = resolve_links(library_path);
  struct stat st;
  bool exists = !target_path_.empty() && stat(target_path_.c_str(), &st) == 0;
  // Only a plain file is a library: a folder, a device or a pipe must never be
  // renamed over.
  bool usable = !target_path_.empty() && (!exists || (S_ISREG(st.st_mode) && writable(target_path_)));
  if (usable) {
    std::string templ = folder_of(target_path_) + "/.quor-XXXXXX";
    fd_ = mkstemp(templ.data());
    if (fd_ >= 0) temp_path_ = templ;
  }
  if (fd_ < 0) {
    platform::say("File open error [%s]!!!\n", library_path.c_str());
    return -1;
  }
  if (exists) {
    // Owner and group are kept where the system allows it; the mode always.
    if (fchown(fd_, st.st_uid, st.st_gid) != 0) {
    }
    fchmod(fd_, st.st_mode & 07777);
  } else {
    fchmod(fd_, new_file_mode());
  }
  out_.attach(fd_);
  return 0;
}

int LibraryWriter::commit() {
  bool ok = out_.flush();
  ok = fsync(fd_) == 0 && ok;
  ok = close(fd_) == 0 && ok;
  fd_ = -1;
  ok = ok && rename(temp_path_.c_str(), target_path_.c_str()) == 0;
  if (!ok) {
    discard();
    platform::say("File write error [%s]!!!\n", library_path_.c_str());
    return -1;
  }
  temp_path_.clear();
  // The rename itself is made durable; a folder that refuses fsync changes
  // nothing about the library's contents.
  int dir = open(folder_of(target_path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}
