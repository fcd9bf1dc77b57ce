// The Motorola S-record writer: bytes with absolute addresses in, records out.
//
// Runs of consecutive addresses become data records of up to 16 bytes that
// never cross a 64 KiB boundary. Records start as S1; once the data leave
// the first 64 KiB window they are S2 (windows below 16 MiB) or S3, and they
// never go back to S1. Every record carries its full address; the end is
// always S9 with address 0. Bytes may come in any order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pending_record.h"
#include "platform/out_file.h"
#include "record_types.h"
#include "writer.h"

namespace convert {

class srec_writer final : public writer {
 public:
  explicit srec_writer(platform::out_file& out) : out_(out) {}

  // Never refuses: 0.
  int put_bytes(uint32_t address, const uint8_t* data, size_t n) override;
  void finish() override;

  // Writes the pending record, if any.
  void flush();
  // Writes the termination record "S9030000FC"; does not flush.
  void write_end();

 private:
  void make_room(uint32_t address);
  void put_general(uint32_t address, const uint8_t* data, size_t n);

  platform::out_file& out_;
  pending_record pending_;
  srec_type pending_type_ = srec_type::S1;  // the pending record's type
  srec_type type_ = srec_type::S1;          // the type of records started from now on
};

}  // namespace convert
