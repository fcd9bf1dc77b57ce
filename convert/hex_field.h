// Reading hexadecimal numbers and record fields.
//
// Numbers are read the way a formatted "%x" conversion reads them: leading
// white space skipped, an optional sign and 0x prefix, digits in either case
// up to the first other character, only the low 32 bits kept. Record fields
// sit at fixed positions of a line; a field is never read past the line.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Reads a number from the start of text. False when no digit can be read;
// *value is then left alone.
bool scan_hex(std::string_view text, uint32_t* value);

// Value of one hexadecimal digit, or -1. Table-driven for the byte loops.
constexpr std::array<int8_t, 256> make_hex_digit_table() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<int8_t>(c - 'a' + 10);
  return t;
}
inline constexpr std::array<int8_t, 256> kHexDigitValue = make_hex_digit_table();

// Decodes W plain digits at p into *value; false when any is not a digit.
template <size_t W>
inline bool decode_digits(const char* p, uint32_t* value) {
  uint32_t v = 0;
  int bad = 0;
  for (size_t i = 0; i < W; ++i) {
    int d = kHexDigitValue[static_cast<unsigned char>(p[i])];
    bad |= d;
    v = v << 4 | static_cast<uint32_t>(d & 15);
  }
  *value = v;
  return bad >= 0;
}

// Reads the field of W characters at position pos of line (the part of it
// that lies within the line). False when it holds no number. A whole field
// of plain digits, the usual case, is decoded at once.
template <size_t W>
inline bool field_at(std::string_view line, size_t pos, uint32_t* value) {
  if (pos + W <= line.size() && decode_digits<W>(line.data() + pos, value)) return true;
  if (pos >= line.size()) return false;
  return scan_hex(line.substr(pos, W), value);
}

// The address field of an S-record of type 1, 2 or 3 (4, 6 or 8 digits from
// position 4).
inline bool srec_address_at(std::string_view line, int type, uint32_t* value) {
  return type == 1 ? field_at<4>(line, 4, value)
       : type == 2 ? field_at<6>(line, 4, value)
                   : field_at<8>(line, 4, value);
}

// Reads the data byte whose two characters start at p (both inside the
// line): the fast path for two plain digits, the general reading otherwise.
inline bool byte_at(const char* p, uint8_t* value) {
  int hi = kHexDigitValue[static_cast<unsigned char>(p[0])];
  int lo = kHexDigitValue[static_cast<unsigned char>(p[1])];
  if ((hi | lo) >= 0) {
    *value = static_cast<uint8_t>(hi << 4 | lo);
    return true;
  }
  uint32_t v;
  if (!scan_hex(std::string_view(p, 2), &v)) return false;
  *value = static_cast<uint8_t>(v);
  return true;
}

#if defined(__SSE2__)
// Sixteen characters at p as nibbles; *valid gets one bit per character
// that is a digit. The ranges are tested as signed bytes, moved so that each
// starts at -128; the value of a character that is no digit is of no use.
inline __m128i nibbles16(const char* p, int* valid) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i lower = _mm_or_si128(x, _mm_set1_epi8(0x20));  // letters in lower case
  __m128i is_digit = _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(0x80 - '0')),
                                    _mm_set1_epi8(-128 + 10));
  __m128i is_letter = _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(0x80 - 'a')),
                                     _mm_set1_epi8(-128 + 6));
  *valid = _mm_movemask_epi8(_mm_or_si128(is_digit, is_letter));
  // A digit is itself in lower case: 'a' - '0' - 10 = 0x27 apart.
  return _mm_sub_epi8(_mm_sub_epi8(lower, _mm_set1_epi8(0x30)),
                      _mm_and_si128(is_letter, _mm_set1_epi8(0x27)));
}

// Nibbles as bytes: each 16-bit lane holds a pair, its high digit in the
// low byte.
inline __m128i nibble_pairs(__m128i nib) {
  __m128i hi = _mm_slli_epi16(_mm_and_si128(nib, _mm_set1_epi16(0x00FF)), 4);
  return _mm_or_si128(hi, _mm_srli_epi16(nib, 8));
}
#endif

// Reads n bytes (n <= 8) from the 2 * n digits at position pos of line all
// at once, into out[0..n); out has room for 16. False when the line is too
// short for this quick reading or a digit is not plain; the caller then
// reads field by field.
inline bool header_bytes(std::string_view line, size_t pos, size_t n, uint8_t* out) {
#if defined(__SSE2__)
  if (pos + 16 > line.size()) return false;
  int valid;
  __m128i v = nibble_pairs(nibbles16(line.data() + pos, &valid));
  int want = (1 << (2 * n)) - 1;
  if ((valid & want) != want) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
  return true;
#else
  if (pos + 2 * n > line.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    int hi = kHexDigitValue[static_cast<unsigned char>(line[pos + 2 * i])];
    int lo = kHexDigitValue[static_cast<unsigned char>(line[pos + 2 * i + 1])];
    if ((hi | lo) < 0) return false;
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
#endif
}

// Big-endian value of n bytes.
inline uint32_t big_endian(const uint8_t* p, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

// The byte count and address of an S-record of type 1, 2 or 3: at once when
// they are plain digits, else field by field. False when one holds no number.
inline bool srec_count_address(std::string_view line, int type, uint32_t* count,
                               uint32_t* address) {
  uint8_t b[16];
  if (header_bytes(line, 2, 2 + static_cast<size_t>(type), b)) {
    *count = b[0];
    *address = big_endian(b + 1, 4) >> (8 * (3 - type));  // type 3 has 4 bytes
    return true;
  }
  return field_at<2>(line, 2, count) && srec_address_at(line, type, address);
}

// An Intel HEX record whose count, offset and type are plain digits, read at
// once: false when they are not (the caller then reads field by field).
struct ihex_header {
  uint32_t count, offset, type;
};
inline bool plain_ihex_header(std::string_view line, ihex_header* h) {
  uint8_t b[16];
  if (!header_bytes(line, 1, 4, b)) return false;
  *h = {b[0], big_endian(b + 1, 2), b[3]};
  return true;
}

// True when the 2 * n characters at p are all hexadecimal digits.
inline bool all_hex_digits(const char* p, size_t n) {
  size_t chars = 2 * n, i = 0;
  int bad = 0;
#if defined(__SSE2__)
  for (int valid; i + 16 <= chars; i += 16) {
    nibbles16(p + i, &valid);
    if (valid != 0xFFFF) return false;
  }
#endif
  for (; i < chars; ++i) bad |= kHexDigitValue[static_cast<unsigned char>(p[i])];
  return bad >= 0;
}

// Decodes n bytes from 2 * n plain hexadecimal digits at p, eight or
// sixteen bytes at a time where the machine allows. False when any of them
// is not a plain digit; out is then partly written.
inline bool decode_plain_bytes(const char* p, size_t n, uint8_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes are stored at once, which later loads of them prefer.
  for (; i + 16 <= n; i += 16) {
    int valid_lo, valid_hi;
    __m128i lo = nibble_pairs(nibbles16(p + 2 * i, &valid_lo));
    __m128i hi = nibble_pairs(nibbles16(p + 2 * i + 16, &valid_hi));
    if ((valid_lo & valid_hi) != 0xFFFF) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
  if (i + 8 <= n) {
    int valid;
    __m128i v = nibble_pairs(nibbles16(p + 2 * i, &valid));
    if (valid != 0xFFFF) return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    i += 8;
  }
#endif
  int bad = 0;
  for (; i < n; ++i) {
    int hi = kHexDigitValue[static_cast<unsigned char>(p[2 * i])];
    int lo = kHexDigitValue[static_cast<unsigned char>(p[2 * i + 1])];
    bad |= hi | lo;
    out[i] = static_cast<uint8_t>(hi << 4 | (lo & 15));
  }
  return bad >= 0;
}

// Decodes n bytes from 2 * n hexadecimal digits at p. False when a pair
// holds no digit. Plain digits take one pass; anything else is read again
// pair by pair.
inline bool decode_bytes(const char* p, size_t n, uint8_t* out) {
  if (decode_plain_bytes(p, n, out)) return true;
  for (size_t i = 0; i < n; ++i, p += 2)
    if (!byte_at(p, &out[i])) return false;
  return true;
}

// Strips the line end (LF) that a text line may carry.
inline std::string_view without_line_end(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}
