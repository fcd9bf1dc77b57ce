#include "plain_record.h"

#include <gtest/gtest.h>

#include <string>

namespace convert {
namespace {

const std::string DATA_TEXT = "00112233445566778899AABBCCDDEEFF";

// Only a whole plain record of 16 bytes is taken; everything else is left to
// the general reading of lines. The buffer is padded as the input's is.
TEST(PlainRecord, TakesOnlyWholePlainRecords) {
  struct line_case {
    std::string line;
    format_kind form;  // FMT_NONE: not taken
    size_t length;
    uint32_t address;
  } cases[] = {
      {":10123400" + DATA_TEXT + "2F\r\n", FMT_IHEX, 45, 0x1234},
      {":10123400" + DATA_TEXT + "2F\n:", FMT_IHEX, 44, 0x1234},
      {":10abcd00" + DATA_TEXT + "2f\r\n", FMT_IHEX, 45, 0xABCD},  // lower case
      {":10123403" + DATA_TEXT + "2F\r\n", FMT_NONE, 0, 0},        // not a data record
      {":0F123400" + DATA_TEXT + "2F\r\n", FMT_NONE, 0, 0},        // not 16 bytes
      {":10123400" + DATA_TEXT + "zz\r\n", FMT_NONE, 0, 0},        // checksum not plain
      {":10123400" + DATA_TEXT + "2F\r\r\n", FMT_NONE, 0, 0},      // a CR to drop
      {":10123400" + DATA_TEXT + "2F\r", FMT_NONE, 0, 0},          // the line goes on
      {":10123400" + DATA_TEXT + "2F", FMT_NONE, 0, 0},
      {":10123400 " + DATA_TEXT.substr(1) + "2F\r\n", FMT_NONE, 0, 0},
      {":10123400" + DATA_TEXT.substr(0, 30) +
           "\x1A"
           "F2F\r\n",
       FMT_NONE, 0, 0},
      {"S1131234" + DATA_TEXT + "2F\r\n", FMT_SREC, 44, 0x1234},
      {"S214123456" + DATA_TEXT + "2F\n", FMT_SREC, 45, 0x123456},
      {"S3151234567F" + DATA_TEXT + "2F\r\n", FMT_SREC, 48, 0x1234567F},
      {"S3141234567F" + DATA_TEXT + "2F\r\n", FMT_NONE, 0, 0},  // count and type disagree
      {"S0131234" + DATA_TEXT + "2F\r\n", FMT_NONE, 0, 0},
      {"S5131234" + DATA_TEXT + "2F\r\n", FMT_NONE, 0, 0},
      {"S3151234567F" + DATA_TEXT + "2F", FMT_NONE, 0, 0},
  };
  for (const auto& c : cases) {
    std::string buffer = c.line + std::string(16, '\0');
    std::string_view buffered(buffer.data(), c.line.size());
    for (bool data : {true, false}) {
      plain_record r;
      format_kind taken = take_plain(FMT_IHEX, buffered, data, &r)   ? FMT_IHEX
                          : take_plain(FMT_SREC, buffered, data, &r) ? FMT_SREC
                                                                     : FMT_NONE;
      EXPECT_EQ(taken, c.form) << c.line;
      if (taken == FMT_NONE) continue;
      EXPECT_EQ(r.length, c.length) << c.line;
      EXPECT_EQ(r.address, c.address) << c.line;
      if (data) {
        EXPECT_EQ(r.data[0], 0x00);
        EXPECT_EQ(r.data[15], 0xFF);
      }
    }
  }
}

}  // namespace
}  // namespace convert
