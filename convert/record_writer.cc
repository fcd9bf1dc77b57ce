#include "record_writer.h"

#include <algorithm>
#include <cstring>

#include "hex_codec.h"

namespace convert {

record_writer::record_writer(platform::out_file& out, const output_shape& shape,
                             const record_layout& data, bool window_offsets)
    : data_layout_(&data),
      out_(out),
      record_bytes_(std::clamp(shape.record_bytes, size_t{1}, MAX_RECORD_BYTES)),
      window_offsets_(window_offsets),
      lf_only_(shape.line_end == line_ending::LF) {}

void record_writer::write_line(const record_layout& f, uint32_t address, const uint8_t* data,
                               size_t n) {
  char* at = out_.reserve(MAX_LINE_LENGTH);
  size_t length = put_data_line(at, f, address, data, n);
  if (lf_only_) at[--length - 1] = '\n';  // the CR LF the line was made with, as LF
  out_.commit(length);
}

void record_writer::flush() {
  if (pending_.count == 0) return;
  write_line(*pending_.layout, pending_.address, pending_.data.data(), pending_.count);
  pending_.count = 0;
}

void record_writer::finish() {
  flush();
  write_end();
}

void record_writer::start_record(uint32_t address) {
  pending_.address = record_address(address);
  pending_.layout = data_layout_;
}

// What happens before a byte at address is added: the window checks, then
// either the pending record takes the byte, or it is written and a record
// is started at address.
void record_writer::make_room(uint32_t address) {
  if (address < pending_.base) {
    flush();
    pending_.base = 0;
    window_moved(0);
  }
  if (address - pending_.base >= WINDOW_BYTES) {
    flush();
    pending_.base = address & ~(WINDOW_BYTES - 1);
    window_moved(pending_.base);
  }
  if (pending_.count != 0) {
    if (pending_.count < record_bytes_ && address == pending_.last_address + 1) return;
    flush();
  }
  start_record(address);
}

// n bytes at consecutive addresses go into the pending record exactly as
// adding them one at a time would put them. Kept out of line, so that the
// common case in put_bytes() pays for none of its registers.
void record_writer::put_general(uint32_t address, const uint8_t* data, size_t n) {
  while (n > 0) {
    // A full pending record is the first thing the next byte would write.
    if (pending_.count == record_bytes_) flush();
    // Nothing pending and more than a record to come inside the window: a
    // whole record at once. The last record of a run stays pending, as it
    // would byte by byte.
    if (pending_.count == 0 && n > record_bytes_ && fits_window(address)) {
      write_line(*data_layout_, record_address(address), data, record_bytes_);
      pending_.last_address = address + static_cast<uint32_t>(record_bytes_ - 1);
      address += static_cast<uint32_t>(record_bytes_);
      data += record_bytes_;
      n -= record_bytes_;
      continue;
    }
    make_room(address);
    // This byte and those that follow go into the record while it has room
    // and the window goes on.
    const size_t window_left = size_t{pending_.base + (WINDOW_BYTES - 1) - address} + 1;
    const size_t k = std::min({n, record_bytes_ - pending_.count, window_left});
    std::memcpy(pending_.data.data() + pending_.count, data, k);
    pending_.count += k;
    pending_.last_address = address + static_cast<uint32_t>(k - 1);
    data += k;
    n -= k;
    address = pending_.last_address + 1;
  }
}

// The common case: a whole record that follows the full one pending, inside
// its window. The pending record is written and the bytes take its place,
// as put_general() would do.
fault record_writer::put_bytes(uint32_t address, const uint8_t* data, size_t n) {
  if (n == record_bytes_ && pending_.count == n && address == pending_.last_address + 1 &&
      fits_window(address)) {
    write_line(*pending_.layout, pending_.address, pending_.data.data(), n);
    start_record(address);
    if (n == OUTPUT_RECORD_BYTES)  // the usual size: one fixed-size copy
      std::memcpy(pending_.data.data(), data, OUTPUT_RECORD_BYTES);
    else
      std::memcpy(pending_.data.data(), data, n);
    pending_.last_address = address + static_cast<uint32_t>(n - 1);
    return fault::NONE;
  }
  put_general(address, data, n);
  return fault::NONE;
}

}  // namespace convert
