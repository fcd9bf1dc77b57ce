// The bulk hexadecimal loops a byte at a time, for machines without SSE2
// and for builds that test this path (-DPORTABLE_LOOPS=ON). Gives exactly
// what hex_codec_sse2.cc gives.
#include "hex_codec.h"
#include "record_form.h"

namespace convert {

unsigned encode_hex(char* at, const uint8_t* data, size_t n) {
  unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) {
    put_hex_byte(at + 2 * i, data[i]);
    sum += data[i];
  }
  return sum;
}

bool decode_plain(const char* p, size_t n, uint8_t* out) {
  int bad = 0;
  for (size_t i = 0; i < n; ++i) {
    int hi = hex_digit(p[2 * i]), lo = hex_digit(p[2 * i + 1]);
    bad |= hi | lo;
    out[i] = static_cast<uint8_t>(hi << 4 | (lo & 15));
  }
  return bad >= 0;
}

unsigned encode_hex16(char* at, const uint8_t* data) { return encode_hex(at, data, 16); }

size_t put_data_line(char* at, const record_layout& f, uint32_t address, const uint8_t* data,
                     size_t n) {
  return put_record_line(at, f, address, data, n, encode_hex);
}

uint64_t decode_hex48(const char* p, uint8_t* out) {
  uint64_t valid = 0;
  for (size_t i = 0; i < 24; ++i) {
    int hi = hex_digit(p[2 * i]), lo = hex_digit(p[2 * i + 1]);
    valid |= uint64_t{hi >= 0} << (2 * i) | uint64_t{lo >= 0} << (2 * i + 1);
    out[i] = static_cast<uint8_t>((hi & 15) << 4 | (lo & 15));
  }
  return valid;
}

uint64_t decode_hex48_head(const char* p, uint8_t* out) {
  uint8_t all[24];
  uint64_t valid = decode_hex48(p, all);
  for (size_t i = 0; i < 8; ++i) out[i] = all[i];
  return valid;
}

}  // namespace convert
