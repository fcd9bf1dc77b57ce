#include "srec_writer.h"

#include "line_channel.h"

namespace {

line_channel channels[WRITER_CHANNELS];

// Address digits, by type.
constexpr int kAddressDigits[4] = {0, 4, 6, 8};

// Writes one data record "StCCAAAA<data>KK" of type T and its line end;
// the checksum is the ones' complement of the byte sum. N > 0 fixes the byte
// count at compile time for the common whole record.
template <int T, size_t N>
void write_typed_record(uint32_t address, const uint8_t* data, size_t n, platform::OutFile& out) {
  if constexpr (N > 0) n = N;
  constexpr int digits = kAddressDigits[T];
  size_t length = 4 + digits + 2 * n + 2;
  char* l = out.reserve(length + 2);
  unsigned count = static_cast<unsigned>(digits / 2 + n + 1);
  l[0] = 'S';
  l[1] = static_cast<char>('0' + T);
  put_hex_byte(l + 2, static_cast<uint8_t>(count));
  unsigned sum = count + put_hex_number(l + 4, address, digits);
  sum += put_hex_bytes(l + 4 + digits, data, n);
  put_hex_byte(l + length - 2, static_cast<uint8_t>(0xFF - (sum & 0xFF)));
  l[length] = '\r';
  l[length + 1] = '\n';
  out.commit(length + 2);
}

template <size_t N>
void write_record_n(int type, uint32_t address, const uint8_t* data, size_t n,
                    platform::OutFile& out) {
  if (type == 1)
    write_typed_record<1, N>(address, data, n, out);
  else if (type == 2)
    write_typed_record<2, N>(address, data, n, out);
  else
    write_typed_record<3, N>(address, data, n, out);
}

void write_record(int type, uint32_t address, const uint8_t* data, size_t n,
                  platform::OutFile& out) {
  if (n == kRecordBytes)
    write_record_n<kRecordBytes>(type, address, data, n, out);
  else
    write_record_n<0>(type, address, data, n, out);
}

// What happens before a byte at address is added: the window checks, then
// either the pending record takes the byte, or it is written and a record
// is started at address.
void make_room(line_channel& ch, int channel, uint32_t address, platform::OutFile& out) {
  if (ch.first_use) {
    ch.first_use = false;
    ch.count = 0;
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
  if (ch.count != 0) {
    if (ch.count < kRecordBytes && address == ch.last_address + 1) return;
    srec_flush(channel, out);
  }
  ch.record_address = address;
  ch.pending_type = ch.record_type;
}

// Any bytes but the common whole record: the general loop, kept out of line
// so that the common case in srec_put_bytes() pays for none of its registers.
void put_bytes_general(line_channel& ch, int channel, uint32_t address, const uint8_t* data,
                       size_t n, platform::OutFile& out) {
  put_run(
      ch, address, data, n, [&] { srec_flush(channel, out); },
      [&](uint32_t a) { make_room(ch, channel, a, out); },
      [&](uint32_t a, const uint8_t* d) {
        write_record_n<kRecordBytes>(ch.record_type, a, d, kRecordBytes, out);
      });
}

}  // namespace

void srec_flush(int channel, platform::OutFile& out) {
  line_channel& ch = channels[channel];
  if (ch.count == 0) return;
  write_record(ch.pending_type, ch.record_address, ch.data.data(), ch.count, out);
  ch.count = 0;
}

int srec_put_byte(int channel, uint32_t address, uint8_t value, platform::OutFile& out) {
  srec_put_bytes(channel, address, &value, 1, out);
  return 0;
}

void srec_put_bytes(int channel, uint32_t address, const uint8_t* data, size_t n,
                    platform::OutFile& out) {
  line_channel& ch = channels[channel];
  if (follows_full_record(ch, address, n)) {
    write_record_n<kRecordBytes>(ch.pending_type, ch.record_address, ch.data.data(),
                                 kRecordBytes, out);
    ch.record_address = address;
    ch.pending_type = ch.record_type;
    replace_full_record(ch, address, data);
    return;
  }
  put_bytes_general(ch, channel, address, data, n, out);
}

void srec_write_end(platform::OutFile& out) { out.put_line("S9030000FC"); }

void srec_writer_reset() {
  for (auto& ch : channels) ch = line_channel{};
}
