#include "out_file.h"

#include <algorithm>
#include <cstring>

#include "console_os.h"

namespace platform {
namespace {
constexpr size_t BLOCK = 256 * 1024;
// Memory takes each block as it comes; a small one is enough, and cheap to
// set up for every run of a fuzz target or a test.
constexpr size_t MEMORY_BLOCK = 16 * 1024;
}  // namespace

out_file::~out_file() { close(); }

bool out_file::open(const std::string& path) {
  close();
  file_handle h = open_for_writing(path);
  if (h == NO_FILE) return false;
  attach_with_block(h, false, BLOCK);
  owns_handle_ = true;
  return true;
}

void out_file::attach_memory(std::string* sink) {
  attach_with_block(NO_FILE, false, MEMORY_BLOCK);
  sink_ = sink;
}

void out_file::attach(file_handle h, bool wide_console) {
  attach_with_block(h, wide_console, BLOCK);
}

void out_file::attach_with_block(file_handle h, bool wide_console, size_t block) {
  close();
  handle_ = h;
  owns_handle_ = false;
  sink_ = nullptr;
  wide_console_ = wide_console;
  held_lead_ = 0;
  buf_ = std::make_unique_for_overwrite<char[]>(block);
  capacity_ = block;
  used_ = 0;
  failed_ = false;
}

void out_file::write_all(const char* p, size_t n) {
  if (sink_ != nullptr) {
    sink_->append(p, n);
    return;
  }
  if (wide_console_) {
    write_console(p, n);
    return;
  }
  if (handle_ == NO_FILE && n > 0) failed_ = true;  // standard output may be closed
  while (n > 0 && !failed_) {
    int64_t w = write_some(handle_, p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<size_t>(w);
    } else {
      failed_ = true;  // a full disk, a file size limit, an I/O error, or a write of nothing
    }
  }
}

// A console is handed whole characters: a lead byte at the end of a block
// waits for its second byte.
void out_file::write_console(const char* p, size_t n) {
  std::string text;
  if (held_lead_ != 0) text.push_back(held_lead_);
  text.append(p, n);
  held_lead_ = 0;
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (lead && i + 1 == text.size()) {
      held_lead_ = text[i];
      text.pop_back();
      break;
    }
    i += lead ? 2 : 1;
  }
  if (!text.empty() && !write_wide_console(handle_, text, false)) failed_ = true;
}

bool out_file::flush() {
  if (is_open() && used_ > 0) write_all(buf_.get(), used_);
  used_ = 0;
  return !failed_;
}

bool out_file::close() {
  if (!is_open()) return !failed_;
  flush();
  if (owns_handle_ && handle_ != NO_FILE && !close_file(handle_)) failed_ = true;
  handle_ = NO_FILE;
  sink_ = nullptr;
  return !failed_;
}

bool out_file::sync() {
  flush();
  if (handle_ != NO_FILE && !sync_file(handle_)) failed_ = true;
  return !failed_;
}

void out_file::put_raw(const char* p, size_t n) {
  if (n >= capacity_) {  // large blocks go straight through
    flush();
    write_all(p, n);
    return;
  }
  if (capacity_ - used_ < n) flush();
  std::memcpy(buf_.get() + used_, p, n);
  used_ += n;
}

void out_file::put_fill(unsigned char byte, uint64_t count) {
  while (count > 0) {
    if (used_ == capacity_) flush();
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, capacity_ - used_));
    std::memset(buf_.get() + used_, byte, n);
    used_ += n;
    count -= n;
    if (failed_) return;  // a full disk need not take the whole gap
  }
}

void out_file::put_line(std::string_view s) {
  if (s.size() + 2 > RESERVE_MAX) {  // long lines take the general path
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

void out_file::put_text(std::string_view s) {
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
