/*
 * Checks out_file through real files: text and binary calls sharing one buffer, a fill larger than
 * that buffer, and a refused write.
 */
#include "platform/out_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(out_file, TextGetsCrLfAndBinaryPassesUnchanged) {
  TempDir dir;
  platform::out_file out;
  ASSERT_TRUE(out.open(dir.file("o")));
  out.put_text("a\nb\n");
  out.put_line(":00000001FF");
  out.put_raw("\n\r", 2);
  out.put_fill(0xAB, 3);
  EXPECT_TRUE(out.close());
  EXPECT_EQ(dir.read("o"), "a\r\nb\r\n:00000001FF\r\n\n\r\xAB\xAB\xAB");
}

TEST(out_file, LargeFillIsExact) {
  TempDir dir;
  platform::out_file out;
  ASSERT_TRUE(out.open(dir.file("o")));
  // This byte puts the fill off block alignment: it is buffered as 262143 bytes, eleven full
  // blocks of 262144, then 8.
  out.put_raw("x", 1);
  out.put_fill(0x00, 3 * 1024 * 1024 + 7);
  EXPECT_TRUE(out.close());
  std::string got = dir.read("o");
  ASSERT_EQ(got.size(), 3u * 1024 * 1024 + 8);
  EXPECT_EQ(got.find_first_not_of('\0', 1), std::string::npos);
}

TEST(out_file, WriteErrorsAreReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  platform::out_file out;
  ASSERT_TRUE(out.open("/dev/full"));
  out.put_text("data\n");
  // The six bytes wait in the buffer until close() flushes them, so the error first shows here.
  EXPECT_FALSE(out.close());
  EXPECT_TRUE(out.failed());
}

}  // namespace
