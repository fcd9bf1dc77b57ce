// Format shaping: runs of data sorted by address and re-cut by the writer.
#include <fcntl.h>
#include <unistd.h>

#include "morbel_support.h"

namespace morbel_test {
namespace {

const std::string START = "Convert start!!!\n";

std::string hex_run(unsigned offset, unsigned n, unsigned first) {
  std::vector<unsigned> data;
  for (unsigned i = 0; i < n; ++i) data.push_back((first + i) & 0xFF);
  return ihex_record(0, offset, data) + "\n";
}

struct Case {
  const char* what;
  std::string input;
  std::string console_out;
  int status;
};

class Reformat : public Morbel {
 protected:
  void check(const Case& c) {
    dir.write("in", c.input);
    RunResult r = run({"in", "-F"});
    EXPECT_EQ(r.status, c.status) << c.what;
    std::string end = c.status ? "Convert error end!!!\n\n" : "Convert end!!!\n\n";
    EXPECT_EQ(r.out, console(START + c.console_out + end)) << c.what;
  }
};

// Twenty runs at address 0 among twenty at other addresses, in descending
// order: more than a sort that keeps equal keys in order only for short
// tables (as an insertion sort does) can reorder.
Case many_equal_starts() {
  std::string in, at_zero, others;
  for (unsigned i = 0; i < 40; ++i) {
    std::string run = i % 2 == 0 ? hex_run(0, 1, i) : hex_run((40 - i) * 0x10, 1, i);
    in += run;
    if (i % 2 == 0)
      at_zero += run;
    else
      others = run + others;  // descending in the file, ascending in the output
  }
  return {"more than sixteen runs with equal starts keep file order", crlf(in),
          at_zero + others + ":00000001FF\n", 0};
}

TEST_F(Reformat, SortsRunsAndRecutsRecords) {
  const Case cases[] = {
      many_equal_starts(),
      {"contiguous short records join", crlf(hex_run(0, 8, 0) + hex_run(8, 8, 8) + ":00000001FF\n"),
       hex_run(0, 16, 0) + ":00000001FF\n", 0},
      {"a later run with lower addresses comes first",
       crlf(hex_run(0x100, 16, 0x40) + hex_run(0, 16, 0)),
       hex_run(0, 16, 0) + hex_run(0x100, 16, 0x40) + ":00000001FF\n", 0},
      {"A, B, C: C does not extend B; A and C join",
       crlf(hex_run(0, 16, 0) + hex_run(0x1000, 16, 0x80) + hex_run(0x10, 16, 0x10)),
       hex_run(0, 16, 0) + hex_run(0x10, 16, 0x10) + hex_run(0x1000, 16, 0x80) + ":00000001FF\n",
       0},
      {"lines before the first record are ignored, blank lines skipped",
       crlf("garbage line\n" + hex_run(0x10, 2, 1) + "\n" + hex_run(0, 2, 5)),
       hex_run(0, 2, 5) + hex_run(0x10, 2, 1) + ":00000001FF\n", 0},
      {"only S0 and S9", crlf("S00600004844521B\nS9030000FC\n"), "S9030000FC\n", 0},
      {"equal starts in file order",
       crlf(hex_run(0, 1, 0xAA) + hex_run(0x10, 1, 0) + hex_run(0, 1, 0xBB)),
       hex_run(0, 1, 0xAA) + hex_run(0, 1, 0xBB) + hex_run(0x10, 1, 0) + ":00000001FF\n", 0},
      {"data behind the end record", crlf(":00000001FF\n" + hex_run(0, 1, 1)),
       hex_run(0, 1, 1) + ":00000001FF\n", 0},
      {"a run across a 04 record stays one run",
       crlf(":02000004FFFFFC\n" + hex_run(0xFFF0, 16, 0) + ":020000040001F9\n" +
            hex_run(0, 16, 16) + ":020000040000FA\n" + hex_run(0, 1, 0x99)),
       hex_run(0, 1, 0x99) + ":020000021000EC\n" + hex_run(0, 16, 16) + ":02000004FFFFFC\n" +
           hex_run(0xFFF0, 16, 0) + ":00000001FF\n",
       0},
      {"S-records", crlf("S104001022C9\nS104000011EA\nS104000133E7\nS9030000FC\n"),
       "S10500001133B6\nS104001022C9\nS9030000FC\n", 0},
      {"after detection a line without the mark is a comment",
       crlf(":0100000011EE\nX0100010022DC\n"), ":0100000011EE\n:00000001FF\n", 0},
  };
  for (const auto& c : cases) check(c);
}

// Starts at 0x80000000 and above sort after every lower start.
TEST_F(Reformat, StartsCompareAsUnsigned) {
  check({"unsigned order",
         crlf(":0200000480007A\n" + hex_run(0, 1, 0x80) + ":020000040000FA\n" + hex_run(0, 1, 0)),
         hex_run(0, 1, 0) + ":0200000480007A\n" + hex_run(0, 1, 0x80) + ":00000001FF\n", 0});
}

TEST_F(Reformat, Failures) {
  std::string runs200, runs201;
  for (unsigned i = 0; i < 200; ++i) runs200 += hex_run((199 - i) * 0x20, 1, i);
  runs201 = runs200 + hex_run(0x8000, 1, 0);
  const Case cases[] = {
      {"a 201st run", crlf(runs201), "Table over flow\n", 1},
      {"no record mark anywhere", crlf("hello\n\n"), "infile format error\n", 1},
      {"an empty file", "", "infile format error\n", 1},
      {"count beyond the line", crlf(":10000000AABB\n"), "ERROR :10000000AABB\n\n", 1},
      {"02 without its base", crlf(":0100000011EE\n:02000002\n"), "ERROR :02000002\n\n", 1},
  };
  for (const auto& c : cases) check(c);
  // Nothing is written before the second pass: a refused input leaves the output empty.
  dir.write("in", crlf(runs201));
  EXPECT_EQ(run({"in", "-F", "out.hex"}).status, 1);
  EXPECT_EQ(dir.read("out.hex"), "");
  dir.write("in", crlf(runs200));
  EXPECT_EQ(run({"in", "-F", "out.hex"}).status, 0);
  std::string want;
  for (unsigned i = 0; i < 200; ++i) want += hex_run(i * 0x20, 1, 199 - i);
  EXPECT_EQ(dir.read("out.hex"), crlf(want + ":00000001FF\n"));
}

TEST_F(Reformat, LongestRecordsAreReadWhole) {
  // 255 bytes in one Intel HEX record, 521 characters: read whole in both
  // passes and recut; a line one character longer is refused as too long.
  const std::string record255 = ihex_record(0, 0x20, std::vector<unsigned>(255, 0xAA)) + "\n";
  dir.write("in", crlf(hex_run(0x10, 1, 1) + record255 + hex_run(0, 1, 2)));
  RunResult r = run({"in", "-F"});
  EXPECT_EQ(r.status, 0);
  std::string want = hex_run(0, 1, 2) + hex_run(0x10, 1, 1);
  for (unsigned at = 0x20; at < 0x20 + 255; at += 16)
    want += ihex_record(0, at, std::vector<unsigned>(std::min(16u, 0x20 + 255 - at), 0xAA)) + "\n";
  EXPECT_EQ(r.out, console(START + want + ":00000001FF\n" + "Convert end!!!\n\n"));
  dir.write("in", crlf(hex_run(0x10, 1, 1) + "X" + record255));
  r = run({"in", "-F"});
  EXPECT_EQ(r.status, 0) << "a comment line of any length is skipped";
  const std::string longer = record255.substr(0, record255.size() - 1) + "0";
  dir.write("in", crlf(hex_run(0x10, 1, 1) + longer + "\n"));
  r = run({"in", "-F"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, console(START + "Line too long [" + longer.substr(0, 16) + "...]!!!\n" +
                           "Convert error end!!!\n\n"));
}

// A large file is scanned in two halves at once, split at the first line
// end past its middle. Padding behind a 0x1A moves that middle without
// changing what the file says, so the same records are scanned split at
// chosen lines and, with enough padding, split behind the 0x1A: in one pass.
// Every split must give what one pass gives: output, messages and status.
class ReformatSplit : public Reformat {
 protected:
  // The -F run of text + 0x1A + padding that puts the middle at byte middle.
  RunResult shaped(const std::string& text, size_t middle, const std::string& out) {
    size_t size = 2 * middle;  // the middle is size / 2
    std::string padding = "\x1A";
    while (text.size() + padding.size() < size) padding += std::string(79, 'x') + "\n";
    padding.resize(size - text.size());
    dir.write("in", text + padding);
    return run({"in", "-F", out});
  }

  // One pass: the middle falls behind the 0x1A.
  RunResult one_pass(const std::string& text, const std::string& out) {
    return shaped(text, text.size() + 100, out);
  }

  // Splits at the start of each line named by the start of its text, the
  // first such line from byte from on, against one pass.
  void check_splits(const std::string& text, size_t from,
                    const std::vector<std::string>& at_lines) {
    RunResult want = one_pass(text, "want.hex");
    for (const auto& line : at_lines) {
      size_t at = text.find("\r\n" + line, from);
      ASSERT_NE(at, std::string::npos) << line;
      ASSERT_GT(at, text.size() / 2) << line;
      RunResult got = shaped(text, at + 1, "got.hex");  // at + 1 is the LF
      EXPECT_EQ(got.status, want.status) << line;
      EXPECT_EQ(got.out, want.out) << line;
      EXPECT_TRUE(dir.read("got.hex") == dir.read("want.hex")) << line;
    }
  }

  // Random data as Intel HEX records, moved by offset (when given), without
  // the end record.
  std::string image_hex(unsigned seed, size_t n, const std::string& offset = "") {
    std::string image(n, '\0');
    for (auto& ch : image) ch = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    dir.write("image.bin", image);
    EXPECT_EQ(run({"image.bin", "-BI", "a.hex"}).status, 0);
    std::string name = "a.hex";
    if (!offset.empty()) {
      EXPECT_EQ(run({"a.hex", offset, "b.hex"}).status, 0);
      name = "b.hex";
    }
    std::string hex = dir.read(name);
    return hex.substr(0, hex.size() - 13);
  }
};

TEST_F(ReformatSplit, HalvesGiveWhatOnePassGives) {
  // High data first, then low data whose first window has no base record of
  // its own: it lies at the base the high data left.
  std::string high = image_hex(1, 1700000, "+2FF0000");
  std::string low = image_hex(2, 1600000);
  std::string text = high + low + ":00000001FF\r\n";
  ASSERT_GT(text.size(), 8u << 20);
  const size_t low_at = high.size() - 2;
  check_splits(text, low_at,
               {
                   low.substr(0, 20),  // where the low data begin
                   ":020000021000EC",  // at a 02 record
                   ":10000000",        // just behind it: the base comes from the first half
                   ":10800000",        // inside a window
                   ":00000001FF",      // at the end record
               });
  // A 0x1A in the first half ends the input there: the second half is none of it.
  check_splits(high + "\x1A" + low + ":00000001FF\r\n", low_at, {":10800000"});
  // A line refused in the second half.
  std::string refused = text;
  refused.insert(refused.find(":10800000", refused.size() * 3 / 4), ":10ABCD00GG\r\n");
  check_splits(refused, low_at, {":020000021000EC", ":10ABCD00"});
  EXPECT_EQ(one_pass(refused, "out.hex").status, 1);
  // A table that overflows in the second half, before a refused line.
  std::string runs;
  for (unsigned i = 0; i < 210; ++i) runs += crlf(hex_run(0xF000 - i * 0x20, 1, i));
  std::string overflow = high + ":020000040000FA\r\n" + runs + ":10ABCD00GG\r\n" + low;
  check_splits(overflow, low_at, {runs.substr(0, 20), runs.substr(100 * 15, 9), ":10ABCD00"});
  EXPECT_NE(one_pass(overflow, "out.hex").out.find("Table over flow"), std::string::npos);
}

// A NUL byte is never text: a file of 4 GiB of them (sparse) before its
// records, as a disk image or a binary given as text would be, is refused
// at its first line, without reading on.
TEST_F(Reformat, NulBytesAreRefusedAtOnce) {
  SKIP_ON_WEB_BUILD("a file past 4 GiB does not fit in a page's memory");
  const off_t start = off_t{0x106000000};
  std::string records = crlf(std::string(1, '\n') + hex_run(0x20, 2, 0xA0) + hex_run(0, 2, 0xB0));
  int fd = open(dir.file("in").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  bool written = ftruncate(fd, start) == 0 && pwrite(fd, records.data(), records.size(), start) ==
                                                  static_cast<ssize_t>(records.size());
  close(fd);
  if (!written) GTEST_SKIP() << "no room for a sparse 4 GiB file here";
  RunResult r = run({"in", "-F", "out.hex"});
  EXPECT_EQ(r.status, 1) << r.out;
  const std::string shown = console(START + "ERROR ^@^@^@");
  EXPECT_EQ(r.out.substr(0, shown.size()), shown);
  EXPECT_EQ(dir.read("out.hex"), "");
}

}  // namespace
}  // namespace morbel_test
