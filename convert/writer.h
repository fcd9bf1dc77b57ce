// Where a mode's data bytes go: one interface for the Intel HEX writer, the
// S-record writer and the binary image. A mode picks its writer once, hands
// it every data byte with its address, and finishes it at the end. Each
// writer keeps its own state and writes to the output it was given. A mode
// gets its writer from make_writer (make_writer.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// Which extended address records the Intel HEX writer announces a window with.
enum class ihex_addressing : uint8_t {
  BY_WINDOW,  // segment (02) below 1 MiB, linear (04) from there up
  LINEAR,     // always 04; the start address as 05
  SEGMENT,    // always 02 (addresses below 1 MiB only); the start address as 03
};

enum class line_ending : uint8_t { CRLF, LF };

// How a writer shapes its output. The defaults are morbel's output, byte for
// byte; the other fields serve programs that need another layout.
struct output_shape {
  size_t record_bytes = OUTPUT_RECORD_BYTES;  // data bytes in a full record (record writers)
  uint8_t fill = 0xFF;                        // the gap code (binary image)
  ihex_addressing ihex_address = ihex_addressing::BY_WINDOW;
  // 0: S1, then S2 or S3 as the windows go up, and the end record S9 0000.
  // 1-3: every data record of that type, the end record S9, S8 or S7 to
  // match (the caller has checked that every address fits).
  int srec_type = 0;
  line_ending line_end = line_ending::CRLF;
  bool has_header = false;  // an S0 record holding header first
  std::string header{};
  bool has_start = false;  // a start address record (Intel HEX 03 or 05; S7, S8, S9)
  uint32_t start = 0;
  // Intel HEX 03: the CS to give (IP is what start leaves), as a program
  // entered under another CS reads its segment wrong; -1: IP the low 16 bits.
  int32_t start_segment = -1;
};

}  // namespace convert
