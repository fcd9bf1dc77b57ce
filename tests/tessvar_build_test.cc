// tessvar build, run as a user runs it: merges under every overlap rule,
// crop, exclude, offset, fill, range, pad, checksums (the catalogue's check
// values, a slot in a gap and on data), record layouts (sizes 1 and 255,
// S1/S2/S3 against addresses that do not fit, segments, LF, S0, start
// records), binary output from the lowest address, the size limit, and an
// output that stays as it was when a build fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tessvar_support.h"

namespace {

using namespace tessvar_test;

// CRC-32/ISO-HDLC a bit at a time, apart from tessvar's tables.
uint32_t crc32_bits(const std::string& bytes) {
  // The register starts as all ones and is complemented at the end. Bits go in lowest first, so
  // the polynomial is the reflected one and the register shifts right.
  uint32_t c = 0xFFFFFFFF;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return ~c;
}

std::string le32(uint32_t v) {
  // Lowest byte first: 0x12345678 becomes 78 56 34 12. The shifts bind tighter than the masks, so
  // v >> 8 & 0xFF is (v >> 8) & 0xFF.
  return bytes_of({v & 0xFF, v >> 8 & 0xFF, v >> 16 & 0xFF, v >> 24});
}

// --- merging ---------------------------------------------------------------

struct overlap_case {
  // Empty leaves --overlap off the command line, which tests the default.
  std::string rule;
  bool b_equal;  // b's overlapping bytes equal a's
  int status;
  image expected;          // when status is 0
  std::string error_part;  // when it is not
};

TEST(TessvarBuild, OverlapRules) {
  // a covers 0x100-0x11F and b covers 0x110-0x12F, so the 16 bytes at 0x110-0x11F are in both.
  const image a = block(0x100, 0x20, 0xAA);
  const image b = block(0x110, 0x20, 0xBB);
  // Holds a's 0xAA in the shared 16 bytes and b's 0xBB after them, so the overlap is there but the
  // bytes agree.
  const image b_same = merged(block(0x110, 0x10, 0xAA), block(0x120, 0x10, 0xBB));
  // What --overlap first must give: a whole, and b from 0x120 on. With last, b is whole and a ends
  // at 0x10F. Both are put together from blocks that do not overlap, so the expected images do not
  // depend on how merged treats a clash.
  const image first = merged(a, block(0x120, 0x10, 0xBB));
  const image last = merged(block(0x100, 0x10, 0xAA), b);
  const std::vector<overlap_case> cases = {
      {"", false, 1, {}, "a.hex and b.hex overlap at 0x00000110-0x0000011F"},
      {"error", false, 1, {}, "a.hex and b.hex overlap at 0x00000110-0x0000011F"},
      {"first", false, 0, first, ""},
      {"last", false, 0, last, ""},
      {"same", true, 0, first, ""},
      {"same", false, 1, {}, "with different bytes (first at 0x00000110)"},
  };
  for (const overlap_case& c : cases) {
    SCOPED_TRACE("--overlap " + c.rule);
    TempDir dir;
    dir.write("a.hex", ihex_of(a));
    dir.write("b.hex", ihex_of(c.b_equal ? b_same : b));
    std::vector<std::string> args = {"build", "-o", "out.hex", "a.hex", "b.hex"};
    // Goes in right after the word build, ahead of -o and the inputs.
    if (!c.rule.empty()) args.insert(args.begin() + 1, {"--overlap", c.rule});
    RunResult r = run_tessvar(dir, args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(read_back(dir.read("out.hex")), c.expected);
    } else {
      EXPECT_NE(r.err.find(c.error_part), std::string::npos) << r.err;
      // A refused merge must not leave even an empty output behind.
      EXPECT_FALSE(dir.exists("out.hex"));
    }
  }
}

TEST(TessvarBuild, AddressGivenTwiceInOneInputIsAnOverlap) {
  TempDir dir;
  // The first record fills 0x10-0x13 and the second writes 0x12-0x13 again, so the message names
  // the same file on both sides.
  dir.write("twice.hex", record_text::ihex_record(0, 0x10, {1, 2, 3, 4}) + "\r\n" +
                             record_text::ihex_record(0, 0x12, {9, 9}) + "\r\n:00000001FF\r\n");
  RunResult r = run_tessvar(dir, {"build", "-o", "out.hex", "twice.hex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("twice.hex and twice.hex overlap at 0x00000012-0x00000013"),
            std::string::npos)
      << r.err;
  // Within one file, last means the later record: 1 and 2 stay at 0x10 and 0x11, and the two nines
  // replace 3 and 4.
  r = run_tessvar(dir, {"build", "--overlap", "last", "-o", "out.hex", "twice.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_back(dir.read("out.hex")), (image{{0x10, 1}, {0x11, 2}, {0x12, 9}, {0x13, 9}}));
}

TEST(TessvarBuild, BinaryInputsAtTheirLoadAddresses) {
  TempDir dir;
  dir.write("boot.bin", bytes_of({1, 2, 3, 4}));
  dir.write("app.dat", bytes_of({5, 6}));
  // boot.bin has no @ADDRESS and loads at 0; app.dat loads at the address after its name. The HEX
  // output has to carry both, 128 MiB apart.
  RunResult r = run_tessvar(dir, {"build", "-o", "out.hex", "boot.bin", "app.dat@0x08000000"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_back(dir.read("out.hex")),
            (image{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0x08000000, 5}, {0x08000001, 6}}));
  // A HEX file given a load address would load its characters as bytes:
  // refused when its name and its content both say so.
  dir.write("app.hex", ihex_of(block(0x10, 4, 7)));
  dir.write("app.srec", srec_of(block(0x10, 4, 7)));
  // Named like a HEX file, but its bytes 0, 1, 2 are not HEX text, so the load address further
  // down is accepted and the bytes land at 0x20-0x22.
  dir.write("raw.hex", bytes_of({0, 1, 2}));
  for (const std::string text : {"app.hex", "app.srec"}) {
    r = run_tessvar(dir, {"build", "-o", "moved.hex", text + "@0x08000000"});
    EXPECT_EQ(r.status, 1) << text;
    EXPECT_NE(r.err.find(text + "@0x08000000: the file holds"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("name it without @ADDRESS (" + text + ")"), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("moved.hex"));
  }
  r = run_tessvar(dir, {"build", "-o", "raw.srec", "raw.hex@0x20"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_back(dir.read("raw.srec")), (image{{0x20, 0}, {0x21, 1}, {0x22, 2}}));
}

// --- crop, exclude, offset, fill, range --------------------------------------

struct shaping_case {
  std::vector<std::string> options;
  image expected;
};

TEST(TessvarBuild, CropExcludeOffsetFillRangePad) {
  // Data at 0x1000-0x100F and 0x1020-0x102F, with a 16-byte gap between them, so a case can cut
  // into either block, span the gap or fill it.
  const image in = merged(block(0x1000, 0x10, 0x11), block(0x1020, 0x10, 0x22));
  // Range ends are inclusive, and 1000-1003 without 0x is still hexadecimal. --range 0xFF8-0x1013
  // both cuts and fills: 8 bytes of 0xFF before the data, the 16 data bytes, then 4 more of 0xFF,
  // with the block at 0x1020 gone. --pad-to names the first address not filled: 0x1034 adds
  // 0x1030-0x1033. A --crop given twice keeps both ranges.
  const std::vector<shaping_case> cases = {
      {{"--crop", "0x1008-0x1027"}, merged(block(0x1008, 8, 0x11), block(0x1020, 8, 0x22))},
      {{"--crop", "1000-1003", "--crop", "0x102E-0x2000"},
       merged(block(0x1000, 4, 0x11), block(0x102E, 2, 0x22))},
      {{"--exclude", "0x1004-0x102B"}, merged(block(0x1000, 4, 0x11), block(0x102C, 4, 0x22))},
      {{"--offset", "0x08000000"},
       merged(block(0x08001000, 0x10, 0x11), block(0x08001020, 0x10, 0x22))},
      {{"--offset", "-0x1000"}, merged(block(0, 0x10, 0x11), block(0x20, 0x10, 0x22))},
      {{"--fill", "0x5A"},
       merged(merged(block(0x1000, 0x10, 0x11), block(0x1010, 0x10, 0x5A)),
              block(0x1020, 0x10, 0x22))},
      {{"--range", "0xFF8-0x1013"},
       merged(block(0xFF8, 8, 0xFF), merged(block(0x1000, 0x10, 0x11), block(0x1010, 4, 0xFF)))},
      {{"--crop", "0x1020-0x102F", "--pad-to", "0x1034", "--fill", "0"},
       merged(block(0x1020, 0x10, 0x22), block(0x1030, 4, 0))},
  };
  for (const shaping_case& c : cases) {
    std::string name;
    for (const std::string& o : c.options) name += o + " ";
    SCOPED_TRACE(name);
    TempDir dir;
    dir.write("in.hex", ihex_of(in));
    std::vector<std::string> args = {"build", "-o", "out.hex"};
    // The options go between the output and the input; the input comes last.
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("in.hex");
    RunResult r = run_tessvar(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_back(dir.read("out.hex")), c.expected);
  }
}

TEST(TessvarBuild, RangesAtZeroAndAtTheTopOfTheSpace) {
  TempDir dir;
  // Each byte holds the low byte of its own address, so data that moved would not compare equal.
  // The two blocks touch address 0 and address 0xFFFFFFFF, where a 32-bit address plus or minus
  // one wraps round.
  const image low = pattern(0, 0x10, [](uint32_t a) { return a; });
  const image high = pattern(0xFFFFFFF0, 0x10, [](uint32_t a) { return a & 0xFF; });
  dir.write("in.hex", ihex_of(merged(low, high)));
  // Keeps four bytes at each end. The second range ends at 0xFFFFFFFF, whose exclusive end,
  // 0x100000000, does not fit in 32 bits.
  RunResult r = run_tessvar(dir, {"build", "-o", "ends.hex", "--crop", "0-3", "--crop",
                                  "0xFFFFFFFC-0xFFFFFFFF", "in.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_back(dir.read("ends.hex")),
            merged(pattern(0, 4, [](uint32_t a) { return a; }),
                   pattern(0xFFFFFFFC, 4, [](uint32_t a) { return a & 0xFF; })));
  // Eight bytes up to the last address. The range drops the low block, so the binary does not have
  // to span the whole space.
  r = run_tessvar(dir, {"build", "-o", "top.bin", "--range", "0xFFFFFFF8-0xFFFFFFFF", "in.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("top.bin"), bytes_of({0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF}));
  // Data at both ends of the space in one text output: the span is 4 GiB, but just the 32 data
  // bytes are written.
  r = run_tessvar(dir, {"build", "-o", "s.srec", "in.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_back(dir.read("s.srec")), merged(low, high));
  // Moved past either end of the space.
  r = run_tessvar(dir, {"build", "-o", "x.hex", "--offset", "1", "in.hex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("outside 0x00000000-0xFFFFFFFF"), std::string::npos) << r.err;
  // Here the low block is the one that leaves the space, as address 0 would become -1; with an
  // offset of 1 it is the byte at 0xFFFFFFFF. Neither may wrap round to the other end.
  r = run_tessvar(dir, {"build", "-o", "x.hex", "--offset", "-1", "in.hex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(dir.exists("x.hex"));
}

// --- binary output and its size ---------------------------------------------

TEST(TessvarBuild, BinaryBeginsAtTheLowestAddress) {
  TempDir dir;
  // Four bytes at 0x08000000 and two at 0x08000008, which leaves a gap of four. The binary starts
  // at 0x08000000, with no filler for the addresses below it.
  dir.write("app.hex", ihex_of(merged(block(0x08000000, 4, 0x11), block(0x08000008, 2, 0x22))));
  RunResult r = run_tessvar(dir, {"build", "-o", "app.bin", "app.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("app.bin"),
            bytes_of({0x11, 0x11, 0x11, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0x22, 0x22}));
  // The count takes in the filled gap: 4 + 4 + 2 = 10.
  EXPECT_EQ(r.out, "app.bin: binary, 0x08000000-0x08000009, 10 data bytes\n");
  // A range whose two ends are equal holds one byte, and the message then says byte, not bytes.
  r = run_tessvar(dir, {"build", "-o", "one.bin", "--range", "0x08000000-0x08000000", "app.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "one.bin: binary, 0x08000000-0x08000000, 1 data byte\n");
  // Writes over the app.bin of the first run; the gap now holds 0 in place of the default 0xFF.
  r = run_tessvar(dir, {"build", "-o", "app.bin", "--fill", "0", "app.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("app.bin"), bytes_of({0x11, 0x11, 0x11, 0x11, 0, 0, 0, 0, 0x22, 0x22}));
}

TEST(TessvarBuild, SizeLimitNamesBothEnds) {
  TempDir dir;
  dir.write("boot.hex", ihex_of(block(0x08000000, 0x10, 1)));
  dir.write("ram.hex", ihex_of(block(0x20000000, 0x10, 2)));
  // From 0x08000000 to 0x2000000F a binary would take 0x18000010 bytes, a little over 384 MiB, for
  // 32 bytes of data. The message has to name the file at each end, so that a user sees which
  // input lies far off.
  RunResult r = run_tessvar(dir, {"build", "-o", "all.bin", "boot.hex", "ram.hex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("0x08000000-0x0800000F (boot.hex)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("0x20000000-0x2000000F (ram.hex)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--max-size"), std::string::npos) << r.err;
  EXPECT_FALSE(dir.exists("all.bin"));
  // Text output without filling has no gaps to write.
  r = run_tessvar(dir, {"build", "-o", "all.hex", "boot.hex", "ram.hex"});
  EXPECT_EQ(r.status, 0) << r.err;
  dir.write("near.hex", ihex_of(block(0x1000, 0x10, 3)));
  r = run_tessvar(dir, {"build", "-o", "n.bin", "--max-size", "0x800", "boot.hex@0", "near.hex"});
  EXPECT_EQ(r.status, 1) << r.err;
  // 8K is 8192 bytes, enough for the 0x1010 (4112) that the range asks for. The data starts at
  // 0x1000, so the first 4096 bytes are fill.
  r = run_tessvar(dir,
                  {"build", "-o", "n.bin", "--max-size", "8K", "--range", "0-0x100F", "near.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("n.bin").size(), 0x1010u);
}

// --- checksums ---------------------------------------------------------------

TEST(TessvarBuild, ChecksumsMatchTheCatalogue) {
  struct check {
    std::string algo;
    std::string stored;  // little endian
  };
  // The stored bytes are those of the text 123456789. CRC-32/ISO-HDLC gives 0xCBF43926, stored 26
  // 39 F4 CB. The sums are stored negated: the characters add up to 0x1DD, so SUM-8 stores 0x100 -
  // 0xDD = 0x23 and SUM-16 stores 0x10000 - 0x1DD = 0xFE23. The lower-case name shows that case
  // does not matter, and CRC-16/CCITT-FALSE must give the same value as CRC-16/IBM-3740.
  const std::vector<check> checks = {
      {"CRC-32/ISO-HDLC", bytes_of({0x26, 0x39, 0xF4, 0xCB})},
      {"crc-32/mpeg-2", bytes_of({0xE7, 0xE6, 0x76, 0x03})},
      {"CRC-16/IBM-3740", bytes_of({0xB1, 0x29})},
      {"CRC-16/CCITT-FALSE", bytes_of({0xB1, 0x29})},
      {"CRC-16/XMODEM", bytes_of({0xC3, 0x31})},
      {"SUM-8", bytes_of({0x100 - (0x1DD & 0xFF)})},
      {"SUM-16", bytes_of({0x23, 0xFE})},
      {"SUM-32", bytes_of({0x23, 0xFE, 0xFF, 0xFF})},
  };
  for (const check& c : checks) {
    SCOPED_TRACE(c.algo);
    TempDir dir;
    // Nine bytes loaded at 0, so a slot at address 9 follows them with no gap and no fill enters
    // the sum.
    dir.write("check.bin", "123456789");
    RunResult r =
        run_tessvar(dir, {"build", "-o", "out.bin", "--checksum", c.algo + "@9", "check.bin"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("out.bin"), "123456789" + c.stored);
    // The same value highest byte first, as the be suffix asks; for SUM-8, one byte long, the two
    // forms are equal.
    std::string big(c.stored.rbegin(), c.stored.rend());
    r = run_tessvar(dir, {"build", "-o", "be.bin", "--checksum", c.algo + "@9,be", "check.bin"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("be.bin"), "123456789" + big);
  }
}

TEST(TessvarBuild, ChecksumSlotInAGapOnDataAndOutsideTheRange) {
  TempDir dir;
  // Sixteen bytes, loaded at 0x1000-0x100F in the runs below.
  const std::string data = "0123456789ABCDEF";
  dir.write("app.bin", data);
  // In a gap: the gap counts as fill, the slot's own bytes do not.
  RunResult r = run_tessvar(
      dir, {"build", "-o", "gap.bin", "--checksum", "CRC-32/ISO-HDLC@0x101C", "app.bin@0x1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The slot is at 0x101C, so the checksum covers the 16 data bytes and the 12 bytes of 0xFF at
  // 0x1010-0x101B, and stops before its own four bytes.
  const std::string filled = data + std::string(12, '\xFF');
  EXPECT_EQ(dir.read("gap.bin"), filled + le32(crc32_bits(filled)));
  // A text output without --fill: the same value, the gap left out.
  r = run_tessvar(
      dir, {"build", "-o", "gap.hex", "--checksum", "CRC-32/ISO-HDLC@0x101C", "app.bin@0x1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  image expected = pattern(0x1000, 16, [&](uint32_t a) { return data[a - 0x1000]; });
  const std::string crc = le32(crc32_bits(filled));
  // The slot's bytes are part of the expected image, while 0x1010-0x101B stay absent from it: they
  // count in the sum but are not written.
  for (uint32_t i = 0; i < 4; ++i) expected[0x101C + i] = static_cast<uint8_t>(crc[i]);
  EXPECT_EQ(read_back(dir.read("gap.hex")), expected);
  // Over a chosen range, inside the data's span.
  r = run_tessvar(dir, {"build", "-o", "part.bin", "--checksum", "CRC-32/ISO-HDLC@0x1010",
                        "--checksum-range", "0x1000-0x1003", "app.bin@0x1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  // --checksum-range takes in the first four characters alone, and the slot at 0x1010 follows the
  // data directly.
  EXPECT_EQ(dir.read("part.bin"), data + le32(crc32_bits("0123")));
  // On data, past the end of the space, outside --range: refused.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--checksum", "CRC-32/ISO-HDLC@0x100E"},
        std::vector<std::string>{"--checksum", "CRC-16/XMODEM@0xFFFFFFFF"},
        std::vector<std::string>{"--range", "0x1000-0x100F", "--checksum", "SUM-8@0x1010"}}) {
    // The three refused slots: 0x100E-0x1011 covers the last two data bytes; two bytes at
    // 0xFFFFFFFF would need address 0x100000000; 0x1010 is one past the end of --range.
    std::vector<std::string> args = {"build", "-o", "bad.bin"};
    args.insert(args.end(), bad.begin(), bad.end());
    args.push_back("app.bin@0x1000");
    r = run_tessvar(dir, args);
    EXPECT_EQ(r.status, 1) << bad[1];
    EXPECT_FALSE(dir.exists("bad.bin"));
  }
  // Repeats the first refused slot to check the wording, which has to name the data that is in the
  // way and the input as the user typed it.
  r = run_tessvar(
      dir, {"build", "-o", "bad.bin", "--checksum", "CRC-32/ISO-HDLC@0x100E", "app.bin@0x1000"});
  EXPECT_NE(
      r.err.find("the checksum at 0x0000100E lies on data (0x00001000-0x0000100F app.bin@0x1000)"),
      std::string::npos)
      << r.err;
  r = run_tessvar(dir, {"build", "-o", "bad.bin", "--checksum", "CRC-99@0", "app.bin@0x1000"});
  // An unknown algorithm is a mistake in the command line and gives 2; the refusals above depend
  // on the input's addresses and give 1.
  EXPECT_EQ(r.status, 2);
}

// --- record layouts ------------------------------------------------------------

TEST(TessvarBuild, RecordSizesOneAnd255) {
  TempDir dir;
  // 600 bytes at 0x7F00-0x8157, more than two records of 255. The addresses fit in 16 bits, so the
  // S-record output uses S1. Neighbouring bytes differ, so a record placed one address off would
  // show.
  const image in = pattern(0x7F00, 600, [](uint32_t a) { return a * 7; });
  dir.write("in.hex", ihex_of(in));
  for (const std::string out : {"r.hex", "r.srec"}) {
    for (const std::string size : {"1", "255", "250"}) {
      // An S-record's count byte also covers the address and the checksum. With an S3 address that
      // leaves 255 - 4 - 1 = 250 data bytes, the largest size accepted for this format.
      if (size == "255" && out == "r.srec") continue;
      SCOPED_TRACE(out + " " + size);
      RunResult r = run_tessvar(dir, {"build", "-o", out, "--record-bytes", size, "in.hex"});
      ASSERT_EQ(r.status, 0) << r.err;
      const std::string text = dir.read(out);
      EXPECT_EQ(read_back(text), in);
      const size_t n = std::stoul(size);
      // The first line is a full data record, since neither output begins with another record for
      // this input.
      const std::string first = text.substr(0, text.find('\r'));
      if (out == "r.hex")
        EXPECT_EQ(first.substr(1, 2), record_text::hex_pair(static_cast<unsigned>(n)));
      else  // S1: the count takes in 2 address bytes and the checksum
        EXPECT_EQ(first.substr(0, 4), "S1" + record_text::hex_pair(static_cast<unsigned>(n + 3)));
    }
  }
  // One above the limit. It is refused as a usage error although this data would go into S1
  // records, which have room for 252.
  RunResult r = run_tessvar(dir, {"build", "-o", "x.srec", "--record-bytes", "251", "in.hex"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("1 to 250"), std::string::npos) << r.err;
  for (const std::string bad : {"0", "256", "x"}) {
    r = run_tessvar(dir, {"build", "-o", "x.hex", "--record-bytes", bad, "in.hex"});
    EXPECT_EQ(r.status, 2) << bad;
  }
}

TEST(TessvarBuild, SrecTypesAgainstAddressesThatDoNotFit) {
  struct srec_case {
    uint32_t address;
    std::string out;
    std::string type;  // --srec-type, or empty
    std::string mark;  // the data records' type, or empty when refused
  };
  // Each block is 16 bytes long, and its last address decides the type: 0xFFF0 ends at 0xFFFF and
  // fits S1, while 0xFFF8 ends at 0x10007 and does not, though it starts below the limit. The
  // endings .s19, .s28 and .s37 fix S1, S2 and S3; .srec takes the smallest type that fits.
  // --srec-type goes before the ending, so auto lets o.s19 hold S2.
  const std::vector<srec_case> cases = {
      {0xFFF0, "o.srec", "", "S1"},     {0x10000, "o.srec", "", "S2"},
      {0xFFFFF0, "o.srec", "", "S2"},   {0x1000000, "o.srec", "", "S3"},
      {0x10, "o.srec", "3", "S3"},      {0x10, "o.s28", "", "S2"},
      {0xFFF0, "o.s19", "", "S1"},      {0x10000, "o.s19", "", ""},
      {0xFFF8, "o.srec", "1", ""},      {0x1000000, "o.s28", "", ""},
      {0x1000000, "o.srec", "2", ""},   {0xFFFFFFF0, "o.s37", "", "S3"},
      {0x10000, "o.s19", "auto", "S2"},
  };
  for (const srec_case& c : cases) {
    SCOPED_TRACE(c.out + " " + c.type + " at " + std::to_string(c.address));
    TempDir dir;
    dir.write("in.hex", ihex_of(block(c.address, 0x10, 0x5A)));
    std::vector<std::string> args = {"build", "-o", c.out, "--no-start", "in.hex"};
    if (!c.type.empty()) args.insert(args.begin() + 1, {"--srec-type", c.type});
    RunResult r = run_tessvar(dir, args);
    if (c.mark.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("does not fit an S"), std::string::npos) << r.err;
      EXPECT_FALSE(dir.exists(c.out));
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = dir.read(c.out);
    EXPECT_EQ(text.substr(0, 2), c.mark);
    EXPECT_EQ(read_back(text), block(c.address, 0x10, 0x5A));
    // The end record matches: S9 for S1, S8 for S2, S7 for S3.
    const char end = static_cast<char>('0' + 10 - (c.mark[1] - '0'));
    // Hexadecimal digits contain no S, so the last S in the text starts the end record.
    const std::string last = text.substr(text.rfind("S"), 2);
    EXPECT_EQ(last, std::string("S") + end);
  }
}

TEST(TessvarBuild, IntelHexAddressingLineEndsHeaderAndStart) {
  TempDir dir;
  std::string in = ihex_of(block(0x12340, 4, 0x77));
  // The start record, type 5 with address 0x00012345, has to come before the end record, as
  // anything after that is refused.
  in.insert(in.rfind(":00000001FF"),
            record_text::ihex_record(5, 0, {0x00, 0x01, 0x23, 0x45}) + "\r\n");
  dir.write("in.hex", in);
  RunResult r = run_tessvar(dir, {"build", "-o", "lin.hex", "in.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  // 0x12340 is split in two: an 04 record gives the upper half, 0x0001, and the data record the
  // lower half, 0x2340. The start address is written whole.
  EXPECT_EQ(dir.read("lin.hex"), record_text::ihex_record(4, 0, {0, 1}) + "\r\n" +
                                     record_text::ihex_record(0, 0x2340, {0x77, 0x77, 0x77, 0x77}) +
                                     "\r\n" +
                                     record_text::ihex_record(5, 0, {0x00, 0x01, 0x23, 0x45}) +
                                     "\r\n" + ":00000001FF\r\n");
  r = run_tessvar(
      dir, {"build", "-o", "seg.hex", "--ihex-address", "segment", "--line-end", "lf", "in.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The 02 record gives segment 0x1000, which stands for 0x10000, and the data record adds 0x2340.
  // The start becomes an 03 record, 1000:2345, which is 0x12345 again. Lines end in LF.
  EXPECT_EQ(dir.read("seg.hex"),
            record_text::ihex_record(2, 0, {0x10, 0}) + "\n" +
                record_text::ihex_record(0, 0x2340, {0x77, 0x77, 0x77, 0x77}) + "\n" +
                record_text::ihex_record(3, 0, {0x10, 0x00, 0x23, 0x45}) + "\n" + ":00000001FF\n");
  // --start replaces the input's own start address, 0x12345.
  r = run_tessvar(dir, {"build", "-o", "s.srec", "--header", "HDR", "--start", "0x8000", "in.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string s = dir.read("s.srec");
  // HDR is 48 44 52; with the count, 06, and a zero address the sum is 0xE4, and its complement is
  // 0x1B.
  EXPECT_EQ(s.substr(0, s.find('\n') + 1), "S00600004844521B\r\n");
  // The data at 0x12340 needs S2 records, so the end record is S8 with a three-byte address, even
  // though 0x8000 would fit in two. The count is 4 and the checksum 0xFF - 0x84 = 0x7B.
  EXPECT_EQ(s.substr(s.rfind("S8")),
            "S804008000" + record_text::hex_pair((0xFF - (4 + 0x80)) & 0xFF) + "\r\n");
  // The longest header an S0 record holds, whole.
  r = run_tessvar(dir, {"build", "-o", "long.srec", "--header", std::string(252, 'h'), "in.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string long_s0 = dir.read("long.srec");
  EXPECT_EQ(long_s0.substr(0, 8), "S0FF0000");
  EXPECT_EQ(long_s0.find('\r'), 4 + 2 * 0xFFu);  // S0, the count, 255 bytes
  r = run_tessvar(dir, {"build", "-o", "none.hex", "--no-start", "in.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("none.hex").find(":04000005"), std::string::npos);
  // The start address moves with the data: moved past the top, it is
  // refused rather than left out, unless --no-start leaves it out.
  r = run_tessvar(dir, {"build", "-o", "top.hex", "--offset", "0xFFFEDCBC", "in.hex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("moves start address 0x00012345 (in.hex) outside"), std::string::npos)
      << r.err;
  EXPECT_FALSE(dir.exists("top.hex"));
  r = run_tessvar(dir,
                  {"build", "-o", "top.hex", "--offset", "0xFFFEDCBC", "--no-start", "in.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_back(dir.read("top.hex")), block(0xFFFFFFFC, 4, 0x77));
  // The data would move to 0x102340, past the 1 MiB that segment records are used for, so the
  // message points to the linear form.
  r = run_tessvar(dir, {"build", "-o", "far.hex", "--ihex-address", "segment", "--offset",
                        "0xF0000", "in.hex"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--ihex-address linear"), std::string::npos) << r.err;
}

// An 03 record's CS:IP written as 03 again keeps its CS: 1234:5678 and
// 1000:79B8 name the same byte, but a program entered under the other CS
// finds its near jumps and data elsewhere. An offset of whole paragraphs
// moves the CS; any other offset leaves only the address to keep.
TEST(TessvarBuild, SegmentStartKeepsItsCodeSegment) {
  TempDir dir;
  // The 02 record sets segment 0x1234, so the one data byte lies at 0x12340 + 0x5678 = 0x179B8,
  // the same byte that the start address of in.hex names.
  std::string in = record_text::ihex_record(2, 0, {0x12, 0x34}) + "\r\n" +
                   record_text::ihex_record(0, 0x5678, {0x90}) + "\r\n";
  dir.write("in.hex",
            in + record_text::ihex_record(3, 0, {0x12, 0x34, 0x56, 0x78}) + "\r\n:00000001FF\r\n");
  dir.write("top.hex",
            in + record_text::ihex_record(3, 0, {0xFF, 0xFF, 0xFF, 0xFF}) + "\r\n:00000001FF\r\n");
  struct start_case {
    std::string input, offset;
    std::vector<unsigned> cs_ip;
  };
  // An offset of 0x100 is 16 paragraphs, so CS goes from 0x1234 to 0x1244 and IP stays 0x5678.
  // 0x108 is not a multiple of 16: the address 0x179B8 becomes 0x17AC0 and is split afresh as
  // 1000:7AC0. FFFF:FFFF must come through unchanged, although it names an address that a fresh
  // split could not give.
  const std::vector<start_case> cases = {
      {"in.hex", "0", {0x12, 0x34, 0x56, 0x78}},
      {"in.hex", "0x100", {0x12, 0x44, 0x56, 0x78}},
      {"in.hex", "-0x100", {0x12, 0x24, 0x56, 0x78}},
      {"in.hex", "0x108", {0x10, 0x00, 0x7A, 0xC0}},  // not whole paragraphs: 0x17AC0
      {"top.hex", "0", {0xFF, 0xFF, 0xFF, 0xFF}},     // 0x10FFEF, past 1 MiB
  };
  for (const start_case& c : cases) {
    SCOPED_TRACE(c.input + " --offset " + c.offset);
    RunResult r = run_tessvar(dir, {"build", "-o", "out.hex", "--ihex-address", "segment",
                                    "--offset", c.offset, c.input});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = dir.read("out.hex");
    const std::string start = record_text::ihex_record(3, 0, c.cs_ip) + "\r\n:00000001FF\r\n";
    // Compares the end of the output alone. The min keeps the subtraction from going below zero
    // when the output is shorter than the expected text; substr would then throw and hide the real
    // output.
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), start.size())), start) << out;
  }
}

// --- inputs that are refused, outputs that stay ---------------------------------

TEST(TessvarBuild, BadInputsAreRefusedAndTheOutputStays) {
  struct bad_case {
    std::string name;
    std::string bytes;
    std::string error_part;
  };
  const std::string good = ihex_of(block(0, 4, 1));
  // The cases break one rule at a time where they can. In sum.hex the bytes add up to 8, so the
  // checksum should be F8, not F6. The checksum in type.hex is right (06 + FA = 0x100), which
  // leaves the type as the one thing wrong. The S-record in mixed.hex is well formed too; what is
  // refused is its place after an Intel HEX line.
  const std::vector<bad_case> cases = {
      {"sum.hex", ":0400000001010101F6\r\n:00000001FF\r\n", "sum.hex: line 1: wrong checksum"},
      {"cut.hex", ":04000000010101\r\n", "cut.hex: line 1: the record's count does not match"},
      {"digit.hex", ":0400000001G10101F6\r\n", "not a hexadecimal digit"},
      {"type.hex", ":00000006FA\r\n", "unknown record type"},
      {"after.hex", good + good, "a record after the end record"},
      {"mixed.hex", good.substr(0, good.find('\n') + 1) + "S1030000FC\r\n",
       "line 2: an S-record line"},
      {"text.txt", "hello\n", "neither Intel HEX nor S-records"},
      {"empty.hex", "", "empty file"},
      // Cut at a line's end: well formed line by line, but not whole.
      {"short.hex", good.substr(0, good.rfind(":00000001FF")),
       "short.hex: no end record after line 1"},
      {"short.srec", srec_of(block(0, 4, 1)).substr(0, srec_of(block(0, 4, 1)).rfind("S7")),
       "short.srec: no end record after line 1"},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.name, c.bytes);
    // An output from an earlier run, which a failing build must neither empty nor replace.
    dir.write("out.hex", "old");
    RunResult r = run_tessvar(dir, {"build", "-o", "out.hex", c.name});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.error_part), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("out.hex"), "old");
    // dir.list() gives sorted names, and a case name can fall on either side of out.hex (after.hex
    // before it, sum.hex after it). The comparison also shows that no temporary file is left.
    std::vector<std::string> names = {c.name, "out.hex"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.list(), names);
  }
}

// S5 and S6 count the data records before them: a file that lost lines in
// its middle says so there. Counted modulo the field's width.
TEST(TessvarBuild, CountRecordsMatchTheDataRecords) {
  struct count_case {
    unsigned type;    // 5 or 6
    uint32_t counts;  // what the record says
    bool good;
  };
  // S5 and S6 lay out as S1 and S2 without data: the same digits after the type.
  auto count_record = [](unsigned type, uint32_t n) {
    // Type 5 is built as S1, with the count in the 16-bit address field, and type 6 as S2, with 24
    // bits.
    std::string line = record_text::srec_record(type - 4, n, {});
    // The checksum does not cover the type digit, so it stays right after this change.
    line[1] = static_cast<char>('0' + type);
    return line + "\r\n";
  };
  std::string data;
  // Three records of four bytes at 0, 4 and 8, which together read back as 1, 2, 3, 4 repeated
  // over 12 addresses.
  for (uint32_t i = 0; i < 3; ++i)
    data += record_text::srec_record(1, 4 * i, {1, 2, 3, 4}) + "\r\n";
  for (const count_case& c : std::vector<count_case>{
           {5, 3, true}, {6, 3, true}, {5, 2, false}, {5, 4, false}, {6, 0x1000003, true}}) {
    SCOPED_TRACE(testing::Message() << "S" << c.type << " " << c.counts);
    TempDir dir;
    dir.write("in.srec", data + count_record(c.type, c.counts) + "S9030000FC\r\n");
    RunResult r = run_tessvar(dir, {"build", "-o", "out.hex", "in.srec"});
    if (c.good) {
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(read_back(dir.read("out.hex")),
                pattern(0, 12, [](uint32_t a) { return a % 4 + 1; }));
    } else {
      EXPECT_EQ(r.status, 1);
      // Compares the whole of standard error. The text says S5 because both failing cases are of
      // that type; a failing S6 case would need it taken from c.type.
      EXPECT_EQ(r.err, "tessvar: in.srec: line 4: the S5 record counts " +
                           std::to_string(c.counts) + " data records, the file has 3 before it\n");
      EXPECT_FALSE(dir.exists("out.hex"));
    }
  }
}

TEST(TessvarBuild, StandardInput) {
  SKIP_ON_WEB_BUILD("the page gives a run no standard input");
  TempDir dir;
  dir.write("in.srec", srec_of(block(0x2000, 8, 9)));
  // The last argument names the file given as standard input; the lone - tells tessvar to read it.
  RunResult r = run_tessvar(dir, {"build", "-o", "out.hex", "-"}, "C", "in.srec");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_back(dir.read("out.hex")), block(0x2000, 8, 9));
  // With - as the output there is no file ending to choose the form from, so --format is needed.
  r = run_tessvar(dir, {"build", "-o", "-", "--format", "bin", "-"}, "C", "in.srec");
  ASSERT_EQ(r.status, 0) << r.err;
  // Exactly the eight data bytes: a result line such as the one printed for a file output would
  // spoil the binary.
  EXPECT_EQ(r.out, std::string(8, '\x09'));
  // Standard input can be read through just once, so naming it twice is a usage error.
  r = run_tessvar(dir, {"build", "-o", "x.hex", "-", "-"}, "C", "in.srec");
  EXPECT_EQ(r.status, 2);
}

TEST(TessvarBuild, StandardOutput) {
  TempDir dir;
  dir.write("in.srec", srec_of(block(0x2000, 8, 9)));
  RunResult r =
      run_tessvar(dir, {"build", "-o", "-", "--format", "srec", "--srec-type", "1", "in.srec"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The input has no start address, so the end record carries 0: S9 03 0000, checksum 0xFF - 3 =
  // 0xFC.
  EXPECT_EQ(r.out,
            record_text::srec_record(1, 0x2000, {9, 9, 9, 9, 9, 9, 9, 9}) + "\r\nS9030000FC\r\n");
  r = run_tessvar(dir, {"build", "-o", "-", "in.srec"});
  EXPECT_EQ(r.status, 2);  // no form for standard output
  // Also shows that no file named - was made.
  EXPECT_EQ(dir.list(), std::vector<std::string>{"in.srec"});
}

// Standard output appended to an input (">> in.hex") would get the image or
// the results written into the file being read: refused, the message on
// standard error, the file as it was. Elsewhere the results go there.
TEST(TessvarBuild, StandardOutputThatIsAnInputIsRefused) {
  SKIP_ON_WEB_BUILD("standard output is the page's, never a file");
  using namespace testing_support;
  const std::string in = ihex_of(block(0x2000, 8, 9));
  struct redirect_case {
    std::vector<std::string> args;
    int status;
  };
  // in.hex stands first in one command and last in others, since any input counts, not just the
  // first. The build into out.hex is refused too, because its result line would go to standard
  // output. diff gives 2 for this failure where the other commands give 1.
  const std::vector<redirect_case> cases = {
      {{"build", "-o", "-", "--format", "ihex", "in.hex"}, 1},
      {{"build", "-o", "out.hex", "other.hex", "in.hex"}, 1},
      {{"info", "other.hex", "in.hex"}, 1},
      {{"diff", "in.hex", "other.hex"}, 2},
  };
  for (const redirect_case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " >> in.hex");
    TempDir dir;
    dir.write("in.hex", in);
    dir.write("other.hex", ihex_of(block(0x3000, 8, 9)));
    // Standard output is opened for appending, as >> does it; opened the other way it would empty
    // in.hex before tessvar ran. The locale is set in the child alone, to keep the messages in the
    // wording compared below.
    child ch = launch(tool_command(TESSVAR, c.args),
                      {dir.path(), stream::null(), stream::file(dir.file("in.hex"), true),
                       stream::pipe(), [] { setenv("LC_ALL", "C", 1); }});
    std::string err;
    // Standard output is a file here, so there is one pipe to read and nothing to collect for out.
    read_pipes(ch, nullptr, &err);
    EXPECT_EQ(wait_child(ch.pid).status, c.status);
    EXPECT_EQ(err,
              "tessvar: in.hex: standard output leads to this input file; what tessvar prints "
              "would go into it\n");
    EXPECT_EQ(dir.read("in.hex"), in);
    // The second case must not have made out.hex either.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"in.hex", "other.hex"}));
  }
  TempDir dir;
  dir.write("in.hex", in);
  // The opposite case: the same kind of redirection to a file that is not an input has to work.
  child ch = launch(tool_command(TESSVAR, {"info", "in.hex"}),
                    {dir.path(), stream::null(), stream::file(dir.file("log.txt")), stream::pipe(),
                     [] { setenv("LC_ALL", "C", 1); }});
  std::string err;
  read_pipes(ch, nullptr, &err);
  EXPECT_EQ(wait_child(ch.pid).status, 0) << err;
  // 18 is the length of the expected first line with its LF; what info prints after it is not
  // checked here.
  EXPECT_EQ(dir.read("log.txt").substr(0, 18), "in.hex: Intel HEX\n");
}

TEST(TessvarBuild, ByteOrderMarkBlankLinesAndLowerCase) {
  TempDir dir;
  // Mixed-case digits, LF line ends and an empty line after a UTF-8 byte order mark. The checksum
  // is right: 02 + 0A + 0B = 0x17, and 0x17 + 0xE9 = 0x100. The colon also ends the \xBF escape,
  // which would take in further hexadecimal digits.
  dir.write("bom.hex", "\xEF\xBB\xBF:020000000a0bE9\n\n:00000001ff\n");
  RunResult r = run_tessvar(dir, {"build", "-o", "out.hex", "bom.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_back(dir.read("out.hex")), (image{{0, 0x0A}, {1, 0x0B}}));
}

}  // namespace

namespace {

// A signal while the output is being written leaves the old output and no
// temporary file: 256 MiB of fill keep the run writing long enough. Under
// Wine, SIGINT reaches the program as the console's Ctrl-C, which ends it
// with STATUS_CONTROL_C_EXIT (0xC000013A, its low byte the status); other
// signals end Wine itself.
TEST(TessvarBuild, ACaughtSignalRemovesTheTemporaryFile) {
  SKIP_ON_WEB_BUILD("the page has no signals");
  const bool windows = testing_support::windows_build();
  const std::vector<int> signals =
      windows ? std::vector<int>{SIGINT} : std::vector<int>{SIGINT, SIGTERM};
  for (int sig : signals) {
    SCOPED_TRACE(sig);
    TempDir dir;
    dir.write("in.hex", ihex_of(block(0, 4, 1)));
    dir.write("out.bin", "old");
    // The range is 0x10000000 bytes, and no --max-size is given, so it has to stay within the
    // default limit: a refused run would write nothing to interrupt.
    pid_t pid = testing_support::start_tool(
        TESSVAR, {"build", "-o", "out.bin", "--range", "0-0x0FFFFFFF", "in.hex"}, dir.path(),
        "/dev/null");
    // The test does not know the temporary file's name: whatever dir.list() shows besides the
    // input and the old output counts as one.
    auto has_temporary = [&] {
      for (const std::string& name : dir.list())
        if (name != "in.hex" && name != "out.bin") return true;
      return false;
    };
    // Waits for the file to appear before sending the signal; sent earlier, it could end the run
    // before there was anything to remove. waitpid with WNOHANG gives 0 while the program runs, so
    // the loop also stops if it ends by itself.
    while (!has_temporary() && waitpid(pid, nullptr, WNOHANG) == 0) {
      // One millisecond between looks, short against the time the output takes.
      timespec t = {0, 1000000};
      nanosleep(&t, nullptr);
    }
    kill(pid, sig);
    // 128 + sig is 130 for SIGINT and 143 for SIGTERM.
    EXPECT_EQ(testing_support::wait_tool(pid), windows ? 0x3A : 128 + sig);
    EXPECT_EQ(dir.read("out.bin"), "old");
    // The temporary file seen in the loop above must be gone by the time the program has ended.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"in.hex", "out.bin"}));
  }
}

}  // namespace
