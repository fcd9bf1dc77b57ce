#include "out_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {
constexpr size_t kBlock = 256 * 1024;
}  // namespace

OutFile::~OutFile() { close(); }

bool OutFile::open(const std::string& path) {
  close();
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  fd_ = fd;
  owns_fd_ = true;
  buf_ = std::make_unique_for_overwrite<char[]>(kBlock);
  capacity_ = kBlock;
  used_ = 0;
  failed_ = false;
  return true;
}

void OutFile::attach(int fd) {
  close();
  fd_ = fd;
  owns_fd_ = false;
  buf_ = std::make_unique_for_overwrite<char[]>(kBlock);
  capacity_ = kBlock;
  used_ = 0;
  failed_ = false;
}

void OutFile::write_all(const char* p, size_t n) {
  while (n > 0 && !failed_) {
    ssize_t w = ::write(fd_, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else {
      failed_ = true;  // ENOSPC, EFBIG, EIO, or a write of nothing
    }
  }
}

bool OutFile::flush() {
  if (fd_ >= 0 && used_ > 0) write_all(buf_.get(), used_);
  used_ = 0;
  return !failed_;
}

bool OutFile::close() {
  if (fd_ < 0) return !failed_;
  flush();
  if (owns_fd_ && ::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  return !failed_;
}

void OutFile::put_raw(const char* p, size_t n) {
  if (n >= capacity_) {  // large blocks go straight through
    flush();
    write_all(p, n);
    return;
  }
  if (capacity_ - used_ < n) flush();
  std::memcpy(buf_.get() + used_, p, n);
  used_ += n;
}

void OutFile::put_fill(unsigned char byte, uint64_t count) {
  while (count > 0) {
    if (used_ == capacity_) flush();
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, capacity_ - used_));
    std::memset(buf_.get() + used_, byte, n);
    used_ += n;
    count -= n;
    if (failed_) return;  // a full disk need not take the whole gap
  }
}

void OutFile::put_line(std::string_view s) {
  if (s.size() + 2 > kReserveMax) {  // long lines take the general path
    put_text(s);
    put_raw("\r\n", 2);
    return;
  }
  char* p = reserve(s.size() + 2);
  std::memcpy(p, s.data(), s.size());
  p[s.size()] = '\r';
  p[s.size() + 1] = '\n';
  commit(s.size() + 2);
}

void OutFile::put_text(std::string_view s) {
  while (!s.empty()) {
    size_t lf = s.find('\n');
    std::string_view piece = s.substr(0, lf);
    put_raw(piece.data(), piece.size());
    if (lf == std::string_view::npos) return;
    put_raw("\r\n", 2);
    s.remove_prefix(lf + 1);
  }
}

}  // namespace platform
