#include "srec_writer.h"

#include <algorithm>
#include <string_view>

namespace convert {
namespace {

output_shape clamped(output_shape shape) {
  shape.record_bytes = std::min(shape.record_bytes, MAX_SREC_RECORD_BYTES);
  return shape;
}

srec_type fixed_type(const output_shape& shape) {
  return shape.srec_type >= 1 && shape.srec_type <= 3 ? static_cast<srec_type>(shape.srec_type)
                                                      : srec_type::S1;
}

}  // namespace

srec_writer::srec_writer(platform::out_file& out, const output_shape& shape)
    : record_writer(out, clamped(shape), srec_data_layout(fixed_type(shape)), false),
      fixed_type_(shape.srec_type >= 1 && shape.srec_type <= 3),
      start_(shape.has_start ? shape.start : 0) {
  if (shape.has_header) {  // S0: address 0, the text's bytes as data
    std::string_view text = std::string_view(shape.header).substr(0, MAX_SREC_RECORD_BYTES + 2);
    write_line(srec_layout('0', 4), 0, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
}

// A drop to window 0 keeps the type; a new window above it sets the type
// from its base, unless the type is fixed.
void srec_writer::window_moved(uint32_t base) {
  if (base == 0 || fixed_type_) return;
  data_layout_ = &srec_data_layout(base > 0xFFFFFF ? srec_type::S3 : srec_type::S2);
}

// The end record's type is 10 less the data type (S9 for S1, S8 for S2,
// S7 for S3), its address as wide.
void srec_writer::write_end() {
  if (!fixed_type_) {
    write_line(SREC_END_LAYOUT, start_ & 0xFFFF, nullptr, 0);
    return;
  }
  const int type = static_cast<int>(data_layout_->type_digit - '0');
  write_line(srec_layout(static_cast<char>('0' + 10 - type), data_layout_->address_digits), start_,
             nullptr, 0);
}

}  // namespace convert
