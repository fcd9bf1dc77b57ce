#include "binary_image.h"

#include "platform/console.h"

namespace convert {

int binary_image::put_bytes(uint32_t address, const uint8_t* data, size_t n) {
  if (n == 0) return 0;
  if (uint64_t{address} + n > 0x100000000u) {  // addresses wrap to 0, below the image
    const auto below = static_cast<size_t>(0x100000000u - address);
    if (put_bytes(address, data, below) != 0) return -1;
    return put_bytes(0, data + below, n - below);
  }
  if (address < next_address_) {
    platform::say("アドレスが昇順になっていません\n");
    return -1;
  }
  if (address > next_address_) out_.put_fill(fill_, address - next_address_);
  out_.put_raw(reinterpret_cast<const char*>(data), n);
  next_address_ = uint64_t{address} + n;
  return 0;
}

}  // namespace convert
