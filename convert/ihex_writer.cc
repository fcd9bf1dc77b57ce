#include "ihex_writer.h"

#include "hex_codec.h"
#include "record_line.h"

namespace convert {
namespace {

// Writes one record ":CCOOOOTT<data>KK" and its line end; the checksum is
// the two's complement of the byte sum.
void write_record(uint32_t offset, ihex_type type, const uint8_t* data, size_t n,
                  platform::out_file& out) {
  const size_t length = 9 + 2 * n + 2;
  const auto t = static_cast<uint8_t>(type);
  char* l = out.reserve(length + 2);
  l[0] = ':';
  put_hex_byte(l + 1, static_cast<uint8_t>(n));
  unsigned sum = static_cast<unsigned>(n) + put_hex_number(l + 3, offset, 4) + t;
  put_hex_byte(l + 7, t);
  sum += encode_hex(l + 9, data, n);
  put_hex_byte(l + length - 2, static_cast<uint8_t>(0x100 - (sum & 0xFF)));
  l[length] = '\r';
  l[length + 1] = '\n';
  out.commit(length + 2);
}

// The common record of 16 bytes: its whole line in one step.
void write_whole_record(uint32_t offset, const uint8_t* data, platform::out_file& out) {
  ihex_line16(out.reserve(IHEX_LINE16), offset, data);
  out.commit(IHEX_LINE16);
}

void write_data_record(uint32_t offset, const uint8_t* data, size_t n, platform::out_file& out) {
  if (n == RECORD_BYTES)
    write_whole_record(offset, data, out);
  else
    write_record(offset, ihex_type::DATA, data, n, out);
}

}  // namespace

void ihex_writer::flush() {
  if (pending_.count == 0) return;
  write_data_record(pending_.address, pending_.data.data(), pending_.count, out_);
  pending_.count = 0;
}

void ihex_writer::write_end() { out_.put_line(":00000001FF"); }

void ihex_writer::finish() {
  flush();
  write_end();
}

// An extended address record (type 02 or 04), written at once.
void ihex_writer::write_extended_address(ihex_type type, uint32_t value) {
  const uint8_t data[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  write_record(0, type, data, 2, out_);
}

// What happens before a byte at address is added: the window checks and
// their extended address records, then either the pending record takes the
// byte, or it is written and a data record is started at address.
void ihex_writer::make_room(uint32_t address) {
  if (address < pending_.base) {  // below the window: back to segment 0
    flush();
    pending_.base = 0;
    write_extended_address(ihex_type::SEGMENT_BASE, 0);
  }
  if (address - pending_.base > 0xFFFF) {  // a new window, announced before its data
    pending_.base = address & 0xFFFF0000u;
    flush();
    if (address > 0xFFFFF)
      write_extended_address(ihex_type::LINEAR_BASE, pending_.base >> 16);
    else
      write_extended_address(ihex_type::SEGMENT_BASE, pending_.base >> 4);
  }
  if (pending_.count != 0) {
    if (pending_.count < RECORD_BYTES && address == pending_.last_address + 1) return;
    flush();
  }
  pending_.address = address - pending_.base;
}

// Any bytes but the common whole record: the general loop, kept out of line
// so that the common case in put_bytes() pays for none of its registers.
void ihex_writer::put_general(uint32_t address, const uint8_t* data, size_t n) {
  put_run(
      pending_, address, data, n, [this] { flush(); }, [this](uint32_t a) { make_room(a); },
      [this](uint32_t a, const uint8_t* d) { write_whole_record(a - pending_.base, d, out_); });
}

int ihex_writer::put_bytes(uint32_t address, const uint8_t* data, size_t n) {
  if (follows_full_record(pending_, address, n)) {
    write_whole_record(pending_.address, pending_.data.data(), out_);
    pending_.address = address - pending_.base;
    replace_full_record(pending_, address, data);
    return 0;
  }
  put_general(address, data, n);
  return 0;
}

}  // namespace convert
