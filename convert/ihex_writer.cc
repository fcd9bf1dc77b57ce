#include "ihex_writer.h"

#include <algorithm>

#include "line_channel.h"

namespace {

line_channel channels[WRITER_CHANNELS];

constexpr size_t kHeadLength = 9;     // ":", count, offset, type
constexpr size_t kAppendLimit = 40;   // a byte is appended while length <= 40

// Starts a record ":  OOOOTT" with the count left blank.
void start_record(line_channel& ch, uint32_t offset, uint8_t type) {
  char* l = ch.line.data();
  l[0] = ':';
  l[1] = l[2] = ' ';
  ch.sum = put_hex_number(l + 3, offset, 4) + type;
  put_hex_byte(l + 7, type);
  ch.length = kHeadLength;
}

// Writes a whole record of 16 bytes straight to the output: what starting a
// record with the first byte and appending fifteen would give, once the
// record is full and written.
void write_full_record(uint32_t offset, const uint8_t* data, platform::OutFile& out) {
  constexpr size_t kLength = kHeadLength + 2 * kRecordBytes + 2;
  char* l = out.reserve(kLength + 2);
  l[0] = ':';
  put_hex_byte(l + 1, kRecordBytes);
  unsigned sum = kRecordBytes + put_hex_number(l + 3, offset, 4);
  l[7] = l[8] = '0';
  sum += put_hex_bytes(l + kHeadLength, data, kRecordBytes);
  put_hex_byte(l + kLength - 2, static_cast<uint8_t>(0x100 - (sum & 0xFF)));
  l[kLength] = '\r';
  l[kLength + 1] = '\n';
  out.commit(kLength + 2);
}

void write_extended_address(line_channel& ch, uint8_t type, uint32_t value,
                            platform::OutFile& out, int channel) {
  start_record(ch, 0, type);
  ch.sum += put_hex_number(ch.line.data() + ch.length, value, 4);
  ch.length += 4;
  ihex_flush(channel, out);
}

}  // namespace

void ihex_flush(int channel, platform::OutFile& out) {
  line_channel& ch = channels[channel];
  if (ch.length == 0) return;
  unsigned count = static_cast<unsigned>(ch.length - kHeadLength) / 2;
  put_hex_byte(ch.line.data() + 1, static_cast<uint8_t>(count));
  unsigned sum = ch.sum + count;
  put_hex_byte(ch.line.data() + ch.length, static_cast<uint8_t>(0x100 - (sum & 0xFF)));
  write_line(ch, out);
}

namespace {

// What happens before a byte at address is added: the window checks and
// their extended address records, then either the pending record takes the
// byte, or it is written and a data record is started. Afterwards the byte
// belongs at line[length].
void make_room(line_channel& ch, int channel, uint32_t address, platform::OutFile& out) {
  if (ch.first_use) {
    ch.first_use = false;
    ch.length = 0;
    ch.base = 0;
  }
  if (address < ch.base) {  // below the window: back to segment 0
    ihex_flush(channel, out);
    ch.base = 0;
    write_extended_address(ch, 0x02, 0, out, channel);
  }
  if (address - ch.base > 0xFFFF) {  // a new window, announced before its data
    ch.base = address & 0xFFFF0000u;
    ihex_flush(channel, out);
    if (address > 0xFFFFF)
      write_extended_address(ch, 0x04, ch.base >> 16, out, channel);
    else
      write_extended_address(ch, 0x02, ch.base >> 4, out, channel);
  }
  if (ch.length != 0) {
    if (ch.length <= kAppendLimit && address == ch.last_address + 1) return;
    ihex_flush(channel, out);
  }
  start_record(ch, address - ch.base, 0x00);
}

}  // namespace

void ihex_put_byte(int channel, uint32_t address, uint8_t value, platform::OutFile& out) {
  ihex_put_bytes(channel, address, &value, 1, out);
}

void ihex_put_bytes(int channel, uint32_t address, const uint8_t* data, size_t n,
                    platform::OutFile& out) {
  line_channel& ch = channels[channel];
  while (n > 0) {
    // A full pending record is the first thing the next byte would write.
    if (ch.length > kAppendLimit) ihex_flush(channel, out);
    // Nothing pending and more than 16 bytes to come inside the window: a
    // whole record at once. The last record of a run stays pending, as it
    // would byte by byte.
    if (ch.length == 0 && !ch.first_use && n > kRecordBytes && address >= ch.base &&
        address - ch.base <= 0x10000 - kRecordBytes) {
      write_full_record(address - ch.base, data, out);
      ch.last_address = address + kRecordBytes - 1;
      address += kRecordBytes;
      data += kRecordBytes;
      n -= kRecordBytes;
      continue;
    }
    make_room(ch, channel, address, out);
    // This byte and those that follow go into the record while it has room
    // and the window goes on: what adding them one by one would do.
    size_t room = (kAppendLimit + 2 - ch.length) / 2;
    size_t window_left = size_t{ch.base + 0xFFFFu - address} + 1;
    size_t k = std::min({n, room, window_left});
    ch.sum += put_hex_bytes(ch.line.data() + ch.length, data, k);
    ch.length += 2 * k;
    ch.last_address = address + static_cast<uint32_t>(k - 1);
    data += k;
    n -= k;
    address = ch.last_address + 1;
  }
}

void ihex_write_end(platform::OutFile& out) { out.put_line(":00000001FF"); }

void ihex_writer_reset() {
  for (auto& ch : channels) ch = line_channel{};
}
