#include "in_file.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {
constexpr size_t BLOCK = 256 * 1024;
constexpr size_t PAD = 16;  // the line scan reads whole 16-byte groups

}  // namespace

in_file::~in_file() { close(); }

bool in_file::open(const std::string& path) {
  close();
  file_handle h = open_for_reading(path);
  if (h == NO_FILE) return false;
  handle_ = h;
  // A small file gets a small buffer: opening costs what the file needs.
  capacity_ = BLOCK;
  int64_t size = regular_size(h);
  if (size >= 0 && size < static_cast<int64_t>(BLOCK))
    capacity_ = std::max<size_t>(4096, static_cast<size_t>(size) + 1);
  buf_ = std::make_unique_for_overwrite<char[]>(capacity_ + PAD);
  pos_ = end_ = 0;
  file_offset_ = text_start_ = 0;
  at_eof_ = stopped_ = failed_ = false;
  return true;
}

void in_file::open_memory(std::string_view bytes) {
  close();
  in_memory_ = true;
  memory_.assign(bytes);
  capacity_ = bytes.size();
  buf_ = std::make_unique_for_overwrite<char[]>(capacity_ + PAD);
  if (!bytes.empty()) std::memcpy(buf_.get(), bytes.data(), bytes.size());
  std::memset(buf_.get() + capacity_, 0, PAD);
  pos_ = 0;
  end_ = capacity_;
  file_offset_ = text_start_ = 0;
  at_eof_ = true;
  stopped_ = failed_ = false;
}

void in_file::close() {
  if (handle_ != NO_FILE) close_file(handle_);
  handle_ = NO_FILE;
  in_memory_ = false;
  memory_.clear();
}

bool in_file::fill() {
  if (at_eof_ || handle_ == NO_FILE) return false;
  if (pos_ > 0) {  // keep the unread tail, at the front
    std::memmove(buf_.get(), buf_.get() + pos_, end_ - pos_);
    file_offset_ += static_cast<int64_t>(pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  int64_t n = read_some(handle_, buf_.get() + end_, capacity_ - end_);
  if (n > 0) {
    end_ += static_cast<size_t>(n);
    std::memset(buf_.get() + end_, 0, PAD);  // the scan may look past end_
    return true;
  }
  if (n < 0) failed_ = true;
  at_eof_ = true;
  return false;
}

// Byte by byte into line_, over block boundaries and dropped CRs. The raw
// position advances over every byte consumed, CRs included.
// True when the CR just read is followed by neither an LF nor another CR.
bool in_file::lone_cr_at_pos() {
  if (pos_ == end_ && !fill()) return true;
  return buf_[pos_] != '\n' && buf_[pos_] != '\r';
}

std::string_view in_file::read_line_slow(size_t max_chars) {
  line_.clear();
  if (stopped_ || max_chars == 0) return line_;
  for (;;) {
    if (pos_ == end_ && !fill()) break;
    char c = buf_[pos_];
    if (c == END_OF_TEXT) {
      stopped_ = true;
      break;
    }
    ++pos_;
    if (c == '\r') {
      if (!lone_cr_ends_line_ || !lone_cr_at_pos()) continue;
      line_.push_back('\n');
      break;
    }
    line_.push_back(c);
    if (c == '\n' || line_.size() == max_chars) break;
  }
  return line_;
}

void in_file::skip_byte_order_mark() {
  if (tell() != 0) return;
  while (end_ - pos_ < BYTE_ORDER_MARK.size() && fill()) {
  }
  if (std::string_view(buf_.get() + pos_, end_ - pos_).starts_with(BYTE_ORDER_MARK)) {
    pos_ += BYTE_ORDER_MARK.size();
    text_start_ = static_cast<int64_t>(BYTE_ORDER_MARK.size());
  }
}

std::string_view in_file::read_raw() {
  if (pos_ == end_ && !fill()) return {};
  std::string_view bytes(buf_.get() + pos_, end_ - pos_);
  pos_ = end_;
  return bytes;
}

int64_t in_file::size() const {
  if (in_memory_) return static_cast<int64_t>(capacity_);
  return handle_ == NO_FILE ? -1 : regular_size(handle_);
}

bool in_file::same_file_as(const in_file& other) const {
  return handle_ != NO_FILE && other.handle_ != NO_FILE && same_open_file(handle_, other.handle_);
}

bool in_file::seek(int64_t offset) {
  if (offset < 0) return false;
  if (in_memory_) {
    if (offset > static_cast<int64_t>(capacity_)) return false;
    // Reading rewrites a CR LF in the buffer in place; a file reads its bytes
    // again after a seek, memory takes them from its own copy.
    if (!memory_.empty()) std::memcpy(buf_.get(), memory_.data(), memory_.size());
    pos_ = static_cast<size_t>(offset);
    stopped_ = false;
    return true;
  }
  if (handle_ == NO_FILE) return false;
  if (!seek_to(handle_, offset)) {
    failed_ = true;
    return false;
  }
  file_offset_ = offset;
  pos_ = end_ = 0;
  at_eof_ = stopped_ = false;
  return true;
}

}  // namespace platform
