// Format shaping: runs of data sorted by address and re-cut by the writer.
#include <fcntl.h>
#include <unistd.h>

#include "morbel_support.h"

namespace morbel_test {
namespace {

const std::string kStart = "Convert start!!!\n";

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
    EXPECT_EQ(r.out, console(kStart + c.console_out + end)) << c.what;
  }
};

TEST_F(Reformat, SortsRunsAndRecutsRecords) {
  const Case cases[] = {
      {"contiguous short records join", crlf(hex_run(0, 8, 0) + hex_run(8, 8, 8) + ":00000001FF\n"),
       hex_run(0, 16, 0) + ":00000001FF\n", 0},
      {"a later run with lower addresses comes first",
       crlf(hex_run(0x100, 16, 0x40) + hex_run(0, 16, 0)), hex_run(0, 16, 0) + hex_run(0x100, 16, 0x40) + ":00000001FF\n",
       0},
      {"A, B, C: C does not extend B; A and C join",
       crlf(hex_run(0, 16, 0) + hex_run(0x1000, 16, 0x80) + hex_run(0x10, 16, 0x10)),
       hex_run(0, 16, 0) + hex_run(0x10, 16, 0x10) + hex_run(0x1000, 16, 0x80) + ":00000001FF\n", 0},
      {"lines before the first record are ignored, blank lines skipped",
       crlf("garbage line\n" + hex_run(0x10, 2, 1) + "\n" + hex_run(0, 2, 5)),
       hex_run(0, 2, 5) + hex_run(0x10, 2, 1) + ":00000001FF\n", 0},
      {"only S0 and S9", crlf("S00600004844521B\nS9030000FC\n"), "S9030000FC\n", 0},
      {"equal starts in file order", crlf(hex_run(0, 1, 0xAA) + hex_run(0x10, 1, 0) + hex_run(0, 1, 0xBB)),
       hex_run(0, 1, 0xAA) + hex_run(0, 1, 0xBB) + hex_run(0x10, 1, 0) + ":00000001FF\n", 0},
      {"data behind the end record", crlf(":00000001FF\n" + hex_run(0, 1, 1)), hex_run(0, 1, 1) + ":00000001FF\n", 0},
      {"a run across a 04 record stays one run",
       crlf(":02000004FFFFFC\n" + hex_run(0xFFF0, 16, 0) + ":020000040001F9\n" + hex_run(0, 16, 16) +
            ":020000040000FA\n" + hex_run(0, 1, 0x99)),
       hex_run(0, 1, 0x99) + ":020000021000EC\n" + hex_run(0, 16, 16) + ":02000004FFFFFC\n" +
           hex_run(0xFFF0, 16, 0) + ":00000001FF\n",
       0},
      {"S-records", crlf("S104001022C9\nS104000011EA\nS104000133E7\nS9030000FC\n"),
       "S10500001133B6\nS104001022C9\nS9030000FC\n", 0},
      {"after detection the record mark is not looked at",
       crlf(":0100000011EE\nX0100010022DC\n"), ":020000001122CB\n:00000001FF\n", 0},
  };
  for (const auto& c : cases) check(c);
}

// Starts at 0x80000000 and above sort after every lower start.
TEST_F(Reformat, StartsCompareAsUnsigned) {
  check({"unsigned order", crlf(":0200000480007A\n" + hex_run(0, 1, 0x80) + ":020000040000FA\n" + hex_run(0, 1, 0)),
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

TEST_F(Reformat, LongLinesComeInPiecesInBothPasses) {
  // A 99-character piece holds a whole record of 45 bytes; the rest of the
  // line is a piece of its own, which is no data record, in both passes.
  std::string record45 = ":2D000000" + std::string(90, 'A');
  dir.write("in", crlf(hex_run(0x10, 1, 1) + record45 + "ZZZZZZZZZZZZ\n" + hex_run(0, 1, 2)));
  RunResult r = run({"in", "-F"});
  EXPECT_EQ(r.status, 0);
  std::string want = ihex_record(0, 0, std::vector<unsigned>(16, 0xAA)) + "\n" +
                     ihex_record(0, 0x10, std::vector<unsigned>(16, 0xAA)) + "\n" +
                     ihex_record(0, 0x20, std::vector<unsigned>(13, 0xAA)) + "\n" + hex_run(0, 1, 2) +
                     hex_run(0x10, 1, 1) + ":00000001FF\n";
  EXPECT_EQ(r.out, console(kStart + want + "Convert end!!!\n\n"));
}

// Runs that begin beyond 2 GiB into the file are found and written: file
// positions are 64-bit. The file is sparse: a line of 2.1 GiB of NUL bytes
// before the first record mark (ignored, as any lines before it), then two
// runs in descending address order.
TEST_F(Reformat, RunsBeyondTwoGiBIntoTheFile) {
  const off_t start = off_t{0x86000000};
  std::string records = crlf(std::string(1, '\n') + hex_run(0x20, 2, 0xA0) + hex_run(0, 2, 0xB0));
  int fd = open(dir.file("in").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  bool written = ftruncate(fd, start) == 0 &&
                 pwrite(fd, records.data(), records.size(), start) == static_cast<ssize_t>(records.size());
  close(fd);
  if (!written) GTEST_SKIP() << "no room for a sparse 2 GiB file here";
  RunResult r = run({"in", "-F", "out.hex"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(dir.read("out.hex"), crlf(hex_run(0, 2, 0xB0) + hex_run(0x20, 2, 0xA0) + ":00000001FF\n"));
}

}  // namespace
}  // namespace morbel_test
