// Changes to one file wait for each other, on POSIX systems (see
// change_lock.h): an open-file-description record lock on the first byte of
// the lock file, the byte the Windows build locks with LockFileEx. Wine and
// Samba turn a Windows lock into a POSIX record lock, which this one meets;
// NFS passes it on to the server. Where the system has no such lock (no
// F_OFD_SETLK when built, or a kernel that does not know it when run, as
// Linux before 3.15: the static programs run there too), flock: the POSIX
// runs then exclude each other, but not a Windows run on the same folder.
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
// in its folder, resolved the same way, under its name at the end of the
// links (a dangling link's target, where the new library is made, so that
// a run through the link and a run on the target meet). None for a folder
// or a device, which is never changed.
std::string change_lock::lock_file_for(const std::string& path) {
  std::string file = real_path(path);
  struct stat st;
  if (!file.empty() && stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return {};
  if (file.empty()) {
    std::string end = resolve_links(path);
    if (end.empty()) end = path;
    std::string folder = real_path(folder_of(end));
    file = (folder.empty() ? folder_of(end) : folder) + "/" + base_name(end);
  }
  std::string folder = folder_of(file);
  return (folder == "/" ? "" : folder) + "/." + base_name(file) + ".quor-lock";
}

// Read and write: a write lock needs both. A new lock file may be written by
// whoever may write the file it guards (its mode bits, umask aside), so that
// every user who changes the library can take its lock.
intptr_t change_lock::open_lock_file(const std::string& lock_path, const std::string& path) {
  constexpr int FLAGS = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(lock_path.c_str(), FLAGS);
  if (fd < 0 && errno == ENOENT) {
    struct stat guarded;
    bool guarded_exists = stat(path.c_str(), &guarded) == 0;
    fd = ::open(lock_path.c_str(), FLAGS | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 && guarded_exists) fchmod(fd, guarded.st_mode & 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) return NO_PLACE;
    if (fd < 0 && errno == EEXIST) fd = ::open(lock_path.c_str(), FLAGS);  // another run made it
  }
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

namespace {

enum class change_lock_try { LOCKED, BUSY, FAILED };  // errno tells why FAILED

// Both belong to the open file: two opens in one process exclude each other,
// and the lock goes with the last descriptor of its open file.
change_lock_try whole_file_lock(int fd) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return change_lock_try::LOCKED;
  return errno == EWOULDBLOCK ? change_lock_try::BUSY : change_lock_try::FAILED;
}

change_lock_try first_byte_lock(int fd) {
#ifdef F_OFD_SETLK
  struct flock first_byte = {};
  first_byte.l_type = F_WRLCK;
  first_byte.l_whence = SEEK_SET;
  first_byte.l_start = 0;
  first_byte.l_len = 1;
  if (fcntl(fd, F_OFD_SETLK, &first_byte) == 0) return change_lock_try::LOCKED;
  if (errno == EAGAIN || errno == EACCES) return change_lock_try::BUSY;
  if (errno != EINVAL) return change_lock_try::FAILED;  // EINTR among them: tried again
    // A kernel without open-file-description locks: every run on it takes flock.
#endif
  return whole_file_lock(fd);
}

}  // namespace

change_lock::attempt change_lock::try_lock(intptr_t handle) {
  int fd = static_cast<int>(handle);
  for (;;) {
    switch (first_byte_lock(fd)) {
      case change_lock_try::LOCKED:
        return attempt::LOCKED;
      case change_lock_try::BUSY:
        return attempt::BUSY;
      case change_lock_try::FAILED:
        if (errno != EINTR) return attempt::FAILED;
        break;
    }
  }
}

void change_lock::release(intptr_t handle) {
  ::close(static_cast<int>(handle));  // closing releases the lock
}

}  // namespace platform
