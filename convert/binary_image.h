// The binary image: bytes with absolute addresses in, the image from address
// 0 out, every gap filled with the fill code.
//
// The image is written strictly forward, with no seeking: byte k of the file
// is the byte of address k. Addresses must therefore ascend; one that the
// image has already passed is refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/out_file.h"
#include "writer.h"

namespace convert {

class binary_image final : public writer {
 public:
  // fill: the gap code.
  binary_image(platform::out_file& out, uint8_t fill) : out_(out), fill_(fill) {}

  // NOT_ASCENDING for an address below the next one expected.
  fault_kind put_bytes(uint32_t address, const uint8_t* data, size_t n) override;
  // The image ends with its last data byte: nothing to add.
  void finish() override {}

 private:
  platform::out_file& out_;
  uint8_t fill_;
  // The address whose byte comes next, which is also the image's length so
  // far. 64-bit, so that an image never wraps past 4 GiB.
  uint64_t next_address_ = 0;
};

}  // namespace convert
