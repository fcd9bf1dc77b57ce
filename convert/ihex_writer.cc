#include "ihex_writer.h"

namespace convert {
namespace {

// The start address records, which only the writer knows: 03 (CS:IP) and
// 05 (a 32-bit address).
constexpr record_layout START_SEGMENT_LAYOUT = {':', 0, 4, 0x03, false, 0x00};
constexpr record_layout START_LINEAR_LAYOUT = {':', 0, 4, 0x05, false, 0x00};

// The big-endian bytes of value, as records hold numbers.
void put_big_endian(uint8_t* at, uint32_t value, int n) {
  for (int i = n - 1; i >= 0; --i, value >>= 8) at[i] = static_cast<uint8_t>(value);
}

}  // namespace

// A segment window's value is base / 16, a linear one's base / 65536; the
// value is the record's two data bytes.
void ihex_writer::window_moved(uint32_t base) {
  const bool linear = addressing_ == ihex_addressing::LINEAR ||
                      (addressing_ == ihex_addressing::BY_WINDOW && base >= 0x100000);
  uint8_t data[2];
  put_big_endian(data, linear ? base >> 16 : base >> 4, 2);
  write_line(ihex_layout(linear ? ihex_type::LINEAR_BASE : ihex_type::SEGMENT_BASE), 0, data, 2);
}

// A start in segments is CS:IP with IP the low 16 bits, as 8086 loaders
// take it.
void ihex_writer::write_end() {
  if (has_start_) {
    uint8_t data[4];
    if (addressing_ == ihex_addressing::SEGMENT) {
      const uint32_t cs =
          start_segment_ >= 0 ? static_cast<uint32_t>(start_segment_) : (start_ >> 4) & 0xF000;
      put_big_endian(data, cs, 2);
      put_big_endian(data + 2, start_ - (cs << 4), 2);
      write_line(START_SEGMENT_LAYOUT, 0, data, 4);
    } else {
      put_big_endian(data, start_, 4);
      write_line(START_LINEAR_LAYOUT, 0, data, 4);
    }
  }
  write_line(IHEX_END_LAYOUT, 0, nullptr, 0);
}

}  // namespace convert
