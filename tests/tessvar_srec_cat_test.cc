// tessvar build against SRecord's srec_cat, a peer that does the same jobs
// with its filters: on random images, merging, cropping, excluding, filling,
// a CRC-32 and a sum give the same bytes. Skipped, with a message, when srec_cat is not
// installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tessvar_support.h"

namespace {

using namespace tessvar_test;

std::string find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

std::string hex(uint32_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << std::uppercase << v;
  return s.str();
}

// A random image of a few runs inside [base, base + span), none touching
// another input's span.
image random_image(std::mt19937& rng, uint32_t base, uint32_t span) {
  image img;
  const int runs = 1 + static_cast<int>(rng() % 5);
  for (int i = 0; i < runs; ++i) {
    const uint32_t start = base + rng() % (span - 600);
    const uint32_t length = 1 + rng() % 500;
    for (uint32_t a = start; a < start + length; ++a) img[a] = static_cast<uint8_t>(rng());
  }
  return img;
}

// Equal, or where they first differ (an image is too large to print whole).
void expect_same_bytes(const std::string& ours, const std::string& theirs) {
  EXPECT_EQ(ours.size(), theirs.size());
  auto d = std::mismatch(ours.begin(), ours.end(), theirs.begin(), theirs.end());
  EXPECT_TRUE(d.first == ours.end() && d.second == theirs.end())
      << "first difference at offset " << (d.first - ours.begin());
}

TEST(TessvarAgainstSrecCat, MergeCropFillCrc32GiveTheSameBytes) {
  const std::string srec_cat = find_program("srec_cat");
  if (srec_cat.empty())
    GTEST_SKIP() << "srec_cat is not installed (Debian: apt-get install srecord)";
  std::mt19937 rng(29);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir dir;

    const uint32_t base = (rng() % 0x100) << 16;
    const image boot = random_image(rng, base, 0x1000);
    const image app = random_image(rng, base + 0x1000, 0x3000);
    const image config = random_image(rng, base + 0x4000, 0x800);
    dir.write("boot.hex", ihex_of(boot));
    dir.write("app.srec", srec_of(app));
    dir.write("config.hex", ihex_of(config));
    // Crop to a window of the merged data, fill it, a CRC-32 just after it.
    const uint32_t first = base + rng() % 0x800;
    const uint32_t last = base + 0x3000 + rng() % 0x1800;
    const uint32_t crc_at = last + 1;
    RunResult ours = run_tessvar(
        dir, {"build", "-o", "ours.bin", "--crop", hex(first) + "-" + hex(last), "--fill", "0xA5",
              "--range", hex(first) + "-" + hex(last + 4), "--checksum",
              "CRC-32/ISO-HDLC@" + hex(crc_at), "boot.hex", "app.srec", "config.hex"});
    ASSERT_EQ(ours.status, 0) << ours.err;
    RunResult theirs = testing_support::run_tool(
        srec_cat, {"(",           "boot.hex",  "-intel",  "app.srec",       "-motorola",
                   "config.hex",  "-intel",    ")",       "-crop",          hex(first),
                   hex(last + 1), "-fill",     "0xA5",    hex(first),       hex(last + 1),
                   "-crc32-l-e",  hex(crc_at), "-offset", "-" + hex(first), "-o",
                   "theirs.bin",  "-binary"},
        dir.path());
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    expect_same_bytes(dir.read("ours.bin"), dir.read("theirs.bin"));
    // A hole cut out of the window and a 16-bit sum of the bytes, big
    // endian: srec_cat's negative checksum summing bytes (width 1).
    const uint32_t hole = first + rng() % 0x2000;
    const uint32_t hole_end = hole + rng() % 0x400;
    ours = run_tessvar(
        dir, {"build", "-o", "ours.bin", "--crop", hex(first) + "-" + hex(last), "--exclude",
              hex(hole) + "-" + hex(hole_end), "--range", hex(first) + "-" + hex(last + 2),
              "--checksum", "SUM-16@" + hex(crc_at) + ",be", "boot.hex", "app.srec", "config.hex"});
    ASSERT_EQ(ours.status, 0) << ours.err;
    theirs = testing_support::run_tool(srec_cat,
                                       {"(",
                                        "boot.hex",
                                        "-intel",
                                        "app.srec",
                                        "-motorola",
                                        "config.hex",
                                        "-intel",
                                        ")",
                                        "-crop",
                                        hex(first),
                                        hex(last + 1),
                                        "-exclude",
                                        hex(hole),
                                        hex(hole_end + 1),
                                        "-fill",
                                        "0xFF",
                                        hex(first),
                                        hex(last + 1),
                                        "-checksum-negative-b-e",
                                        hex(crc_at),
                                        "2",
                                        "1",
                                        "-offset",
                                        "-" + hex(first),
                                        "-o",
                                        "theirs.bin",
                                        "-binary"},
                                       dir.path());
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    expect_same_bytes(dir.read("ours.bin"), dir.read("theirs.bin"));
    // The same merge as Intel HEX, gaps filled, read back as data.
    ours = run_tessvar(dir, {"build", "-o", "ours.hex", "--fill", "0", "--record-bytes", "32",
                             "boot.hex", "app.srec", "config.hex"});
    ASSERT_EQ(ours.status, 0) << ours.err;
    const uint32_t lo = merged(merged(boot, app), config).begin()->first;
    const uint32_t hi = merged(merged(boot, app), config).rbegin()->first + 1;
    theirs = testing_support::run_tool(
        srec_cat,
        {"(", "boot.hex", "-intel", "app.srec", "-motorola", "config.hex", "-intel", ")", "-fill",
         "0", hex(lo), hex(hi), "-o", "theirs.hex", "-intel"},
        dir.path());
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    EXPECT_TRUE(read_back(dir.read("ours.hex")) == read_back(dir.read("theirs.hex")));
  }
}

}  // namespace
