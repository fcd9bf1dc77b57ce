#include "srec_writer.h"

#include "hex_codec.h"
#include "record_line.h"

namespace convert {
namespace {

// Writes one data record "StCCAAAA<data>KK" of type T and its line end;
// the checksum is the ones' complement of the byte sum.
template <srec_type T>
void write_typed_record(uint32_t address, const uint8_t* data, size_t n, platform::out_file& out) {
  constexpr int digits = address_digits(T);
  const size_t length = 4 + digits + 2 * n + 2;
  char* l = out.reserve(length + 2);
  const auto count = static_cast<unsigned>(digits / 2 + n + 1);
  l[0] = 'S';
  l[1] = static_cast<char>('0' + static_cast<int>(T));
  put_hex_byte(l + 2, static_cast<uint8_t>(count));
  unsigned sum = count + put_hex_number(l + 4, address, digits);
  sum += encode_hex(l + 4 + digits, data, n);
  put_hex_byte(l + length - 2, static_cast<uint8_t>(0xFF - (sum & 0xFF)));
  l[length] = '\r';
  l[length + 1] = '\n';
  out.commit(length + 2);
}

// The common record of 16 bytes: its whole line in one step.
void write_whole_record(srec_type type, uint32_t address, const uint8_t* data,
                        platform::out_file& out) {
  const size_t length = srec_line16_length(type);
  srec_line16(out.reserve(length), type, address, data);
  out.commit(length);
}

void write_record(srec_type type, uint32_t address, const uint8_t* data, size_t n,
                  platform::out_file& out) {
  if (n == RECORD_BYTES)
    write_whole_record(type, address, data, out);
  else if (type == srec_type::S1)
    write_typed_record<srec_type::S1>(address, data, n, out);
  else if (type == srec_type::S2)
    write_typed_record<srec_type::S2>(address, data, n, out);
  else
    write_typed_record<srec_type::S3>(address, data, n, out);
}

}  // namespace

void srec_writer::flush() {
  if (pending_.count == 0) return;
  write_record(pending_type_, pending_.address, pending_.data.data(), pending_.count, out_);
  pending_.count = 0;
}

void srec_writer::write_end() { out_.put_line("S9030000FC"); }

void srec_writer::finish() {
  flush();
  write_end();
}

// What happens before a byte at address is added: the window checks, then
// either the pending record takes the byte, or it is written and a record
// is started at address.
void srec_writer::make_room(uint32_t address) {
  if (address < pending_.base) {  // below the window; the record type stays
    flush();
    pending_.base = 0;
  }
  if (address - pending_.base > 0xFFFF) {
    pending_.base = address & 0xFFFF0000u;
    flush();  // the old window's record keeps its type
    type_ = address > 0xFFFFFF ? srec_type::S3 : srec_type::S2;
  }
  if (pending_.count != 0) {
    if (pending_.count < RECORD_BYTES && address == pending_.last_address + 1) return;
    flush();
  }
  pending_.address = address;
  pending_type_ = type_;
}

// Any bytes but the common whole record: the general loop, kept out of line
// so that the common case in put_bytes() pays for none of its registers.
void srec_writer::put_general(uint32_t address, const uint8_t* data, size_t n) {
  put_run(
      pending_, address, data, n, [this] { flush(); }, [this](uint32_t a) { make_room(a); },
      [this](uint32_t a, const uint8_t* d) { write_whole_record(type_, a, d, out_); });
}

int srec_writer::put_bytes(uint32_t address, const uint8_t* data, size_t n) {
  if (follows_full_record(pending_, address, n)) {
    write_whole_record(pending_type_, pending_.address, pending_.data.data(), out_);
    pending_.address = address;
    pending_type_ = type_;
    replace_full_record(pending_, address, data);
    return 0;
  }
  put_general(address, data, n);
  return 0;
}

}  // namespace convert
