// Format conversion: one input in one form (Intel HEX, S-record, binary)
// streamed byte by byte into the writer of another form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "out_name.h"

#include "format_kind.h"
#include "ihex_writer.h"
#include "platform/out_file.h"
#include "srec_writer.h"

// The code written into the gaps of a binary image; its low 8 bits count.
extern uint32_t binary_fill;

// Converts in_path of in_kind into out_path of out_kind (the console when
// out_path is empty). 0 on success; -1 after a message on failure.
int convert_format(format_kind in_kind, format_kind out_kind, const std::string& in_path,
                   const out_name& out_path);

// The binary image's part of emit_bytes.
int emit_binary_bytes(uint32_t address, const uint8_t* data, size_t n, platform::OutFile& out);

// Hands n bytes at consecutive addresses to the writer of kind, or to the
// binary image, which takes only ascending addresses: -1 after
// "アドレスが昇順になっていません\n" for a lower or repeated one.
inline int emit_bytes(format_kind kind, uint32_t address, const uint8_t* data, size_t n,
                      platform::OutFile& out) {
  if (kind == FMT_SREC) {
    srec_put_bytes(0, address, data, n, out);
    return 0;
  }
  if (kind == FMT_IHEX) {
    ihex_put_bytes(0, address, data, n, out);
    return 0;
  }
  return emit_binary_bytes(address, data, n, out);
}
inline int emit_byte(format_kind kind, uint32_t address, uint8_t value, platform::OutFile& out) {
  return emit_bytes(kind, address, &value, 1, out);
}

// Starts a new binary image at address 0 (for tests; a run makes one image).
void binary_image_reset();
