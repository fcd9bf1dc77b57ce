// Where a mode's data bytes go: one interface for the Intel HEX writer, the
// S-record writer and the binary image. A mode picks its writer once, hands
// it every data byte with its address, and finishes it at the end. Each
// writer keeps its own state and writes to the output it was given. A mode
// gets its writer from make_writer (make_writer.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fault.h"
#include "record_form.h"

namespace convert {

class writer {
 public:
  virtual ~writer() = default;

  // Adds n bytes at consecutive addresses from address (wrapping past
  // 0xFFFFFFFF to 0). NONE, or NOT_ASCENDING when they are refused: only the
  // binary image refuses, an address it has already passed.
  virtual fault_kind put_bytes(uint32_t address, const uint8_t* data, size_t n) = 0;
  fault_kind put_byte(uint32_t address, uint8_t value) { return put_bytes(address, &value, 1); }

  // Writes the pending record and the end record (a binary image has
  // neither).
  virtual void finish() = 0;
};

// How a writer shapes its output.
struct output_shape {
  size_t record_bytes = OUTPUT_RECORD_BYTES;  // data bytes in a full record (record writers)
  uint8_t fill = 0xFF;                        // the gap code (binary image)
};

}  // namespace convert
