#include "srec_writer.h"

namespace convert {

// A drop to window 0 keeps the type; a new window above it sets the type
// from its base.
void srec_writer::window_moved(uint32_t base) {
  if (base == 0) return;
  data_layout_ = &srec_data_layout(base > 0xFFFFFF ? srec_type::S3 : srec_type::S2);
}

}  // namespace convert
