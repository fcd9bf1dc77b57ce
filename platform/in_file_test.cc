#include "platform/in_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "temp_dir.h"

namespace {

using testing_support::TempDir;

std::vector<std::string> lines_of(const std::string& bytes, size_t max_chars) {
  TempDir dir;
  dir.write("f", bytes);
  platform::in_file in;
  EXPECT_TRUE(in.open(dir.file("f")));
  std::vector<std::string> lines;
  // The view lasts only until the next read, so each line is copied. An empty view means the end,
  // since a blank line still holds its LF.
  for (std::string_view l; !(l = in.read_line(max_chars)).empty();) lines.emplace_back(l);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(in_file, TextLinesDropCrAndStopAtEndOfText) {
  struct Case {
    std::string bytes;
    size_t max;
    Lines want;
  } cases[] = {
      {"ab\r\ncd\n", 255, {"ab\n", "cd\n"}},
      {"ab\r\r\ncd", 255, {"ab\n", "cd"}},  // every CR goes, a last line may lack LF
      {"a\rb\n", 255, {"ab\n"}},            // CR inside a line too
      {"ab\n\x1A"
       "cd\n",
       255,
       {"ab\n"}},  // 0x1A ends the input
      {"ab\x1A"
       "cd\n",
       255,
       {"ab"}},
      {"abcdef\n", 4, {"abcd", "ef\n"}},  // a long line comes in pieces
      {"abc\r\n", 3, {"abc", "\n"}},      // CRs do not count against the limit
      {"abc\n", 3, {"abc", "\n"}},
      {"\n\r\n", 255, {"\n", "\n"}},
      {"", 255, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines_of(c.bytes, c.max), c.want) << c.bytes;
}

TEST(in_file, LinesAcrossBlockBoundariesAndUnlimitedLength) {
  std::string long_line(600000, 'x');
  std::string bytes;
  // These lines take 348,890 bytes, more than one block of 262,144, so the buffer is refilled
  // among them. The long line is larger than a block by itself.
  for (int i = 0; i < 30000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  bytes += long_line + "\r\n";
  Lines got = lines_of(bytes, platform::in_file::NO_LIMIT);
  ASSERT_EQ(got.size(), 30001u);
  EXPECT_EQ(got[29999], "line 29999\n");
  EXPECT_EQ(got[30000], long_line + "\n");
}

TEST(in_file, TellGivesRawOffsetsToSeekBackTo) {
  TempDir dir;
  dir.write("f", "one\r\ntwo\r\nthree\r\n");
  platform::in_file in;
  ASSERT_TRUE(in.open(dir.file("f")));
  EXPECT_EQ(in.read_line(99), "one\n");
  int64_t at_two = in.tell();
  // Three letters, the CR and the LF: the dropped CR still counts in the offset.
  EXPECT_EQ(at_two, 5);
  EXPECT_EQ(in.read_line(99), "two\n");
  EXPECT_EQ(in.read_line(99), "three\n");
  EXPECT_EQ(in.read_line(99), "");
  ASSERT_TRUE(in.seek(at_two));
  EXPECT_EQ(in.read_line(99), "two\n");
}

// Positions are 64-bit: lines that begin past 4 GiB into a file give their
// own offsets, and a seek back to one reads it again (format shaping finds
// runs there and comes back to them; on Windows too, where a 32-bit
// position would wrap). The file is sparse: a hole, then the lines.
TEST(in_file, PositionsPastFourGiB) {
  TempDir dir;
  const int64_t start = int64_t{0x106000000};
  const std::string path = dir.file("f");
  dir.write("f", "");
  std::error_code e;
  std::filesystem::resize_file(path, static_cast<uintmax_t>(start), e);
  if (e) GTEST_SKIP() << "no room for a sparse 4 GiB file here";
  {
    std::ofstream tail(path, std::ios::binary | std::ios::app);
    tail << "one\r\ntwo\r\n";
    if (!tail.flush()) GTEST_SKIP() << "no room for a sparse 4 GiB file here";
  }
  platform::in_file in;
  ASSERT_TRUE(in.open(path));
  ASSERT_TRUE(in.seek(start));
  EXPECT_EQ(in.tell(), start);
  EXPECT_EQ(in.read_line(99), "one\n");
  const int64_t at_two = in.tell();
  EXPECT_EQ(at_two, start + 5);
  EXPECT_EQ(in.read_line(99), "two\n");
  EXPECT_EQ(in.read_line(99), "");
  ASSERT_TRUE(in.seek(at_two));
  EXPECT_EQ(in.read_line(99), "two\n");
  ASSERT_TRUE(in.seek(start));
  EXPECT_EQ(in.read_line(99), "one\n");
  EXPECT_EQ(in.size(), start + 10);
}

TEST(in_file, FoldersDoNotOpenAndBinaryPassesBytes) {
  TempDir dir;
  platform::in_file in;
  EXPECT_FALSE(in.open(dir.path()));
  EXPECT_FALSE(in.open(dir.file("missing")));
  // The length is given because the literal holds a NUL, at which a string built from the bare
  // literal would end.
  std::string bytes("a\r\n\x1A\0z", 6);
  dir.write("b", bytes);
  ASSERT_TRUE(in.open(dir.file("b")));
  EXPECT_EQ(in.read_raw(), bytes);
  EXPECT_TRUE(in.read_raw().empty());
}

// Lines, positions and a second reading after a seek, as a file gives them.
std::vector<std::string> read_twice(platform::in_file& in) {
  std::vector<std::string> got;
  int64_t second = -1;
  // With a limit of 4, "abcdef\r\n" comes as "abcd" with offset 4 and then "ef\n" with offset 8.
  for (std::string_view l; !(l = in.read_line(4)).empty();) {
    got.emplace_back(l);
    got.push_back(std::to_string(in.tell()));
    if (second < 0) second = in.tell();
  }
  in.seek(0);  // every line again, CR LF and all
  for (std::string_view l; !(l = in.read_line(99)).empty();) got.emplace_back(l);
  // Empty input leaves second at -1, an offset that seek refuses.
  in.seek(second < 0 ? 0 : second);
  got.emplace_back(in.read_line(99));
  return got;
}

TEST(in_file, MemoryReadsExactlyAsAFile) {
  for (std::string bytes : {"ab\r\ncd\r\n",
                            "abcdef\r\ng\rh\n\x1A"
                            "zz\n",
                            "x", "", "\r\r\n\n"}) {
    TempDir dir;
    dir.write("f", bytes);
    platform::in_file file, memory;
    ASSERT_TRUE(file.open(dir.file("f")));
    memory.open_memory(bytes);
    EXPECT_EQ(read_twice(file), read_twice(memory)) << bytes;
  }
}

}  // namespace
