// The Intel HEX writer (record_writer.h): records give their address as the
// offset in their window, and every change of window is announced with an
// extended address record (type 02 below 1 MiB, type 04 from 1 MiB up, and
// segment 0 when the data drop below the window). The end record is
// ":00000001FF".
#pragma once

#include <cstddef>

#include "platform/out_file.h"
#include "record_writer.h"

namespace convert {

class ihex_writer final : public record_writer {
 public:
  explicit ihex_writer(platform::out_file& out, size_t record_bytes = OUTPUT_RECORD_BYTES)
      : record_writer(out, record_bytes, IHEX_DATA_LAYOUT, IHEX_END_LAYOUT, true) {}

 private:
  void window_moved(uint32_t base) override;
};

}  // namespace convert
