#include "checksum.h"

#include <algorithm>
#include <cctype>

namespace tessvar {
namespace {

struct alias {
  std::string_view name;
  int kind;  // index in KINDS
};

constexpr checksum_kind KINDS[] = {
    {"CRC-32/ISO-HDLC", 4, true, 32, 0x04C11DB7, 0xFFFFFFFF, true, 0xFFFFFFFF},
    {"CRC-32/MPEG-2", 4, true, 32, 0x04C11DB7, 0xFFFFFFFF, false, 0},
    {"CRC-16/IBM-3740", 2, true, 16, 0x1021, 0xFFFF, false, 0},
    {"CRC-16/XMODEM", 2, true, 16, 0x1021, 0, false, 0},
    // The sums: the negated sum of the bytes, so that the bytes and the
    // stored value (as a number of its width) add up to 0.
    {"SUM-8", 1, false, 8, 0, 0, false, 0},
    {"SUM-16", 2, false, 16, 0, 0, false, 0},
    {"SUM-32", 4, false, 32, 0, 0, false, 0},
};

// Other names the catalogue gives the same CRCs.
constexpr alias ALIASES[] = {
    {"CRC-32", 0},     {"CRC-32/ADCCP", 0},       {"CRC-32/V-42", 0},    {"CRC-32/XZ", 0},
    {"PKZIP", 0},      {"CRC-16/CCITT-FALSE", 2}, {"CRC-16/AUTOSAR", 2}, {"CRC-16/ACORN", 3},
    {"CRC-16/LTE", 3}, {"CRC-16/V-41-MSB", 3},    {"XMODEM", 3},         {"ZMODEM", 3},
};

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

uint32_t reflect(uint32_t v, int bits) {
  uint32_t r = 0;
  for (int i = 0; i < bits; ++i, v >>= 1) r = r << 1 | (v & 1);
  return r;
}

}  // namespace

const checksum_kind* find_checksum(std::string_view name) {
  for (const checksum_kind& k : KINDS)
    if (same_name(k.name, name)) return &k;
  for (const alias& a : ALIASES)
    if (same_name(a.name, name)) return &KINDS[a.kind];
  return nullptr;
}

std::string_view checksum_names() {
  return "CRC-32/ISO-HDLC, CRC-32/MPEG-2, CRC-16/IBM-3740, CRC-16/XMODEM, SUM-8, SUM-16, SUM-32";
}

// A reflected CRC keeps its register in the low bits and shifts right; any
// other keeps it in the top bits of 32 and shifts left, so that one table
// shape serves every width.
checksum::checksum(const checksum_kind& kind) : kind_(kind), state_(0) {
  if (!kind.is_crc) return;
  if (kind.reflected) {
    const uint32_t poly = reflect(kind.poly, kind.width);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int b = 0; b < 8; ++b) c = c & 1 ? (c >> 1) ^ poly : c >> 1;
      table_[0][i] = c;
    }
    for (size_t k = 1; k < 8; ++k)
      for (size_t i = 0; i < 256; ++i)
        table_[k][i] = (table_[k - 1][i] >> 8) ^ table_[0][table_[k - 1][i] & 0xFF];
    state_ = reflect(kind.init, kind.width);
  } else {
    const uint32_t poly = kind.poly << (32 - kind.width);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i << 24;
      for (int b = 0; b < 8; ++b) c = c & 0x80000000u ? (c << 1) ^ poly : c << 1;
      table_[0][i] = c;
    }
    for (size_t k = 1; k < 8; ++k)
      for (size_t i = 0; i < 256; ++i)
        table_[k][i] = (table_[k - 1][i] << 8) ^ table_[0][table_[k - 1][i] >> 24];
    state_ = kind.init << (32 - kind.width);
  }
}

void checksum::add(const uint8_t* data, size_t n) {
  if (kind_.is_crc) {
    if (kind_.reflected)
      add_reflected(data, n);
    else
      add_forward(data, n);
    return;
  }
  uint32_t s = state_;
  for (size_t i = 0; i < n; ++i) s += data[i];
  state_ = s;
}

// The register in the low bits, the first byte into its lowest.
void checksum::add_reflected(const uint8_t* data, size_t n) {
  const auto& t = table_;
  uint32_t s = state_;
  for (; n >= 8; n -= 8, data += 8) {
    const uint32_t a = s ^ (uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                            uint32_t{data[3]} << 24);
    s = t[7][a & 0xFF] ^ t[6][a >> 8 & 0xFF] ^ t[5][a >> 16 & 0xFF] ^ t[4][a >> 24] ^
        t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
  }
  for (; n > 0; --n, ++data) s = (s >> 8) ^ t[0][(s ^ *data) & 0xFF];
  state_ = s;
}

// The register in the top bits, the first byte into its highest.
void checksum::add_forward(const uint8_t* data, size_t n) {
  const auto& t = table_;
  uint32_t s = state_;
  for (; n >= 8; n -= 8, data += 8) {
    const uint32_t a = s ^ (uint32_t{data[0]} << 24 | uint32_t{data[1]} << 16 |
                            uint32_t{data[2]} << 8 | uint32_t{data[3]});
    s = t[7][a >> 24] ^ t[6][a >> 16 & 0xFF] ^ t[5][a >> 8 & 0xFF] ^ t[4][a & 0xFF] ^
        t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
  }
  for (; n > 0; --n, ++data) s = (s << 8) ^ t[0][(s >> 24) ^ *data];
  state_ = s;
}

void checksum::add_fill(uint8_t byte, uint64_t count) {
  if (!kind_.is_crc) {
    state_ += static_cast<uint32_t>(count * byte);
    return;
  }
  std::array<uint8_t, 4096> block;  // NOLINT: filled below
  block.fill(byte);
  while (count > 0) {
    const auto k = static_cast<size_t>(std::min<uint64_t>(count, block.size()));
    add(block.data(), k);
    count -= k;
  }
}

uint32_t checksum::value() const {
  const uint32_t mask = kind_.width == 32 ? 0xFFFFFFFFu : (1u << kind_.width) - 1;
  if (!kind_.is_crc) return (0u - state_) & mask;
  const uint32_t out = kind_.reflected ? state_ : state_ >> (32 - kind_.width);
  return (out ^ kind_.xor_out) & mask;
}

}  // namespace tessvar
