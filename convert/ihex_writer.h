// The Intel HEX writer (record_writer.h): records give their address as the
// offset in their window, and every change of window is announced with an
// extended address record: by default type 02 below 1 MiB, type 04 from
// 1 MiB up, and segment 0 when the data drop below the window; or always 04,
// or always 02, as the shape says. A start address, when the shape has one,
// goes just before the end record ":00000001FF", as 05 (or 03 where the
// windows are segments).
#pragma once

#include <cstddef>

#include "platform/out_file.h"
#include "record_writer.h"

namespace convert {

class ihex_writer final : public record_writer {
 public:
  explicit ihex_writer(platform::out_file& out, const output_shape& shape = {})
      : record_writer(out, shape, IHEX_DATA_LAYOUT, true),
        addressing_(shape.ihex_address),
        has_start_(shape.has_start),
        start_(shape.start),
        start_segment_(shape.start_segment) {}

 private:
  void window_moved(uint32_t base) override;
  void write_end() override;

  const ihex_addressing addressing_;
  const bool has_start_;
  const uint32_t start_;
  const int32_t start_segment_;
};

}  // namespace convert
