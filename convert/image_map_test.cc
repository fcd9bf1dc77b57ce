#include "image_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace convert {
namespace {

image_map map_of(const std::string& bytes) { return map_image(mode_input::memory(bytes)); }

TEST(ImageMap, RangesJoinedAndStartsInFileOrder) {
  const image_map m = map_of(
      ":0200100041426B\r\n"
      ":020000040001F9\n"
      ":02000000AABB99\n"
      ":0400000500001234B1\n"
      ":00000001FF\n"
      ":02001200434465\n");  // behind the end record: read, as a conversion reads it
  EXPECT_EQ(m.form, FMT_IHEX);
  EXPECT_FALSE(m.refusal);
  EXPECT_EQ(m.bytes, 6u);
  EXPECT_EQ(m.distinct_bytes, 6u);
  EXPECT_EQ(m.repeated_bytes, 0u);
  EXPECT_EQ(m.ranges, (std::vector<byte_range>{{0x10, 2}, {0x10000, 2}, {0x10012, 2}}));
  EXPECT_EQ(m.starts, (std::vector<start_address>{{"05", 0x1234}}));
}

TEST(ImageMap, RepeatedBytesCountedAndCompared) {
  struct repeat_case {
    const char* name;
    std::string text;
    uint64_t bytes, distinct, repeated;
    std::vector<byte_range> repeats;
    bool agree;
  } cases[] = {
      {"same values", "S106000001020300\nS1050001020300\nS9030000FC\n", 5, 3, 2, {{1, 2}}, true},
      {"other values", "S106000001020300\nS1050001020400\nS9030000FC\n", 5, 3, 2, {{1, 2}}, false},
      {"three times", "S104000001F9\nS104000001F9\nS104000001F9\n", 3, 1, 1, {{0, 1}}, true},
      {"adjacent only", "S104000001F9\nS104000102F9\n", 2, 2, 0, {}, true},
  };
  for (const repeat_case& c : cases) {
    SCOPED_TRACE(c.name);
    const image_map m = map_of(c.text);
    EXPECT_FALSE(m.refusal);
    EXPECT_EQ(m.bytes, c.bytes);
    EXPECT_EQ(m.distinct_bytes, c.distinct);
    EXPECT_EQ(m.repeated_bytes, c.repeated);
    EXPECT_EQ(m.repeats, c.repeats);
    EXPECT_EQ(m.repeats_agree, c.agree);
  }
}

// Whether a binary output could take the records in file order: none
// begins below where the one before it ended, none runs past the last
// address.
TEST(ImageMap, AscendingAsABinaryOutputWritesThem) {
  const struct {
    const char* name;
    std::string text;
    bool ascending;
  } cases[] = {
      {"with a gap", "S104000001F9\nS1040010AAF9\n", true},
      {"back below, no byte twice", "S1040010AAF9\nS104000001F9\n", false},
      {"back into the last record", "S106000001020300\nS1050001020300\n", false},
      {"past the last address", "S309FFFFFFFE01020304F1\n", false},
      {"up to the last address", "S309FFFFFFFC01020304F3\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(map_of(c.text).ascending, c.ascending);
  }
}

// Repeats longer than one stretch of comparison, and a run of many records.
TEST(ImageMap, LongRepeatComparedAcrossStretches) {
  std::string once;
  for (uint32_t a = 0; a < 0x18000; a += 16) {
    char head[16];
    std::snprintf(head, sizeof head, ":10%04X00", a & 0xFFFF);
    if ((a & 0xFFFF) == 0) once += a == 0 ? ":020000040000FA\n" : ":020000040001F9\n";
    once += std::string(head) + "000102030405060708090A0B0C0D0E0F00\n";
  }
  image_map m = map_of(once + once);
  EXPECT_EQ(m.distinct_bytes, 0x18000u);
  EXPECT_EQ(m.repeated_bytes, 0x18000u);
  EXPECT_TRUE(m.repeats_agree);
  std::string changed = once;
  changed[changed.size() - 5] = '1';  // the last byte of the last record: 0F becomes 1F
  m = map_of(once + changed);
  EXPECT_FALSE(m.repeats_agree);
}

TEST(ImageMap, StopsWhereAConversionIsRefused) {
  const image_map m = map_of("S1050000AABB95\nS1050002CC\nS1050004DDEE95\n");
  EXPECT_EQ(m.refusal.kind, fault_kind::NOT_SREC);
  EXPECT_EQ(m.refused_line, "S1050002CC\n");
  EXPECT_EQ(m.ranges, (std::vector<byte_range>{{0, 2}}));
  const image_map long_line = map_of(":FF000000" + std::string(600, '0') + "\n");
  EXPECT_EQ(long_line.refusal.kind, fault_kind::LINE_TOO_LONG);
}

TEST(ImageMap, BinaryAndEmpty) {
  image_map m =
      map_of(std::string("\x7F"
                         "ELF\0\0",
                         6));
  EXPECT_EQ(m.form, FMT_BINARY);
  EXPECT_EQ(m.ranges, (std::vector<byte_range>{{0, 6}}));
  m = map_of("");
  EXPECT_EQ(m.form, FMT_BINARY);
  EXPECT_TRUE(m.ranges.empty());
}

// A run past the last address goes on at 0, and may meet the start.
TEST(ImageMap, RunPastTheLastAddress) {
  const image_map m = map_of("S3060000000041BB\nS307FFFFFFFF4142FF\n");
  EXPECT_EQ(m.ranges, (std::vector<byte_range>{{0, 1}, {0xFFFFFFFF, 1}}));
  EXPECT_EQ(m.repeats, (std::vector<byte_range>{{0, 1}}));
  EXPECT_FALSE(m.repeats_agree);  // 0x41 first, 0x42 after the wrap
}

}  // namespace
}  // namespace convert
