#include "platform/sjis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

// Expected bytes come from an independent CP932 encoder, not from our table.
TEST(Sjis, EncodesMessagesExactly) {
  struct Case {
    const char* utf8;
    const char* sjis;
  } cases[] = {
      {"ﾓﾄﾛｰﾗ S", "\xD3\xC4\xDB\xB0\xD7 S"},  // half-width katakana: one byte each
      {"２重定義 [x]",
       "\x82Q\x8F"
       "d\x92\xE8\x8B` [x]"},
      {"ファイルが有りません",
       "\x83t\x83@\x83"
       "C\x83\x8B\x82\xAA\x97L\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
      {"テンポラリファイルオープンエラー",
       "\x83"
       "e\x83\x93\x83|\x83\x89\x83\x8A\x83t\x83@\x83"
       "C\x83\x8B\x83I\x81[\x83v\x83\x93\x83G\x83\x89\x81["},
      {"Convert end!!!\n", "Convert end!!!\n"},
  };
  for (const auto& c : cases) {
    int unmapped = 0;
    EXPECT_EQ(platform::to_sjis(c.utf8, &unmapped), c.sjis) << c.utf8;
    EXPECT_EQ(unmapped, 0) << c.utf8;
  }
}

TEST(Sjis, UnmappedCharactersAreCountedNotDropped) {
  int unmapped = 0;
  EXPECT_EQ(platform::to_sjis("a\xE2\x82\xACz", &unmapped), "a?z");  // the euro sign
  EXPECT_EQ(unmapped, 1);
  EXPECT_EQ(platform::to_sjis("\xFF\xE3", &unmapped), "??");  // malformed UTF-8 shows too
  EXPECT_EQ(unmapped, 3);
}

// Expected bytes and characters come from an independent CP932 codec.
TEST(Sjis, DecodesCp932) {
  struct Case {
    const char* sjis;
    const char* utf8;
    int undecoded;
  } cases[] = {
      {"\x8F\x89\x8A\xFA\x89\xBB.c", "初期化.c", 0},
      {"\xB1\xB2 x", "ｱｲ x", 0},                // half-width katakana
      {"\x81\x60", "～", 0},                    // the full-width tilde, not the wave dash
      {"\xED\x40\xFA\x5C", "纊纊", 0},          // NEC-selected and IBM extension
      {"\x87\x90\x81\xE0", "≒≒", 0},            // NEC row 13 and JIS X 0208
      {"\xFA\x4A\xEE\xF9\xEE\xEF", "Ⅰ￢ⅰ", 0},  // IBM, NEC-selected IBM extensions
      {"a\x80\xA0\xFD\xFF", "a????", 4},        // single bytes that are no character
      {"\x85\x40z", "?@z", 1},                  // an empty row: its ASCII trail byte stays
      {"\x81\x20\x81", "? ?", 2},               // no trail byte; a lead byte at the end
  };
  for (const auto& c : cases) {
    int undecoded = 0;
    EXPECT_EQ(platform::from_sjis(c.sjis, &undecoded), c.utf8) << c.utf8;
    EXPECT_EQ(undecoded, c.undecoded) << c.utf8;
  }
}

// Where a character has two codes, the one Windows writes.
TEST(Sjis, EncodesExtensionsAsWindowsDoes) {
  EXPECT_EQ(platform::to_sjis("纊ⅰⅠ≒￢"), "\xFA\x5C\xFA\x40\x87\x54\x81\xE0\x81\xCA");
}

struct table_row {
  uint32_t code_point;
  uint16_t sjis;
};

constexpr table_row TABLE[] = {
#include "platform/sjis_table.inc"
};

std::string utf8_of(uint32_t cp) {
  std::string s;
  if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

std::string bytes_of(uint16_t sjis) {
  std::string s;
  if (sjis > 0xFF) s += static_cast<char>(sjis >> 8);
  s += static_cast<char>(sjis & 0xFF);
  return s;
}

// Every row encodes to its code, and every code decodes to a character that
// encodes back to it: the row's own, or for the few codes two rows share
// (characters added for encoding only) the one CP932 decodes to, the higher.
TEST(Sjis, RoundTripOverTheWholeTable) {
  std::map<uint16_t, uint32_t> decodes_to;
  for (const table_row& r : TABLE) {
    uint32_t& cp = decodes_to[r.sjis];
    if (r.code_point > cp) cp = r.code_point;
  }
  for (const table_row& r : TABLE) {
    std::string bytes = bytes_of(r.sjis);
    int bad = 0;
    EXPECT_EQ(platform::to_sjis(utf8_of(r.code_point), &bad), bytes) << std::hex << r.code_point;
    std::string back = platform::from_sjis(bytes, &bad);
    EXPECT_EQ(back, utf8_of(decodes_to[r.sjis])) << std::hex << r.sjis;
    EXPECT_TRUE(platform::is_utf8(back)) << std::hex << r.sjis;
    EXPECT_EQ(bad, 0) << std::hex << r.code_point;
  }
  EXPECT_EQ(std::size(TABLE) - decodes_to.size(), 6u);  // ¢ £ ¬ ‖ − 〜
}

TEST(Sjis, TellsUtf8) {
  struct Case {
    const char* text;
    bool utf8;
  } cases[] = {
      {"plain ascii", true},      {"初期化", true},
      {"\xF0\x9F\x98\x80", true}, {"\x8F\x89\x8A\xFA", false},
      {"\xE5\x88", false},        {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},    {"\xF4\x90\x80\x80", false},  // surrogate, beyond U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(platform::is_utf8(c.text), c.utf8) << c.text;
}

}  // namespace
