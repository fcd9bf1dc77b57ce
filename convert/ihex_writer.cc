#include "ihex_writer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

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
  put_hex_number(l + 3, offset, 4);
  put_hex_byte(l + 7, type);
  ch.length = kHeadLength;
  ch.sum = (offset >> 8) + (offset & 0xFF) + type;
}

void append_byte(line_channel& ch, uint8_t value) {
  put_hex_byte(ch.line.data() + ch.length, value);
  ch.length += 2;
  ch.sum += value;
}

void write_extended_address(line_channel& ch, uint8_t type, uint32_t value,
                            platform::OutFile& out, int channel) {
  start_record(ch, 0, type);
  put_hex_number(ch.line.data() + ch.length, value, 4);
  ch.length += 4;
  ch.sum += (value >> 8) + (value & 0xFF);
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
  out.put_line(std::string_view(ch.line.data(), ch.length + 2));
  ch.length = 0;
  ch.sum = 0;
}

void ihex_put_byte(int channel, uint32_t address, uint8_t value, platform::OutFile& out) {
  line_channel& ch = channels[channel];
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
    if (ch.length <= kAppendLimit && address == ch.last_address + 1) {
      append_byte(ch, value);
      ch.last_address = address;
      return;
    }
    ihex_flush(channel, out);
  }
  start_record(ch, address - ch.base, 0x00);
  append_byte(ch, value);
  ch.last_address = address;
}

void ihex_put_bytes(int channel, uint32_t address, const uint8_t* data, size_t n,
                    platform::OutFile& out) {
  line_channel& ch = channels[channel];
  while (n > 0) {
    ihex_put_byte(channel, address, *data, out);  // window and record decisions
    ++data;
    --n;
    // The bytes that follow go into the same record while it has room and
    // the window goes on: exactly what ihex_put_byte would do with each.
    size_t room = (kAppendLimit + 2 - ch.length) / 2;
    size_t window_left = ch.base + 0xFFFFu - ch.last_address;
    size_t k = std::min({n, room, window_left});
    for (size_t i = 0; i < k; ++i) append_byte(ch, data[i]);
    ch.last_address += static_cast<uint32_t>(k);
    data += k;
    n -= k;
    address = ch.last_address + 1;
  }
}

void ihex_write_end(platform::OutFile& out) { out.put_line(":00000001FF"); }

void ihex_writer_reset() {
  for (auto& ch : channels) ch = line_channel{};
}
