#include "platform/sjis.h"

#include <gtest/gtest.h>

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

}  // namespace
