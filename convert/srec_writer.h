// The Motorola S-record writer (record_writer.h): every record carries its
// full address. Records start as S1; once the data leave the first window
// they are S2 (windows below 16 MiB) or S3, and they never go back to S1.
// The end record is always S9 with address 0, "S9030000FC".
#pragma once

#include <cstddef>

#include "platform/out_file.h"
#include "record_writer.h"

namespace convert {

class srec_writer final : public record_writer {
 public:
  explicit srec_writer(platform::out_file& out, size_t record_bytes = OUTPUT_RECORD_BYTES)
      : record_writer(out, record_bytes, srec_data_layout(srec_type::S1), SREC_END_LAYOUT, false) {}

 private:
  void window_moved(uint32_t base) override;
};

}  // namespace convert
