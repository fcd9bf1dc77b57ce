#include "hex_field.h"

#include <gtest/gtest.h>

#include <string>

namespace convert {
namespace {

TEST(HexField, ReadsAsFormattedInputWould) {
  struct scan_case {
    const char* text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {"1A", true, 0x1A},
      {"ff", true, 0xFF},
      {"  7", true, 7},
      {"0x10", true, 0x10},
      {"0xg", true, 0},
      {"1G", true, 1},
      {"-1", true, 0xFFFFFFFF},
      {"+20", true, 0x20},
      {"", false, 0},
      {"zz", false, 0},
      {" ", false, 0},
      {"-", false, 0},
      {"123456789", true, 0x23456789},  // only the low 32 bits count
  };
  for (const auto& c : cases) {
    uint32_t v = 0;
    EXPECT_EQ(read_hex(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(HexField, FieldsNeverReachPastTheLine) {
  uint32_t v = 0;
  EXPECT_TRUE(field_at<4>(":10AB", 3, &v));  // the part of the field inside the line
  EXPECT_EQ(v, 0xABu);
  EXPECT_FALSE(field_at<4>(":10", 3, &v));
  EXPECT_FALSE(field_at<4>(":10", 30, &v));
}

// Record data in every case of digit and with a stray character at every
// position: the fast decoding must agree with reading pair by pair.
TEST(HexField, DecodeBytesAgreesWithPairByPair) {
  const std::string digits = "0123456789abcdefABCDEF";
  std::string text;
  for (int i = 0; i < 48; ++i) text += digits[(i * 7) % digits.size()];
  for (size_t n : {1u, 7u, 8u, 16u, 20u, 21u, 22u}) {
    for (size_t bad = 0; bad <= 2 * n; ++bad) {
      for (int stray = 0; stray < 256; ++stray) {  // every byte value in every place
        std::string t = text.substr(0, 2 * n);
        if (bad < 2 * n) t[bad] = static_cast<char>(stray);
        bool is_digit = hex_digit(t[bad < 2 * n ? bad : 0]) >= 0;
        uint8_t fast[32] = {}, slow[32] = {};
        bool slow_ok = true;
        for (size_t i = 0; i < n; ++i) slow_ok = slow_ok && byte_at(t.data() + 2 * i, &slow[i]);
        bool fast_ok = decode_bytes(t.data(), n, fast);
        ASSERT_EQ(fast_ok, slow_ok) << t;
        if (slow_ok) {
          EXPECT_EQ(std::string(fast, fast + n), std::string(slow, slow + n)) << t;
        }
        // All 48 characters at once: a bit for each digit, the pairs decoded.
        std::string block = (t + std::string(48, 'g')).substr(0, 48);
        uint8_t in_place[24] = {};
        const uint64_t mask = decode_hex48(block.data(), in_place);
        const uint64_t want = (uint64_t{1} << (2 * n)) - 1;
        EXPECT_EQ(mask & ~want, 0u) << t;
        EXPECT_EQ(mask == want, bad == 2 * n || is_digit) << t;
        if (mask == want) {
          EXPECT_EQ(std::string(in_place, in_place + n), std::string(slow, slow + n)) << t;
        }
      }
    }
  }
}

}  // namespace
}  // namespace convert
