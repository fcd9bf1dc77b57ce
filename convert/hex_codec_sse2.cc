// The bulk hexadecimal loops with SSE2: sixteen digits to eight bytes, or
// sixteen bytes to thirty-two digits, per step. hex_codec_portable.cc does
// the same a byte at a time and must give the same results.
#include <emmintrin.h>

#include "hex_codec.h"
#include "record_form.h"

namespace convert {
namespace {

// Bytes in one SSE2 register.
constexpr size_t LANE_BYTES = 16;

// Which of the sixteen characters at p are digits: one bit each in valid.
// The ranges are tested as signed bytes, moved so that each starts at -128.
struct digit_test {
  __m128i lower;      // the characters, letters in lower case
  __m128i is_letter;  // 0xFF where a character is a letter digit
  int valid;
};
digit_test test16(const char* p) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));
  __m128i is_digit = _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - '0'))),
                                    _mm_set1_epi8(-128 + 10));
  __m128i is_letter = _mm_cmplt_epi8(
      _mm_add_epi8(lower, _mm_set1_epi8(static_cast<char>(0x80 - 'a'))), _mm_set1_epi8(-128 + 6));
  return {lower, is_letter, _mm_movemask_epi8(_mm_or_si128(is_digit, is_letter))};
}

// Sixteen characters at p as nibbles, and which are digits; the value of a
// character that is no digit is of no use.
__m128i nibbles16(const char* p, int* valid) {
  digit_test t = test16(p);
  *valid = t.valid;
  // A digit is itself in lower case: 'a' - '0' - 10 = 0x27 apart.
  return _mm_sub_epi8(_mm_sub_epi8(t.lower, _mm_set1_epi8(0x30)),
                      _mm_and_si128(t.is_letter, _mm_set1_epi8(0x27)));
}

// Nibbles as bytes: each 16-bit lane holds a pair, its high digit in the
// low byte.
__m128i nibble_pairs(__m128i nib) {
  __m128i hi = _mm_slli_epi16(_mm_and_si128(nib, _mm_set1_epi16(0x00FF)), 4);
  return _mm_or_si128(hi, _mm_srli_epi16(nib, 8));
}

// Sixteen bytes from the 32 digits at p, stored at once (later loads of
// them prefer that). False when a character is not a digit.
bool decode16(const char* p, uint8_t* out) {
  int valid_lo, valid_hi;
  __m128i lo = nibble_pairs(nibbles16(p, &valid_lo));
  __m128i hi = nibble_pairs(nibbles16(p + 16, &valid_hi));
  if ((valid_lo & valid_hi) != 0xFFFF) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(lo, hi));
  return true;
}

// Eight bytes from the 16 digits at p.
bool decode8(const char* p, uint8_t* out) {
  int valid;
  __m128i v = nibble_pairs(nibbles16(p, &valid));
  if (valid != 0xFFFF) return false;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
  return true;
}

// Nibbles as upper-case digits.
__m128i digits(__m128i nib) {
  __m128i letters =
      _mm_and_si128(_mm_cmpgt_epi8(nib, _mm_set1_epi8(9)), _mm_set1_epi8('A' - '0' - 10));
  return _mm_add_epi8(_mm_add_epi8(nib, _mm_set1_epi8('0')), letters);
}

unsigned byte_sum(__m128i sad) {
  return static_cast<unsigned>(_mm_cvtsi128_si32(_mm_add_epi32(sad, _mm_srli_si128(sad, 8))));
}

// Sixteen bytes as 32 digits at `at`; the sum of the bytes.
unsigned encode16(char* at, const uint8_t* data) {
  const __m128i low4 = _mm_set1_epi8(0x0F);
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  __m128i hi = _mm_and_si128(_mm_srli_epi16(x, 4), low4), lo = _mm_and_si128(x, low4);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), digits(_mm_unpacklo_epi8(hi, lo)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), digits(_mm_unpackhi_epi8(hi, lo)));
  return byte_sum(_mm_sad_epu8(x, _mm_setzero_si128()));
}

}  // namespace

unsigned encode_hex16(char* at, const uint8_t* data) { return encode16(at, data); }

unsigned encode_hex(char* at, const uint8_t* data, size_t n) {
  const __m128i low4 = _mm_set1_epi8(0x0F);
  unsigned sum = 0;
  size_t i = 0;
  for (; i + 16 <= n; i += 16) sum += encode16(at + 2 * i, data + i);
  for (; i + 8 <= n; i += 8) {
    __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + i));
    __m128i hi = _mm_and_si128(_mm_srli_epi16(x, 4), low4);
    __m128i nib = _mm_unpacklo_epi8(hi, _mm_and_si128(x, low4));  // high digit first
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 * i), digits(nib));
    sum += static_cast<unsigned>(_mm_cvtsi128_si32(_mm_sad_epu8(x, _mm_setzero_si128())));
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
  int v0, v1, v2;
  __m128i a = nibble_pairs(nibbles16(p, &v0));
  __m128i b = nibble_pairs(nibbles16(p + 16, &v1));
  __m128i c = nibble_pairs(nibbles16(p + 32, &v2));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, b));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 16), _mm_packus_epi16(c, c));
  return uint64_t(unsigned(v0)) | uint64_t(unsigned(v1)) << 16 | uint64_t(unsigned(v2)) << 32;
}

uint64_t decode_hex48_head(const char* p, uint8_t* out) {
  int v0;
  __m128i a = nibble_pairs(nibbles16(p, &v0));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(a, a));
  return uint64_t(unsigned(v0)) | uint64_t(unsigned(test16(p + 16).valid)) << 16 |
         uint64_t(unsigned(test16(p + 32).valid)) << 32;
}

}  // namespace convert
