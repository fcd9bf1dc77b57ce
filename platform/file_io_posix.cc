// Files on POSIX systems (see file_io.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_io.h"

namespace platform {
namespace {

// Carries out file requests as system calls on descriptors held as integers, and reports failure
// as NO_FILE, -1 or false. Reads and writes loop only on EINTR; a short count goes back to the
// caller, who must continue from there. The standard streams have to be guarded before other files
// are opened, while numbers 0 to 2 can still be claimed.
int fd_of(file_handle h) { return static_cast<int>(h); }

}  // namespace

file_handle open_for_reading(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return NO_FILE;
  struct stat st;
  // A folder opens with O_RDONLY too, so the type is checked on the descriptor already held.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return NO_FILE;
  }
  return fd;
}

file_handle open_for_writing(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd < 0 ? NO_FILE : fd;
}

file_handle standard_input() { return STDIN_FILENO; }
file_handle standard_output() { return STDOUT_FILENO; }
file_handle standard_error() { return STDERR_FILENO; }

// /dev/null opened for reading only: a write to it fails (EBADF). open()
// takes the lowest free number, the one just found closed.
void guard_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // Going upward matters: with 0 and 2 closed, 0 is filled first, so the open for 2 then gets 2.
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = ::open("/dev/null", O_RDONLY | O_NOCTTY);
    if (opened != fd && opened >= 0) ::close(opened);  // not the number wanted: let it be
  }
}

int64_t read_some(file_handle h, char* dst, size_t n) {
  for (;;) {
    ssize_t r = ::read(fd_of(h), dst, n);
    if (r >= 0) return r;
    if (errno != EINTR) return -1;
  }
}

int64_t write_some(file_handle h, const char* src, size_t n) {
  for (;;) {
    ssize_t w = ::write(fd_of(h), src, n);
    if (w >= 0) return w;
    if (errno != EINTR) return -1;
  }
}

bool seek_to(file_handle h, int64_t offset) {
  return ::lseek(fd_of(h), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

int64_t regular_size(file_handle h) {
  struct stat st;
  // st_size tells the length of the contents only for a regular file, so a pipe or terminal gives
  // -1.
  if (fstat(fd_of(h), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool same_open_file(file_handle a, file_handle b) {
  struct stat sa, sb;
  // Inode numbers are unique only within one device.
  return fstat(fd_of(a), &sa) == 0 && fstat(fd_of(b), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool sync_file(file_handle h) { return fsync(fd_of(h)) == 0; }

bool close_file(file_handle h) { return ::close(fd_of(h)) == 0; }

}  // namespace platform
