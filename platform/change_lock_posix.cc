// Changes to one file wait for each other, on POSIX systems (see
// change_lock.h): flock on the lock file.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "change_lock.h"
#include "fs.h"

namespace platform {
namespace {

std::string real_path(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// The file itself, links and `..` resolved; a file that does not exist yet is
// in its folder, resolved the same way, under the name typed. None for a
// folder or a device, which is never changed.
std::string change_lock::lock_file_for(const std::string& path) {
  std::string file = real_path(path);
  struct stat st;
  if (!file.empty() && stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return {};
  if (file.empty()) {
    std::string folder = real_path(folder_of(path));
    file = (folder.empty() ? folder_of(path) : folder) + "/" + base_name(path);
  }
  std::string folder = folder_of(file);
  return (folder == "/" ? "" : folder) + "/." + base_name(file) + ".quor-lock";
}

intptr_t change_lock::open_lock_file(const std::string& lock_path) {
  // Read and write: flock over NFS becomes a byte-range lock, which needs it.
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) fd = ::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

change_lock::attempt change_lock::try_lock(intptr_t handle) {
  for (;;) {
    if (flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0) return attempt::LOCKED;
    if (errno == EWOULDBLOCK) return attempt::BUSY;
    if (errno != EINTR) return attempt::FAILED;
  }
}

void change_lock::release(intptr_t handle) {
  ::close(static_cast<int>(handle));  // closing releases the lock
}

}  // namespace platform
