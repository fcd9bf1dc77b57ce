#include "srec_writer.h"

#include <algorithm>

#include "line_channel.h"

namespace {

line_channel channels[WRITER_CHANNELS];

// A byte is appended while the record text is shorter than this, by type.
constexpr size_t kAppendLimit[4] = {0, 40, 42, 44};
// Address digits, by type.
constexpr int kAddressDigits[4] = {0, 4, 6, 8};

// Starts a record "St  AAAA" at address, with the count left blank.
void start_record(line_channel& ch, uint32_t address) {
  char* l = ch.line.data();
  int digits = kAddressDigits[ch.record_type];
  l[0] = 'S';
  l[1] = static_cast<char>('0' + ch.record_type);
  l[2] = l[3] = ' ';
  ch.sum = put_hex_number(l + 4, address, digits);
  ch.length = 4 + static_cast<size_t>(digits);
}

// Writes a whole record of 16 bytes straight to the output: what starting a
// record with the first byte and appending fifteen would give, once the
// record is full and written.
void write_full_record(int type, uint32_t address, const uint8_t* data, platform::OutFile& out) {
  size_t digits = static_cast<size_t>(kAddressDigits[type]);
  size_t length = 4 + digits + 2 * kRecordBytes + 2;
  char* l = out.reserve(length + 2);
  unsigned count = static_cast<unsigned>(digits / 2 + kRecordBytes + 1);
  l[0] = 'S';
  l[1] = static_cast<char>('0' + type);
  put_hex_byte(l + 2, static_cast<uint8_t>(count));
  unsigned sum = count + put_hex_number(l + 4, address, static_cast<int>(digits));
  sum += put_hex_bytes(l + 4 + digits, data, kRecordBytes);
  put_hex_byte(l + length - 2, static_cast<uint8_t>(0xFF - (sum & 0xFF)));
  l[length] = '\r';
  l[length + 1] = '\n';
  out.commit(length + 2);
}

}  // namespace

void srec_flush(int channel, platform::OutFile& out) {
  line_channel& ch = channels[channel];
  if (ch.length == 0) return;
  unsigned count = static_cast<unsigned>(ch.length - 2) / 2;
  put_hex_byte(ch.line.data() + 2, static_cast<uint8_t>(count));
  unsigned sum = ch.sum + count;
  put_hex_byte(ch.line.data() + ch.length, static_cast<uint8_t>(0xFF - (sum & 0xFF)));
  write_line(ch, out);
}

namespace {

// What happens before a byte at address is added: the window checks, then
// either the pending record takes the byte, or it is written and a record
// is started at address. Afterwards the byte belongs at line[length].
void make_room(line_channel& ch, int channel, uint32_t address, platform::OutFile& out) {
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
    if (ch.length < kAppendLimit[ch.record_type] && address == ch.last_address + 1) return;
    srec_flush(channel, out);
  }
  start_record(ch, address);
}

}  // namespace

int srec_put_byte(int channel, uint32_t address, uint8_t value, platform::OutFile& out) {
  srec_put_bytes(channel, address, &value, 1, out);
  return 0;
}

void srec_put_bytes(int channel, uint32_t address, const uint8_t* data, size_t n,
                    platform::OutFile& out) {
  line_channel& ch = channels[channel];
  while (n > 0) {
    // A full pending record is the first thing the next byte would write.
    if (ch.length >= kAppendLimit[ch.record_type]) srec_flush(channel, out);
    // Nothing pending and more than 16 bytes to come inside the window: a
    // whole record at once. The last record of a run stays pending, as it
    // would byte by byte.
    if (ch.length == 0 && !ch.first_use && n > kRecordBytes && address >= ch.base &&
        address - ch.base <= 0x10000 - kRecordBytes) {
      write_full_record(ch.record_type, address, data, out);
      ch.last_address = address + kRecordBytes - 1;
      address += kRecordBytes;
      data += kRecordBytes;
      n -= kRecordBytes;
      continue;
    }
    make_room(ch, channel, address, out);
    // This byte and those that follow go into the record while it has room
    // and the window goes on: what adding them one by one would do.
    size_t room = (kAppendLimit[ch.record_type] - ch.length + 1) / 2;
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

void srec_write_end(platform::OutFile& out) { out.put_line("S9030000FC"); }

void srec_writer_reset() {
  for (auto& ch : channels) ch = line_channel{};
}
