/*
 * Checks parse_record and classify_line on literal lines, with no input file or reader involved.
 * Two tests loop over tables that pair a line with its expected result, so a new case is one more
 * row; the third builds its long lines at run time. The parsing tests pass the form in, while the
 * classifying test lets the start of the line decide. The tests share no state, so their order is
 * free.
 */
#include "record_grammar.h"

#include <gtest/gtest.h>

#include <string>

namespace convert {
namespace {

// Each line against the grammar: taken or not, and what it gives.
TEST(RecordGrammar, ReadsWellFormedLinesOnly) {
  struct line_case {
    const char* line;
    format_kind form;
    bool taken;
    // A row for a refused line stops at taken: these defaults fill the rest and are not compared.
    record_type type = record_type::NONE;
    uint32_t address = 0;
    size_t count = 0;
  } cases[] = {
      {":0201000041427B", FMT_IHEX, true, record_type::DATA, 0x0100, 2},
      {":0201000041427b \t", FMT_IHEX, true, record_type::DATA, 0x0100, 2},  // blanks after
      {":0201000041427BXX", FMT_IHEX, false},                                // more than blanks
      {":020100004142", FMT_IHEX, false},                                    // no checksum
      {":0201000041", FMT_IHEX, false},                                      // cut short
      {":0201000", FMT_IHEX, false},                                         // cut in the type
      {":01010000010203F7", FMT_IHEX, false},           // three bytes where the count says one
      {":020100004G427B", FMT_IHEX, false},             // no digit in the data
      {":02-100004142FF", FMT_IHEX, false},             // a sign in the address
      {":0201000041427B:00000001FF", FMT_IHEX, false},  // two records
      {" :0201000041427B", FMT_IHEX, false},
      {":00000001FF", FMT_IHEX, true, record_type::END, 0, 0},
      {":020000040010EA", FMT_IHEX, true, record_type::LINEAR_BASE, 0, 2},
      {":0100000410EB", FMT_IHEX, false},  // a base of one byte
      {":0400000500001234B1", FMT_IHEX, true, record_type::OTHER, 0, 4},
      {":020000050000F9", FMT_IHEX, false},  // a start address of two bytes
      {"S1050400AABB95", FMT_SREC, true, record_type::DATA, 0x0400, 2},
      {"S2060104004142FF", FMT_SREC, true, record_type::DATA, 0x010400, 2},
      {"S30500001000EA", FMT_SREC, true, record_type::DATA, 0x1000, 0},
      {"S304000010EB", FMT_SREC, false},  // the count leaves no room for the address
      {"S1050400AABB", FMT_SREC, false},
      {"S1050400AABB9500", FMT_SREC, false},
      {"S9030000FC", FMT_SREC, true, record_type::END, 0, 0},
      {"S0030000FC", FMT_SREC, true, record_type::HEADER, 0, 0},
      {"S70500001000EA", FMT_SREC, true, record_type::OTHER, 0x1000, 0},
      {"S9", FMT_SREC, false},
      {"s1050400AABB95", FMT_SREC, false},
      {"Source: build 12", FMT_SREC, false},
      {"", FMT_SREC, false},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.line);
    // parse_record has no size argument, so the buffer must hold the 255 bytes a count of FF can
    // ask for.
    uint8_t data[MAX_DATA_BYTES];
    // Made anew for each row, so no field left by an earlier line can satisfy a check.
    record_fields r;
    ASSERT_EQ(parse_record(c.line, c.form, data, &r), c.taken);
    // A refused line may have set some fields already, such as count, before the failing digit was
    // met.
    if (!c.taken) continue;
    EXPECT_EQ(r.type, c.type);
    // The field as written: the linear base row gives 0, its 0010 being data.
    EXPECT_EQ(r.address, c.address);
    EXPECT_EQ(r.count, c.count);
  }
}

// The longest records of both forms are read whole.
TEST(RecordGrammar, LongestRecords) {
  uint8_t data[MAX_DATA_BYTES];
  record_fields r;
  // Count FF, address 0000, type 00: 9 characters, then 510 data digits and 2 for the checksum
  // make 521.
  const std::string ihex = ":FF000000" + std::string(2 * 255, 'A') + "00";
  EXPECT_EQ(ihex.size(), MAX_LINE_CHARS);
  ASSERT_TRUE(parse_record(ihex, FMT_IHEX, data, &r));
  EXPECT_EQ(r.count, 255u);
  EXPECT_EQ(data[254], 0xAA);
  // The count of 255 includes 4 address bytes and the checksum, which leaves 250 for data.
  const std::string s3 = "S3FF00000000" + std::string(2 * 250, 'b') + "00";
  ASSERT_TRUE(parse_record(s3, FMT_SREC, data, &r));
  EXPECT_EQ(r.count, 250u);
  // The buffer still held 0xAA here from the first record, so 0xBB shows that the second was
  // decoded to its last byte.
  EXPECT_EQ(data[249], 0xBB);
}

// Only the start counts: ":10" is IHEX though far too short to parse. "Source: b" is MISMARKED,
// but " Source" is OTHER, since after leading blanks a mark without its digit is plain text.
TEST(RecordGrammar, ClassifiesLineStarts) {
  struct start_case {
    const char* line;
    line_start start;
  } cases[] = {
      {"", line_start::BLANK},
      {" \t ", line_start::BLANK},
      {":10", line_start::IHEX},
      {":a", line_start::IHEX},
      {"S1", line_start::SREC},
      {"S9", line_start::SREC},
      {":", line_start::MISMARKED},
      {":x", line_start::MISMARKED},
      {"S", line_start::MISMARKED},
      {"Source: b", line_start::MISMARKED},
      {"s105", line_start::NEAR},
      {" :0201", line_start::NEAR},
      {"\tS1", line_start::NEAR},
      {"  s3", line_start::NEAR},
      {"\xEF\xBB\xBF:0201", line_start::NEAR},
      {"\xEF\xBB\xBF S1", line_start::NEAR},
      {"\xEF\xBB\xBF", line_start::OTHER},
      {"\xEF\xBB\xBF# x", line_start::OTHER},
      {"; comment", line_start::OTHER},
      {"source", line_start::OTHER},
      {" Source", line_start::OTHER},
      {"0G", line_start::OTHER},
  };
  for (const start_case& c : cases) EXPECT_EQ(classify_line(c.line), c.start) << c.line;
}

}  // namespace
}  // namespace convert
