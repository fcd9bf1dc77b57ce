// Changes to one file wait for each other, on POSIX systems (see change_lock.h).
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "change_lock.h"
#include "fs.h"

namespace platform {
namespace {

// The file's own folder, links followed: two names of one library lock the
// same folder. A file that does not exist yet is in the folder its name says.
std::string lock_folder(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return folder_of(resolved);
  return folder_of(path);
}

}  // namespace

change_lock::~change_lock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // closing releases the lock
}

bool change_lock::acquire(const std::string& path) {
  int fd = ::open(lock_folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return false;
    }
  }
  handle_ = fd;
  return true;
}

}  // namespace platform
