// The skeleton both record writers share: bytes with absolute addresses in,
// record lines out. Runs of consecutive addresses become data records of up
// to record_bytes bytes that never cross a window boundary; bytes may come
// in any order. The forms differ only in the layouts they give (record_form.h)
// and in what a move of the window means to them (window_moved).
//
// The pending record is the data record still being filled. It keeps its
// bytes, not its text: the text, with its count and checksum, is made once,
// straight into the output, when the record is complete. It is written when
// a byte does not follow on, when it is full and another byte comes, when
// the window changes, and at the finish.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/out_file.h"
#include "record_form.h"
#include "writer.h"

namespace convert {

class record_writer : public writer {
 public:
  // Never refuses: NONE.
  fault put_bytes(uint32_t address, const uint8_t* data, size_t n) final;
  // Writes the pending record, then the end record (and what goes before it).
  void finish() final;
  // Writes the pending record, if any.
  void flush();

 protected:
  // The layout of the data records (an object that outlives the writer,
  // record_form.h); window_offsets: a record gives its address as the offset
  // in its window (the window announced apart). The record size and line
  // end come from shape.
  record_writer(platform::out_file& out, const output_shape& shape, const record_layout& data,
                bool window_offsets);

  // The window has moved to base: down to window 0, below the old one, or
  // up to a new one (base above 0). Nothing is pending then.
  virtual void window_moved(uint32_t base) = 0;
  // Writes the records that end the output: the start address, if any, and
  // the end record. Nothing is pending then.
  virtual void write_end() = 0;
  // Writes one line of n data bytes now.
  void write_line(const record_layout& f, uint32_t address, const uint8_t* data, size_t n);

  const record_layout* data_layout_;  // of the data records started from now on

 private:
  struct pending_record {
    std::array<uint8_t, MAX_RECORD_BYTES> data{};
    size_t count = 0;                       // bytes pending; 0 when no record is
    uint32_t address = 0;                   // as the record gives it
    const record_layout* layout = nullptr;  // the layout it is written in
    uint32_t base = 0;                      // start of the current window
    uint32_t last_address = 0;              // address of the byte added last
  };

  // The record's own address for a byte at address.
  uint32_t record_address(uint32_t address) const {
    return window_offsets_ ? address - pending_.base : address;
  }
  bool fits_window(uint32_t address) const {
    return address >= pending_.base && address - pending_.base <= WINDOW_BYTES - record_bytes_;
  }
  void start_record(uint32_t address);
  void make_room(uint32_t address);
  void put_general(uint32_t address, const uint8_t* data, size_t n);

  platform::out_file& out_;
  const size_t record_bytes_;
  const bool window_offsets_;
  const bool lf_only_;  // lines end in LF alone
  pending_record pending_;
};

}  // namespace convert
