/*
 * Appends each run of bytes to the output, after fill for any gap before it, and moves the
 * expected address past the run.
 */
#include "binary_image.h"

namespace convert {

fault_kind binary_image::put_bytes(uint32_t address, const uint8_t* data, size_t n) {
  if (n == 0) return fault_kind::NONE;
  if (uint64_t{address} + n > 0x100000000u) {  // addresses wrap to 0, below the image
    const auto below = static_cast<size_t>(0x100000000u - address);
    if (put_bytes(address, data, below) != fault_kind::NONE) return fault_kind::NOT_ASCENDING;
    // The bytes below the wrap are already written and next_address_ is 0x100000000, so address 0
    // is refused here.
    return put_bytes(0, data + below, n - below);
  }
  if (address < next_address_) return fault_kind::NOT_ASCENDING;
  // With 0x10 expected, a run at 0x14 gets 4 fill bytes first.
  if (address > next_address_) out_.put_fill(fill_, address - next_address_);
  out_.put_raw(reinterpret_cast<const char*>(data), n);
  next_address_ = uint64_t{address} + n;
  return fault_kind::NONE;
}

}  // namespace convert
