// Input files, read in large blocks.
//
// Text reading behaves like the text-mode streams the file formats were made
// for: every CR byte is dropped (or, for a reader that asks, a CR that no LF
// follows ends its line), a 0x1A byte ends the input, and a line is
// handed out with its LF, at most `max_chars` characters per read, so a
// longer line arrives in pieces exactly as a fixed line buffer would take it.
// Positions are raw byte offsets in the file, good for seeking back to a line.
// Binary reading passes bytes unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "file_io.h"
#include "line_scan.h"

namespace platform {

// The byte that ends a text (DOS and CP/M editors pad past it).
inline constexpr char END_OF_TEXT = 0x1A;

class in_file {
 public:
  static constexpr size_t NO_LIMIT = SIZE_MAX;

  in_file() = default;
  ~in_file();
  in_file(const in_file&) = delete;
  in_file& operator=(const in_file&) = delete;

  // Opens a file for reading. Fails (false) when the path does not open or
  // names a folder: a folder reads as nothing, which must never pass for an
  // empty input.
  bool open(const std::string& path);
  // Reads a copy of bytes exactly as a file holding them would read:
  // the same lines, positions, seeks and 0x1A (for tests and fuzzing).
  void open_memory(std::string_view bytes);
  bool is_open() const { return handle_ != NO_FILE || in_memory_; }
  // From now on a CR, or a run of them, that no LF follows ends its line as
  // an LF would (files of the old Mac OS), where it is otherwise dropped.
  void end_lines_at_lone_cr() { lone_cr_ends_line_ = true; }
  void close();

  // The next text line, LF included when the line has one: at most
  // max_chars characters (CRs not counted, since they are dropped). Empty at
  // the end of the input. The view stays valid until the next read or seek.
  std::string_view read_line(size_t max_chars = NO_LIMIT) {
    // Fast path, inline: a whole buffered line that ends in LF or CR LF,
    // holds no other CR and no 0x1A, and fits the limit, or a full piece of
    // a longer line with none of them, handed out in place.
    size_t avail = end_ - pos_;
    if (!stopped_ && avail > 0) {
      char* start = buf_.get() + pos_;
      size_t k = find_line_special(start, avail < max_chars ? avail : max_chars);
      if (k == max_chars) {  // a piece of a longer line, with nothing to drop
        pos_ += k;
        return {start, k};
      }
      if (k < avail) {
        if (start[k] == '\n') {
          pos_ += k + 1;
          return {start, k + 1};
        }
        if (start[k] == '\r' && k + 1 < avail && start[k + 1] == '\n') {
          start[k] = '\n';  // the CR is dropped; its byte is already consumed
          pos_ += k + 2;
          return {start, k + 1};
        }
      }
    }
    return read_line_slow(max_chars);
  }

  // The bytes buffered from the read position on, for a reader that can
  // take a whole line in place; 16 bytes past its end may be read. Empty
  // once a 0x1A has ended the text. skip(n) consumes n of them.
  std::string_view buffered() const {
    return stopped_ ? std::string_view() : std::string_view(buf_.get() + pos_, end_ - pos_);
  }
  void skip(size_t n) { pos_ += n; }

  // The next raw bytes, handed out in place (no copy, no buffer of the
  // caller's): what is buffered, else the next block. Empty at the end of
  // the file. The view stays valid until the next read or seek.
  std::string_view read_raw();

  // Skips a UTF-8 byte-order mark (EF BB BF) at the very start of a text
  // input: PowerShell 5.1 and older Notepad begin files with one, and it is
  // no part of the first line. Call it right after opening; rewind() then
  // comes back to the byte after it. Binary input never calls it.
  void skip_byte_order_mark();
  // The mark's bytes. A file written from text read this way starts with
  // them only when its first line does: the next reader skips one mark, so
  // such a file gets one more (see starts_with_byte_order_mark).
  static constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
  static bool starts_with_byte_order_mark(std::string_view text) {
    return text.starts_with(BYTE_ORDER_MARK);
  }

  // Raw byte offset of the next byte a read would consume.
  int64_t tell() const { return file_offset_ + static_cast<int64_t>(pos_); }
  bool seek(int64_t offset);
  // Back to the start of the text: the first byte after a skipped mark.
  bool rewind() { return seek(text_start_); }

  // The size of a regular file, else -1.
  int64_t size() const;
  // True when both are open on the same file (same device and inode; on
  // Windows the same volume and file index). Never for memory.
  bool same_file_as(const in_file& other) const;

  // True once a read failed (as opposed to reaching the end).
  bool failed() const { return failed_; }

 private:
  bool fill();  // reads more after end_, keeping [pos_, end_); false at EOF
  std::string_view read_line_slow(size_t max_chars);
  bool lone_cr_at_pos();

  file_handle handle_ = NO_FILE;
  bool in_memory_ = false;  // buf_ holds the whole input
  std::string memory_;      // the input's own bytes, for a seek
  std::unique_ptr<char[]> buf_;
  size_t capacity_ = 0;      // bytes a fill may read into buf_
  std::string line_;         // a line that could not be handed out in place
  size_t pos_ = 0;           // next unread byte in buf_
  size_t end_ = 0;           // bytes valid in buf_
  int64_t file_offset_ = 0;  // file offset of buf_[0]
  int64_t text_start_ = 0;   // 3 after a skipped byte-order mark
  bool at_eof_ = false;      // the file has no more bytes
  bool stopped_ = false;     // a 0x1A byte ended the text
  bool failed_ = false;
  bool lone_cr_ends_line_ = false;
};

}  // namespace platform
