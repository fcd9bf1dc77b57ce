#include "in_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace platform {
namespace {
constexpr size_t kBlock = 256 * 1024;
constexpr size_t kPad = 16;  // the line scan reads whole 16-byte groups
constexpr char kEndOfText = 0x1A;

}  // namespace

InFile::~InFile() { close(); }

bool InFile::open(const std::string& path) {
  close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  // A small file gets a small buffer: opening costs what the file needs.
  capacity_ = kBlock;
  if (S_ISREG(st.st_mode) && st.st_size < static_cast<off_t>(kBlock))
    capacity_ = std::max<size_t>(4096, static_cast<size_t>(st.st_size) + 1);
  buf_ = std::make_unique_for_overwrite<char[]>(capacity_ + kPad);
  pos_ = end_ = 0;
  file_offset_ = 0;
  at_eof_ = stopped_ = failed_ = false;
  return true;
}

void InFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool InFile::fill() {
  if (at_eof_ || fd_ < 0) return false;
  if (pos_ > 0) {  // keep the unread tail, at the front
    std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
    file_offset_ += static_cast<int64_t>(pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  for (;;) {
    ssize_t n = ::read(fd_, buf_.get() + end_, capacity_ - end_);
    if (n > 0) {
      end_ += static_cast<size_t>(n);
      std::memset(buf_.get() + end_, 0, kPad);  // the scan may look past end_
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    at_eof_ = true;
    return false;
  }
}

// Byte by byte into line_, over block boundaries and dropped CRs. The raw
// position advances over every byte consumed, CRs included.
std::string_view InFile::read_line_slow(size_t max_chars) {
  line_.clear();
  if (stopped_ || max_chars == 0) return line_;
  for (;;) {
    if (pos_ == end_ && !fill()) break;
    char c = buf_[pos_];
    if (c == kEndOfText) {
      stopped_ = true;
      break;
    }
    ++pos_;
    if (c == '\r') continue;
    line_.push_back(c);
    if (c == '\n' || line_.size() == max_chars) break;
  }
  return line_;
}

size_t InFile::read_block(char* dst, size_t n) {
  size_t got = 0;
  if (pos_ < end_) {  // bytes already buffered come first
    got = std::min(n, end_ - pos_);
    std::memcpy(dst, buf_.get() + pos_, got);
    pos_ += got;
    if (got == n) return got;
  }
  while (got < n && !at_eof_ && fd_ >= 0) {
    ssize_t r = ::read(fd_, dst + got, n - got);
    if (r > 0) {
      got += static_cast<size_t>(r);
      file_offset_ += r;
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) failed_ = true;
    at_eof_ = true;
  }
  return got;
}

int64_t InFile::size() const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool InFile::same_file_as(const InFile& other) const {
  struct stat a, b;
  return fd_ >= 0 && other.fd_ >= 0 && fstat(fd_, &a) == 0 && fstat(other.fd_, &b) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool InFile::seek(int64_t offset) {
  if (fd_ < 0 || offset < 0) return false;
  if (::lseek(fd_, offset, SEEK_SET) < 0) {
    failed_ = true;
    return false;
  }
  file_offset_ = offset;
  pos_ = end_ = 0;
  at_eof_ = stopped_ = false;
  return true;
}

}  // namespace platform
