#include "ihex_writer.h"

namespace convert {

// Windows below 1 MiB are segments (base / 16), the others linear (base /
// 65536); the value is the record's two data bytes.
void ihex_writer::window_moved(uint32_t base) {
  const bool linear = base >= 0x100000;
  const uint32_t value = linear ? base >> 16 : base >> 4;
  const uint8_t data[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  write_line(ihex_layout(linear ? ihex_type::LINEAR_BASE : ihex_type::SEGMENT_BASE), 0, data, 2);
}

}  // namespace convert
