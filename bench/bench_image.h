// The benchmark's image, known to bench_gen and bench_check without the
// files: the byte at any address and the blocks of the sparse image.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

// A counter-based generator, so that a checker can tell the expected byte
// of any address without the image.
constexpr uint64_t SEED = 0x3C6EF372FE94F82Bull;

inline uint64_t word_at(uint64_t index) {
  uint64_t z = (index + 1) * 0x9E3779B97F4A7C15ull + SEED;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

inline uint8_t data_at(uint64_t address) {
  return static_cast<uint8_t>(word_at(address >> 3) >> ((address & 7) * 8));
}

struct range {
  uint64_t lo, hi;  // [lo, hi)
};

// The sparse image: a few blocks over 16 MiB, the first at 0, the last
// ending at 16 MiB; odd starts and lengths, some crossing 64 KiB windows.
inline std::vector<range> sparse_blocks() {
  const uint64_t b[][2] = {
      {0x000000, 0x6000}, {0x0EFFF3, 0x2101A}, {0x3A5A5B, 0x1234}, {0x7FFFF0, 0x40},
      {0x9C4000, 0x8000}, {0xC0000D, 0x3},     {0xFF8000, 0x8000},
  };
  std::vector<range> r;
  for (auto& x : b) r.push_back({x[0], x[0] + x[1]});
  return r;
}

// The image of the small-file job: a typical build step's image, 30 KiB.
constexpr uint64_t SMALL_BYTES = 30 * 1024;

// The merge job: a 32 KiB bootloader at 0 and the application (the image's
// size) at 64 KiB, merged into a range twice the application's size, filled
// with 0xFF, with the CRC-32/ISO-HDLC of the rest of the range in its last
// four bytes, little endian.
constexpr range MERGE_BOOT = {0, 0x8000};
constexpr uint64_t MERGE_APP_AT = 0x10000;
inline range merge_app(uint64_t size) { return {MERGE_APP_AT, MERGE_APP_AT + size}; }
inline uint64_t merge_range_bytes(uint64_t size) { return 2 * size; }

}  // namespace bench
