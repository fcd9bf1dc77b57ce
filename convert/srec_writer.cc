#include "srec_writer.h"

#include <algorithm>
#include <string_view>

#include "line_channel.h"

namespace {

line_channel channels[WRITER_CHANNELS];

// A byte is appended while the record text is shorter than this, by type.
constexpr size_t kAppendLimit[4] = {0, 40, 42, 44};
// Address digits, by type.
constexpr int kAddressDigits[4] = {0, 4, 6, 8};

void start_record(line_channel& ch, uint32_t address, uint8_t value) {
  char* l = ch.line.data();
  int digits = kAddressDigits[ch.record_type];
  l[0] = 'S';
  l[1] = static_cast<char>('0' + ch.record_type);
  l[2] = l[3] = ' ';
  put_hex_number(l + 4, address, digits);
  ch.length = 4 + static_cast<size_t>(digits);
  ch.sum = 0;
  for (int i = 0; i < digits / 2; ++i) ch.sum += (address >> (8 * i)) & 0xFF;
  put_hex_byte(l + ch.length, value);
  ch.length += 2;
  ch.sum += value;
  ch.last_address = address;
}

}  // namespace

void srec_flush(int channel, platform::OutFile& out) {
  line_channel& ch = channels[channel];
  if (ch.length == 0) return;
  unsigned count = static_cast<unsigned>(ch.length - 2) / 2;
  put_hex_byte(ch.line.data() + 2, static_cast<uint8_t>(count));
  unsigned sum = ch.sum + count;
  put_hex_byte(ch.line.data() + ch.length, static_cast<uint8_t>(0xFF - (sum & 0xFF)));
  out.put_line(std::string_view(ch.line.data(), ch.length + 2));
  ch.length = 0;
  ch.sum = 0;
}

int srec_put_byte(int channel, uint32_t address, uint8_t value, platform::OutFile& out) {
  line_channel& ch = channels[channel];
  if (ch.first_use) {
    ch.first_use = false;
    ch.length = 0;
    ch.base = 0;
  }
  if (address < ch.base) {  // below the window; the record type stays
    srec_flush(channel, out);
    ch.base = 0;
  }
  if (address - ch.base > 0xFFFF) {
    ch.base = address & 0xFFFF0000u;
    srec_flush(channel, out);  // the old window's record keeps its type
    ch.record_type = address > 0xFFFFFF ? 3 : 2;
  }
  if (ch.length != 0) {
    if (ch.length < kAppendLimit[ch.record_type] && address == ch.last_address + 1) {
      put_hex_byte(ch.line.data() + ch.length, value);
      ch.length += 2;
      ch.sum += value;
      ch.last_address = address;
      return 0;
    }
    srec_flush(channel, out);
  }
  start_record(ch, address, value);
  return 0;
}

void srec_put_bytes(int channel, uint32_t address, const uint8_t* data, size_t n,
                    platform::OutFile& out) {
  line_channel& ch = channels[channel];
  while (n > 0) {
    srec_put_byte(channel, address, *data, out);  // window and record decisions
    ++data;
    --n;
    // Fill the record while it has room and the window goes on.
    size_t limit = kAppendLimit[ch.record_type];
    size_t room = ch.length < limit ? (limit - ch.length + 1) / 2 : 0;
    size_t window_left = ch.base + 0xFFFFu - ch.last_address;
    size_t k = std::min({n, room, window_left});
    char* at = ch.line.data() + ch.length;
    for (size_t i = 0; i < k; ++i, at += 2) {
      put_hex_byte(at, data[i]);
      ch.sum += data[i];
    }
    ch.length += 2 * k;
    ch.last_address += static_cast<uint32_t>(k);
    data += k;
    n -= k;
    address = ch.last_address + 1;
  }
}

void srec_write_end(platform::OutFile& out) { out.put_line("S9030000FC"); }

void srec_writer_reset() {
  for (auto& ch : channels) ch = line_channel{};
}
