// The Intel HEX writer: bytes with absolute addresses in, records out.
//
// Runs of consecutive addresses become data records of up to 16 bytes that
// never cross a 64 KiB boundary; every change of window is announced with an
// extended address record (type 02 below 1 MiB, type 04 from 1 MiB up, and
// segment 0 when the data drop below the window). Bytes may come in any
// order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pending_record.h"
#include "platform/out_file.h"
#include "writer.h"

namespace convert {

class ihex_writer final : public writer {
 public:
  explicit ihex_writer(platform::out_file& out) : out_(out) {}

  // Never refuses: 0.
  int put_bytes(uint32_t address, const uint8_t* data, size_t n) override;
  void finish() override;

  // Writes the pending record, if any.
  void flush();
  // Writes the end-of-file record; does not flush.
  void write_end();

 private:
  void make_room(uint32_t address);
  void put_general(uint32_t address, const uint8_t* data, size_t n);
  void write_extended_address(ihex_type type, uint32_t value);

  platform::out_file& out_;
  pending_record pending_;
};

}  // namespace convert
