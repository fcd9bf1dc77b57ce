#include "hex_field.h"

#include <gtest/gtest.h>

namespace {

TEST(HexField, ReadsAsFormattedInputWould) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {"1A", true, 0x1A},       {"ff", true, 0xFF},           {"  7", true, 7},
      {"0x10", true, 0x10},     {"0xg", true, 0},             {"1G", true, 1},
      {"-1", true, 0xFFFFFFFF}, {"+20", true, 0x20},          {"", false, 0},
      {"zz", false, 0},         {" ", false, 0},              {"-", false, 0},
      {"123456789", true, 0x23456789},  // only the low 32 bits count
  };
  for (const auto& c : cases) {
    uint32_t v = 0;
    EXPECT_EQ(scan_hex(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(HexField, FieldsNeverReachPastTheLine) {
  uint32_t v = 0;
  EXPECT_TRUE(field_at(":10AB", 3, 4, &v));  // the part of the field inside the line
  EXPECT_EQ(v, 0xABu);
  EXPECT_FALSE(field_at(":10", 3, 4, &v));
  EXPECT_FALSE(field_at(":10", 30, 4, &v));
}

}  // namespace
