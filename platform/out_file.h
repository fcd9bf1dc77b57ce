// Output files and standard output, written in large blocks.
//
// Text written with put_text or put_line gets CR LF line ends, on files and
// on standard output alike; put_raw and put_fill pass bytes unchanged (binary
// images). A failed or short write is remembered, so that a full disk is
// reported as a failure and never as success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "file_io.h"

namespace platform {

class out_file {
 public:
  out_file() = default;
  ~out_file();  // flushes; a caller that cares about errors calls close()
  out_file(const out_file&) = delete;
  out_file& operator=(const out_file&) = delete;

  // Creates or truncates a file for writing. False when it does not open.
  bool open(const std::string& path);
  // Writes to an already open handle (standard output), never closing it;
  // through a Windows console's wide-character output when wide_console.
  void attach(file_handle h, bool wide_console = false);
  // Appends every byte written to *sink (for tests and fuzzing).
  void attach_memory(std::string* sink);
  bool is_open() const { return handle_ != NO_FILE || sink_ != nullptr; }

  // Text: every LF becomes CR LF.
  void put_text(std::string_view s);
  // Text: s (which holds no LF) and then a line end.
  void put_line(std::string_view s);
  // Binary: bytes as they are.
  void put_raw(const char* p, size_t n);
  // Binary: count copies of one byte, written in blocks.
  void put_fill(unsigned char byte, uint64_t count);

  // Space for n bytes written directly into the buffer, then commit(n) of
  // what was used; n must not exceed RESERVE_MAX.
  static constexpr size_t RESERVE_MAX = 4096;
  char* reserve(size_t n) {
    if (capacity_ - used_ < n) flush();
    return buf_.get() + used_;
  }
  void commit(size_t n) { used_ += n; }

  bool flush();  // false once any write has failed
  bool close();  // flush and close; false if anything failed
  // Flushes and forces the bytes to the disk; false if anything failed.
  bool sync();
  bool failed() const { return failed_; }

 private:
  void attach_with_block(file_handle h, bool wide_console, size_t block);
  void write_all(const char* p, size_t n);
  void write_console(const char* p, size_t n);

  file_handle handle_ = NO_FILE;
  bool owns_handle_ = false;
  std::string* sink_ = nullptr;
  bool wide_console_ = false;
  char held_lead_ = 0;  // a Shift_JIS lead byte whose second byte comes later
  std::unique_ptr<char[]> buf_;
  size_t capacity_ = 0;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace platform
