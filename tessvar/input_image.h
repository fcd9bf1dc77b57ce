// One input image: a file (or standard input, kept in a temporary file) of
// Intel HEX, S-records or binary with a load address. Loading reads it once
// and keeps only its runs (where each run of consecutive data begins in the
// file, its address and length) and a few facts; the bytes are read again
// when they are needed, by seeking, so that memory does not grow with the
// image.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages.h"
#include "platform/in_file.h"
#include "platform/spooled_input.h"
#include "record_source.h"

namespace tessvar {

// Consecutive data, as one stretch of the file gives it.
struct data_run {
  uint32_t start = 0;    // address of its first byte
  uint64_t length = 0;   // its bytes
  int64_t position = 0;  // where its first record (or its first byte) is in the file
  int64_t line = 0;      // that record's line
  uint32_t base = 0;     // the Intel HEX base in force there
};

// What an image says beside its data, for info.
struct image_facts {
  convert::format_kind form = convert::FMT_NONE;  // FMT_BINARY for binary input
  int64_t records = 0;
  int64_t data_records = 0;
  std::bitset<256> sizes;  // data bytes per record that occur
  int64_t crlf_lines = 0;
  int64_t lf_lines = 0;
  uint64_t data_bytes = 0;
  bool has_start = false;
  uint32_t start = 0;
  std::string start_record;    // "05", "S7", ...
  int32_t start_segment = -1;  // from 03: its CS, which 1234:5678 and 1000:79B8 do not share
  bool has_header = false;
  std::string header;  // the S0 record's data bytes
  int64_t bad_checksums = 0;
  int64_t first_bad_line = 0;
  bool has_end = false;  // an end record (01; S7, S8, S9) closes the file
};

// What the command line names: a path (or "-"), and for binary input the
// load address.
struct input_spec {
  std::string name;  // as typed, for messages
  std::string path;  // "-": standard input
  bool binary = false;
  uint32_t load = 0;
  bool named_as_text = false;  // binary by its @ADDRESS, but named .hex, .s19, ...
};

// Where the bytes of a read go: address of the first, bytes, count.
using byte_sink = std::function<void(uint32_t, const uint8_t*, size_t)>;

class input_image {
 public:
  explicit input_image(input_spec spec) : spec_(std::move(spec)) {}

  // Opens and reads the input once. lenient: records with a wrong checksum
  // are counted and a missing end record noted (info); otherwise the first
  // such record, or the missing end, is refused. False, with the
  // message said, when the input is refused.
  bool load(messenger& m, bool lenient);
  // Hands the n bytes of run i from offset on to take, in address order.
  // False, with the message said, when the input no longer gives them.
  bool read(size_t i, uint64_t offset, uint64_t n, const byte_sink& take, messenger& m);
  void close() { in_.close(); }

  const std::string& name() const { return spec_.name; }
  const std::vector<data_run>& runs() const { return runs_; }
  const image_facts& facts() const { return facts_; }

 private:
  bool load_text(messenger& m, bool lenient);
  bool take_record(const record_line& r, bool lenient, messenger& m);
  bool read_text(size_t i, uint64_t offset, uint64_t n, const byte_sink& take, messenger& m);
  bool read_binary(size_t i, uint64_t offset, uint64_t n, const byte_sink& take, messenger& m);
  bool changed(messenger& m);

  input_spec spec_;
  platform::spooled_input spool_;
  platform::in_file in_;
  std::optional<record_source> source_;
  std::vector<data_run> runs_;
  image_facts facts_;
  bool ended_ = false;  // the end record has been read
  // A place in a run to read on from: the record at position (its line,
  // the base then), which begins offset bytes into the run.
  struct bookmark {
    size_t run = SIZE_MAX;
    uint64_t offset = 0;
    int64_t position = 0;
    int64_t line = 0;
    uint32_t base = 0;
  };
  void seek_run(size_t i, uint64_t offset);

  // Where the last read stopped, so that the next one from there goes on
  // without seeking back: the run, the bytes of it passed, and what is left
  // of the record read last.
  size_t cursor_run_ = SIZE_MAX;
  uint64_t cursor_offset_ = 0;
  record_line held_;
  size_t held_used_ = 0;
  // Where reads of two other runs stopped: comparing two runs of one file
  // goes back and forth between them.
  bookmark marks_[2];
  int next_mark_ = 0;
  int64_t raw_next_ = -1;  // binary: the file position the next read starts at
};

// The inputs of a run, in the order named.
using image_list = std::vector<std::unique_ptr<input_image>>;

}  // namespace tessvar
