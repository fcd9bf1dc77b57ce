/*
 * Checks on literal lines how hexadecimal numbers, line kinds and fields are read, with no file
 * opened. The number cases run from one table, each giving the text, whether it reads and the
 * value; the line tests pair matches with near misses.
 */
#include "line_kinds.h"

#include <gtest/gtest.h>

namespace {

using namespace libmgr;

TEST(ReadHex, ReadsTheWayFormattedInputDoes) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {"30", true, 0x30},
      {"  2a\n", true, 0x2A},
      {"\t0x1F", true, 0x1F},
      {"0X1f", true, 0x1F},
      {"+10", true, 0x10},
      {"-1", true, 0xFFFFFFFF},
      {"12zz", true, 0x12},
      {"0x", true, 0},                  // no digit after the prefix: the 0 is the number
      {"123456789", true, 0x23456789},  // low 32 bits
      {"", false, 0},
      {"   \n", false, 0},
      {"zz", false, 0},
      {"-", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at 0 because the rows that must fail also expect 0, so a failed read may not leave
    // another value behind.
    uint32_t value = 0;
    EXPECT_EQ(c.ok, read_hex(c.text, &value)) << c.text;
    EXPECT_EQ(c.value, value) << c.text;
  }
}

TEST(LineKinds, TestsLeadingCharactersExactly) {
  EXPECT_TRUE(begins_with("D 4\n", "D "));
  EXPECT_FALSE(begins_with("D\n", "D "));
  EXPECT_FALSE(begins_with("D", "D "));
  EXPECT_FALSE(begins_with("c 4\n", "C "));

  EXPECT_TRUE(is_data_record(":0400000001000000FB\n"));
  EXPECT_FALSE(is_data_record(":020000040000FA\n"));
  // With its LF this line has nine characters and passes the length test; columns 8-9 then hold
  // "0" and the LF, not "00".
  EXPECT_FALSE(is_data_record(":0000000\n"));
  EXPECT_TRUE(is_end_record(":00000001FF\n"));
  EXPECT_FALSE(is_end_record(":00000001ff\n"));
}

TEST(LineKinds, FunctionNameIsTheFirstFieldAfterTwoCharacters) {
  EXPECT_EQ("main", function_name("PC main 0\n"));
  EXPECT_EQ("main", function_name("PCmain 0\n"));
  EXPECT_EQ("count", function_name("PD \t count\n"));
  EXPECT_EQ("", function_name("PC   \n"));
  EXPECT_EQ("", function_name("P"));
  EXPECT_TRUE(is_code_function("PC main 0\n"));
  EXPECT_FALSE(is_code_function("PX main 0\n"));

  size_t end = 0;
  EXPECT_EQ("EC", first_field("EC 30\n", 0, &end));
  EXPECT_EQ(2u, end);
  // A function line cut short: no field, and the end stays inside the line.
  EXPECT_EQ("", first_field("P", 2, &end));
  // The start position 2 is cut to the line's length, 1.
  EXPECT_EQ(1u, end);
}

}  // namespace
