// The bulk hexadecimal loops with WebAssembly SIMD128 (the browser build):
// the steps of hex_codec_sse2.cc in the browser's instructions. Must give
// the same results as hex_codec_portable.cc, which the page loads where a
// browser has no SIMD.
#include <wasm_simd128.h>

#include <cstring>

#include "hex_codec.h"
#include "record_form.h"

namespace convert {
namespace {

// Bytes in one SIMD register.
constexpr size_t LANE_BYTES = 16;

v128_t splat(int c) { return wasm_i8x16_splat(static_cast<int8_t>(c)); }

// Which of the sixteen characters at p are digits: one bit each in valid.
struct digit_test {
  v128_t lower;      // the characters, letters in lower case
  v128_t is_letter;  // 0xFF where a character is a letter digit
  unsigned valid;
};
digit_test test16(const char* p) {
  v128_t x = wasm_v128_load(p);
  v128_t lower = wasm_v128_or(x, splat(0x20));
  v128_t is_digit = wasm_u8x16_lt(wasm_i8x16_sub(x, splat('0')), splat(10));
  v128_t is_letter = wasm_u8x16_lt(wasm_i8x16_sub(lower, splat('a')), splat(6));
  return {lower, is_letter,
          static_cast<unsigned>(wasm_i8x16_bitmask(wasm_v128_or(is_digit, is_letter)))};
}

// Sixteen characters at p as nibbles, and which are digits; the value of a
// character that is no digit is of no use.
v128_t nibbles16(const char* p, unsigned* valid) {
  digit_test t = test16(p);
  *valid = t.valid;
  // A digit is itself in lower case: 'a' - '0' - 10 = 0x27 apart.
  return wasm_i8x16_sub(wasm_i8x16_sub(t.lower, splat(0x30)),
                        wasm_v128_and(t.is_letter, splat(0x27)));
}

// Nibbles as bytes: each 16-bit lane holds a pair, its high digit in the
// low byte.
v128_t nibble_pairs(v128_t nib) {
  v128_t hi = wasm_i16x8_shl(wasm_v128_and(nib, wasm_i16x8_splat(0x00FF)), 4);
  return wasm_v128_or(hi, wasm_u16x8_shr(nib, 8));
}

v128_t pack(v128_t a, v128_t b) { return wasm_u8x16_narrow_i16x8(a, b); }

void store8(uint8_t* out, v128_t v) {
  uint64_t low = wasm_u64x2_extract_lane(v, 0);
  std::memcpy(out, &low, 8);
}

// Sixteen bytes from the 32 digits at p. False when a character is not a
// digit.
bool decode16(const char* p, uint8_t* out) {
  unsigned valid_lo, valid_hi;
  v128_t lo = nibble_pairs(nibbles16(p, &valid_lo));
  v128_t hi = nibble_pairs(nibbles16(p + 16, &valid_hi));
  if ((valid_lo & valid_hi) != 0xFFFF) return false;
  wasm_v128_store(out, pack(lo, hi));
  return true;
}

// Eight bytes from the 16 digits at p.
bool decode8(const char* p, uint8_t* out) {
  unsigned valid;
  v128_t v = nibble_pairs(nibbles16(p, &valid));
  if (valid != 0xFFFF) return false;
  store8(out, pack(v, v));
  return true;
}

// Nibbles as upper-case digits.
v128_t digits(v128_t nib) {
  v128_t letters = wasm_v128_and(wasm_i8x16_gt(nib, splat(9)), splat('A' - '0' - 10));
  return wasm_i8x16_add(wasm_i8x16_add(nib, splat('0')), letters);
}

// The sum of the sixteen bytes of x.
unsigned byte_sum(v128_t x) {
  v128_t s = wasm_u32x4_extadd_pairwise_u16x8(wasm_u16x8_extadd_pairwise_u8x16(x));
  return wasm_u32x4_extract_lane(s, 0) + wasm_u32x4_extract_lane(s, 1) +
         wasm_u32x4_extract_lane(s, 2) + wasm_u32x4_extract_lane(s, 3);
}

// High digit first: the nibbles of bytes 0..7 (or 8..15) of x, interleaved.
v128_t low_half_nibbles(v128_t hi, v128_t lo) {
  return wasm_i8x16_shuffle(hi, lo, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
}
v128_t high_half_nibbles(v128_t hi, v128_t lo) {
  return wasm_i8x16_shuffle(hi, lo, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
}

// Sixteen bytes as 32 digits at `at`; the sum of the bytes.
unsigned encode16(char* at, const uint8_t* data) {
  v128_t x = wasm_v128_load(data);
  v128_t hi = wasm_u8x16_shr(x, 4), lo = wasm_v128_and(x, splat(0x0F));
  wasm_v128_store(at, digits(low_half_nibbles(hi, lo)));
  wasm_v128_store(at + 16, digits(high_half_nibbles(hi, lo)));
  return byte_sum(x);
}

}  // namespace

unsigned encode_hex16(char* at, const uint8_t* data) { return encode16(at, data); }

unsigned encode_hex(char* at, const uint8_t* data, size_t n) {
  unsigned sum = 0;
  size_t i = 0;
  for (; i + 16 <= n; i += 16) sum += encode16(at + 2 * i, data + i);
  for (; i + 8 <= n; i += 8) {
    v128_t x = wasm_v128_load64_zero(data + i);
    v128_t hi = wasm_u8x16_shr(x, 4), lo = wasm_v128_and(x, splat(0x0F));
    wasm_v128_store(at + 2 * i, digits(low_half_nibbles(hi, lo)));
    sum += byte_sum(x);
  }
  for (; i < n; ++i) {
    put_hex_byte(at + 2 * i, data[i]);
    sum += data[i];
  }
  return sum;
}

namespace {

// A data line of one lane of bytes in layout F: every position known when
// it is compiled, the data encoded in one step.
template <record_layout F>
size_t put_line_of(char* at, uint32_t address, const uint8_t* data) {
  return put_record_line(at, F, address, data, LANE_BYTES,
                         [](char* p, const uint8_t* d, size_t) { return encode16(p, d); });
}

}  // namespace

// The common lines, a lane of data bytes in a writer's data layout (known
// by its address), are compiled each for its own layout; the others take
// the loops above.
size_t put_data_line(char* at, const record_layout& f, uint32_t address, const uint8_t* data,
                     size_t n) {
  if (n == LANE_BYTES) {
    if (&f == &IHEX_DATA_LAYOUT) return put_line_of<IHEX_DATA_LAYOUT>(at, address, data);
    if (&f == &SREC_DATA_LAYOUTS[2]) return put_line_of<SREC_DATA_LAYOUTS[2]>(at, address, data);
    if (&f == &SREC_DATA_LAYOUTS[1]) return put_line_of<SREC_DATA_LAYOUTS[1]>(at, address, data);
    if (&f == &SREC_DATA_LAYOUTS[0]) return put_line_of<SREC_DATA_LAYOUTS[0]>(at, address, data);
  }
  return put_record_line(at, f, address, data, n, encode_hex);
}

bool decode_plain(const char* p, size_t n, uint8_t* out) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16)
    if (!decode16(p + 2 * i, out + i)) return false;
  if (i + 8 <= n) {
    if (!decode8(p + 2 * i, out + i)) return false;
    i += 8;
  }
  int bad = 0;
  for (; i < n; ++i) {
    int hi = hex_digit(p[2 * i]), lo = hex_digit(p[2 * i + 1]);
    bad |= hi | lo;
    out[i] = static_cast<uint8_t>(hi << 4 | (lo & 15));
  }
  return bad >= 0;
}

uint64_t decode_hex48(const char* p, uint8_t* out) {
  unsigned v0, v1, v2;
  v128_t a = nibble_pairs(nibbles16(p, &v0));
  v128_t b = nibble_pairs(nibbles16(p + 16, &v1));
  v128_t c = nibble_pairs(nibbles16(p + 32, &v2));
  wasm_v128_store(out, pack(a, b));
  store8(out + 16, pack(c, c));
  return uint64_t{v0} | uint64_t{v1} << 16 | uint64_t{v2} << 32;
}

uint64_t decode_hex48_head(const char* p, uint8_t* out) {
  unsigned v0;
  v128_t a = nibble_pairs(nibbles16(p, &v0));
  store8(out, pack(a, a));
  return uint64_t{v0} | uint64_t{test16(p + 16).valid} << 16 | uint64_t{test16(p + 32).valid} << 32;
}

}  // namespace convert
