// The record a writer is still filling, and where it stands: its window and
// the last address it took. Both record writers keep one, and hand it runs
// of bytes through put_run().
//
// The pending record keeps its bytes, not its text: the text, with its byte
// count and checksum, is made once, straight into the output, when the
// record is complete.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "record_types.h"

namespace convert {

struct pending_record {
  std::array<uint8_t, RECORD_BYTES> data{};  // the pending record's bytes
  size_t count = 0;                          // bytes pending; 0 when no record is
  uint32_t address = 0;       // the record's address (Intel HEX: its offset in the window)
  uint32_t base = 0;          // start of the current 64 KiB window
  uint32_t last_address = 0;  // address of the byte added last
};

// True when n bytes at address are the common case: a whole record that
// follows the full one pending, inside its window. The pending record is
// then written and the bytes take its place, as put_run() would do.
inline bool follows_full_record(const pending_record& p, uint32_t address, size_t n) {
  return n == RECORD_BYTES && p.count == RECORD_BYTES && address == p.last_address + 1 &&
         address - p.base <= 0x10000 - RECORD_BYTES;
}

// Makes the 16 bytes at address the pending record, once
// follows_full_record() held and the full record was written.
inline void replace_full_record(pending_record& p, uint32_t address, const uint8_t* data) {
  std::memcpy(p.data.data(), data, RECORD_BYTES);
  p.last_address = address + RECORD_BYTES - 1;
}

// The loop both writers share: n bytes at consecutive addresses go into the
// pending record exactly as adding them one at a time would put them. The
// writer gives flush() (write the pending record), make_room(address) (its
// window checks, then either the pending record takes the byte or a record
// is started) and write_whole(address, data) (a record of 16 bytes at once).
template <class flush_fn, class make_room_fn, class write_whole_fn>
void put_run(pending_record& p, uint32_t address, const uint8_t* data, size_t n, flush_fn flush,
             make_room_fn make_room, write_whole_fn write_whole) {
  while (n > 0) {
    // A full pending record is the first thing the next byte would write.
    if (p.count == RECORD_BYTES) flush();
    // Nothing pending and more than 16 bytes to come inside the window: a
    // whole record at once. The last record of a run stays pending, as it
    // would byte by byte.
    if (p.count == 0 && n > RECORD_BYTES && address >= p.base &&
        address - p.base <= 0x10000 - RECORD_BYTES) {
      write_whole(address, data);
      p.last_address = address + RECORD_BYTES - 1;
      address += RECORD_BYTES;
      data += RECORD_BYTES;
      n -= RECORD_BYTES;
      continue;
    }
    make_room(address);
    // This byte and those that follow go into the record while it has room
    // and the window goes on.
    size_t window_left = size_t{p.base + 0xFFFFu - address} + 1;
    size_t k = std::min({n, RECORD_BYTES - p.count, window_left});
    if (k == RECORD_BYTES)  // a whole record: one fixed-size copy
      std::memcpy(p.data.data(), data, RECORD_BYTES);
    else
      std::memcpy(p.data.data() + p.count, data, k);
    p.count += k;
    p.last_address = address + static_cast<uint32_t>(k - 1);
    data += k;
    n -= k;
    address = p.last_address + 1;
  }
}

}  // namespace convert
