// The Motorola S-record writer (record_writer.h): every record carries its
// full address. By default records start as S1; once the data leave the
// first window they are S2 (windows below 16 MiB) or S3, and they never go
// back to S1; the end record is S9 with address 0, "S9030000FC". A shape
// may fix the type of every data record instead (the end record then
// matches it: S9, S8 or S7, holding the start address), and may ask for an
// S0 header record first.
#pragma once

#include <cstddef>

#include "platform/out_file.h"
#include "record_writer.h"

namespace convert {

// The most data bytes an S3 record holds: its count byte takes in 4 address
// bytes and the checksum too.
inline constexpr size_t MAX_SREC_RECORD_BYTES = 250;

class srec_writer final : public record_writer {
 public:
  explicit srec_writer(platform::out_file& out, const output_shape& shape = {});

 private:
  void window_moved(uint32_t base) override;
  void write_end() override;

  const bool fixed_type_;
  const uint32_t start_;
};

}  // namespace convert
