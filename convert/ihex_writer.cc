#include "ihex_writer.h"

#include "line_channel.h"

namespace {

line_channel channels[WRITER_CHANNELS];

// Writes one record ":CCOOOOTT<data>KK" and its line end; the checksum is
// the two's complement of the byte sum. N > 0 fixes the byte count at
// compile time for the common whole record.
template <size_t N = 0>
void write_record(uint32_t offset, uint8_t type, const uint8_t* data, size_t n,
                  platform::OutFile& out) {
  if constexpr (N > 0) n = N;
  size_t length = 9 + 2 * n + 2;
  char* l = out.reserve(length + 2);
  l[0] = ':';
  put_hex_byte(l + 1, static_cast<uint8_t>(n));
  unsigned sum = static_cast<unsigned>(n) + put_hex_number(l + 3, offset, 4) + type;
  put_hex_byte(l + 7, type);
  sum += put_hex_bytes(l + 9, data, n);
  put_hex_byte(l + length - 2, static_cast<uint8_t>(0x100 - (sum & 0xFF)));
  l[length] = '\r';
  l[length + 1] = '\n';
  out.commit(length + 2);
}

void write_data_record(uint32_t offset, const uint8_t* data, size_t n, platform::OutFile& out) {
  if (n == kRecordBytes)
    write_record<kRecordBytes>(offset, 0x00, data, n, out);
  else
    write_record(offset, 0x00, data, n, out);
}

// An extended address record (type 02 or 04), written at once.
void write_extended_address(uint8_t type, uint32_t value, platform::OutFile& out) {
  const uint8_t data[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  write_record(0, type, data, 2, out);
}

// What happens before a byte at address is added: the window checks and
// their extended address records, then either the pending record takes the
// byte, or it is written and a data record is started at address.
void make_room(line_channel& ch, int channel, uint32_t address, platform::OutFile& out) {
  if (ch.first_use) {
    ch.first_use = false;
    ch.count = 0;
    ch.base = 0;
  }
  if (address < ch.base) {  // below the window: back to segment 0
    ihex_flush(channel, out);
    ch.base = 0;
    write_extended_address(0x02, 0, out);
  }
  if (address - ch.base > 0xFFFF) {  // a new window, announced before its data
    ch.base = address & 0xFFFF0000u;
    ihex_flush(channel, out);
    if (address > 0xFFFFF)
      write_extended_address(0x04, ch.base >> 16, out);
    else
      write_extended_address(0x02, ch.base >> 4, out);
  }
  if (ch.count != 0) {
    if (ch.count < kRecordBytes && address == ch.last_address + 1) return;
    ihex_flush(channel, out);
  }
  ch.record_address = address - ch.base;
}

// Any bytes but the common whole record: the general loop, kept out of line
// so that the common case in ihex_put_bytes() pays for none of its registers.
void put_bytes_general(line_channel& ch, int channel, uint32_t address, const uint8_t* data,
                       size_t n, platform::OutFile& out) {
  put_run(
      ch, address, data, n, [&] { ihex_flush(channel, out); },
      [&](uint32_t a) { make_room(ch, channel, a, out); },
      [&](uint32_t a, const uint8_t* d) {
        write_record<kRecordBytes>(a - ch.base, 0x00, d, kRecordBytes, out);
      });
}

}  // namespace

void ihex_flush(int channel, platform::OutFile& out) {
  line_channel& ch = channels[channel];
  if (ch.count == 0) return;
  write_data_record(ch.record_address, ch.data.data(), ch.count, out);
  ch.count = 0;
}

void ihex_put_byte(int channel, uint32_t address, uint8_t value, platform::OutFile& out) {
  ihex_put_bytes(channel, address, &value, 1, out);
}

void ihex_put_bytes(int channel, uint32_t address, const uint8_t* data, size_t n,
                    platform::OutFile& out) {
  line_channel& ch = channels[channel];
  if (follows_full_record(ch, address, n)) {
    write_record<kRecordBytes>(ch.record_address, 0x00, ch.data.data(), kRecordBytes, out);
    ch.record_address = address - ch.base;
    replace_full_record(ch, address, data);
    return;
  }
  put_bytes_general(ch, channel, address, data, n, out);
}

void ihex_write_end(platform::OutFile& out) { out.put_line(":00000001FF"); }

void ihex_writer_reset() {
  for (auto& ch : channels) ch = line_channel{};
}
