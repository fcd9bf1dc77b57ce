// The state of one output channel of a record writer, and hexadecimal text.
//
// A channel holds the one data record still being filled. It keeps the
// record's bytes, not its text: the text, with its byte count and checksum,
// is made once, straight into the output, when the record is complete.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline constexpr int WRITER_CHANNELS = 3;

// Bytes per data record, in both forms.
inline constexpr size_t kRecordBytes = 16;

struct line_channel {
  std::array<uint8_t, kRecordBytes> data{};  // the pending record's bytes
  size_t count = 0;             // bytes pending; 0 when no record is
  uint32_t record_address = 0;  // the pending record's address (HEX: its offset)
  int pending_type = 1;         // S-records only: the pending record's type
  uint32_t base = 0;            // start of the current 64 KiB window
  uint32_t last_address = 0;    // address of the byte added last
  bool first_use = true;
  int record_type = 1;          // S-records only: S1, S2 or S3 for new records
};

// Upper-case hexadecimal digit pairs, one per byte value.
struct hex_pair_table {
  std::array<std::array<char, 2>, 256> pair{};
  constexpr hex_pair_table() {
    constexpr char digits[] = "0123456789ABCDEF";
    for (int v = 0; v < 256; ++v) pair[v] = {digits[v >> 4], digits[v & 15]};
  }
};
inline constexpr hex_pair_table kHexPairs;

// Writes value as two digits at `at`.
inline void put_hex_byte(char* at, uint8_t value) {
  at[0] = kHexPairs.pair[value][0];
  at[1] = kHexPairs.pair[value][1];
}

// Writes the low `digits` (an even number) hexadecimal digits of value at
// `at`, a byte at a time; returns the sum of those bytes.
inline unsigned put_hex_number(char* at, uint32_t value, int digits) {
  unsigned sum = 0;
  for (int i = digits / 2 - 1; i >= 0; --i, value >>= 8) {
    put_hex_byte(at + 2 * i, static_cast<uint8_t>(value));
    sum += value & 0xFF;
  }
  return sum;
}

// Writes n bytes as digit pairs at `at`; returns the sum of the bytes.
// Sixteen or eight bytes at a time where the machine allows.
inline unsigned put_hex_bytes(char* at, const uint8_t* data, size_t n) {
  unsigned sum = 0;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i low4 = _mm_set1_epi8(0x0F), nine = _mm_set1_epi8(9);
  auto digits = [&](__m128i nib) {
    __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nib, nine), _mm_set1_epi8('A' - '0' - 10));
    return _mm_add_epi8(_mm_add_epi8(nib, _mm_set1_epi8('0')), letters);
  };
  for (; i + 16 <= n; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i hi = _mm_and_si128(_mm_srli_epi16(x, 4), low4), lo = _mm_and_si128(x, low4);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 * i), digits(_mm_unpacklo_epi8(hi, lo)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 * i + 16), digits(_mm_unpackhi_epi8(hi, lo)));
    __m128i s = _mm_sad_epu8(x, _mm_setzero_si128());
    sum += static_cast<unsigned>(_mm_cvtsi128_si32(_mm_add_epi32(s, _mm_srli_si128(s, 8))));
  }
  for (size_t groups = (n - i) / 8; groups > 0; --groups, i += 8) {
    __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + i));
    __m128i hi = _mm_and_si128(_mm_srli_epi16(x, 4), low4);
    __m128i nib = _mm_unpacklo_epi8(hi, _mm_and_si128(x, low4));  // high digit first
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 * i), digits(nib));
    sum += static_cast<unsigned>(_mm_cvtsi128_si32(_mm_sad_epu8(x, _mm_setzero_si128())));
  }
#endif
  for (; i < n; ++i) {
    put_hex_byte(at + 2 * i, data[i]);
    sum += data[i];
  }
  return sum;
}

// True when n bytes at address are the common case: a whole record that
// follows the full one pending, inside its window. The pending record is
// then written and the bytes take its place, as the loop below would do.
inline bool follows_full_record(const line_channel& ch, uint32_t address, size_t n) {
  return n == kRecordBytes && ch.count == kRecordBytes && address == ch.last_address + 1 &&
         address - ch.base <= 0x10000 - kRecordBytes;
}

// Makes the 16 bytes at address the pending record, once
// follows_full_record() held and the full record was written.
inline void replace_full_record(line_channel& ch, uint32_t address, const uint8_t* data) {
  std::memcpy(ch.data.data(), data, kRecordBytes);
  ch.last_address = address + kRecordBytes - 1;
}

// The loop both writers share: n bytes at consecutive addresses go into the
// channel exactly as adding them one at a time would put them. The writer
// gives flush() (write the pending record), make_room(address) (its window
// checks, then either the pending record takes the byte or a record is
// started) and write_whole(address, data) (a record of 16 bytes at once).
template <class Flush, class MakeRoom, class WriteWhole>
void put_run(line_channel& ch, uint32_t address, const uint8_t* data, size_t n, Flush flush,
             MakeRoom make_room, WriteWhole write_whole) {
  while (n > 0) {
    // A full pending record is the first thing the next byte would write.
    if (ch.count == kRecordBytes) flush();
    // Nothing pending and more than 16 bytes to come inside the window: a
    // whole record at once. The last record of a run stays pending, as it
    // would byte by byte.
    if (ch.count == 0 && !ch.first_use && n > kRecordBytes && address >= ch.base &&
        address - ch.base <= 0x10000 - kRecordBytes) {
      write_whole(address, data);
      ch.last_address = address + kRecordBytes - 1;
      address += kRecordBytes;
      data += kRecordBytes;
      n -= kRecordBytes;
      continue;
    }
    make_room(address);
    // This byte and those that follow go into the record while it has room
    // and the window goes on.
    size_t window_left = size_t{ch.base + 0xFFFFu - address} + 1;
    size_t k = std::min({n, kRecordBytes - ch.count, window_left});
    if (k == kRecordBytes)  // a whole record: one fixed-size copy
      std::memcpy(ch.data.data(), data, kRecordBytes);
    else
      std::memcpy(ch.data.data() + ch.count, data, k);
    ch.count += k;
    ch.last_address = address + static_cast<uint32_t>(k - 1);
    data += k;
    n -= k;
    address = ch.last_address + 1;
  }
}
