// Address shift: every data byte moved by the offset and rewritten by the
// writer of its own form; the input's own address, header and end records
// are not copied.
#include "morbel_support.h"

namespace morbel_test {
namespace {

const std::string START = "Convert start(address change)!!!\n";

struct Case {
  const char* what;
  std::string input;
  std::string option;
  std::string console_out;  // between the start message and the end message
  int status;
};

class Shift : public Morbel {
 protected:
  void check(const Case& c) {
    dir.write("in", c.input);
    RunResult r = run({"in", c.option});
    EXPECT_EQ(r.status, c.status) << c.what;
    std::string end = c.status ? "Convert error end!!!\n\n" : "Convert end!!!\n\n";
    EXPECT_EQ(r.out, console(START + c.console_out + end)) << c.what;
  }
};

TEST_F(Shift, MovesEveryByte) {
  const Case cases[] = {
      {"four bytes by +1000", crlf(":0400100001020304D6\n:00000001FF\n"), "+1000",
       ":0410100001020304D2\n:00000001FF\n", 0},
      {"02 base", crlf(":020000021000EC\n:0100000011EE\n"), "+1",
       ":020000021000EC\n:0100010011ED\n:00000001FF\n", 0},
      {"04 base", crlf(":020000040001F9\n:0100000011EE\n"), "+1",
       ":020000021000EC\n:0100010011ED\n:00000001FF\n", 0},
      {"a record across 64 KiB does not wrap", crlf(":04FFFE0001020304FB\n"), "+2",
       ":020000021000EC\n:0400000001020304F2\n:00000001FF\n", 0},
      {"below zero wraps", crlf(":0100100011DE\n"), "-20",
       ":02000004FFFFFC\n:01FFF00011FF\n:00000001FF\n", 0},
      {"S0 dropped, S-records stay S-records", crlf("S00600004844521B\nS104001011DA\nS9030000FC\n"),
       "+100", "S104011011D9\nS9030000FC\n", 0},
      {"lines after the end record that hold no data are not read",
       crlf(":0100000011EE\n:00000001FF\n# "
            "note\n:00000001FF\n:020000040001F9\n:zz\n:0100050022D8\n"),
       "+1", ":0100010011ED\n:00000001FF\n", 0},
      {"no end record: normal end", crlf("S104001011DA\n"), "+1", "S104001111D9\nS9030000FC\n", 0},
      {"blank lines and comments are skipped", crlf("\n# comment\n:0100000011EE\n"), "+1",
       ":0100010011ED\n:00000001FF\n", 0},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(Shift, Failures) {
  const Case cases[] = {
      {"HEX type 03", crlf(":0100000011EE\n:0400000300001000E9\n"), "+1",
       "ERROR :0400000300001000E9\n\n", 1},
      {"S7 end record", crlf("S104001011DA\nS70500000000FA\n"), "+1", "ERROR S70500000000FA\n\n",
       1},
      {"a comment beginning with Start", crlf("Start of image\n"), "+1", "ERROR Start of image\n\n",
       1},
      // One form per file: the first line of the other form is refused.
      {"mixed forms", crlf(":0100000011EE\nS104001022C9\n"), "+1", "ERROR S104001022C9\n\n", 1},
      // A record cut short is refused with the line, however short.
      {"a ':' line cut before its type", crlf(":0100\n"), "+1", "ERROR :0100\n\n", 1},
      {"a bare S9", crlf("S9\n"), "+1", "ERROR S9\n\n", 1},
      {"nothing that is a record", crlf("\nhello\n"), "+1", "", 1},
      // Records too short for their fields are refused with the line as read.
      {"count beyond the line", crlf(":10000000AABB\n"), "+1", "ERROR :10000000AABB\n\n", 1},
      {"04 without its base", crlf(":02000004\n"), "+1", "ERROR :02000004\n\n", 1},
      {"S-record data without digits", crlf("S1050010zzzz\n"), "+1", "ERROR S1050010zzzz\n\n", 1},
      // Data behind the end record (two files joined with cat) are never
      // left out without a word: the conversions and -F take them.
      {"data after the end record", crlf(":0100000011EE\n:00000001FF\n:0100050022D8\n"), "+1",
       "ERROR :0100050022D8\n\n", 1},
      {"S-record data after S9 and a header",
       crlf("S104001011DA\nS9030000FC\nS00600004844521B\nS104002022B9\n"), "+1",
       "ERROR S104002022B9\n\n", 1},
  };
  for (const auto& c : cases) check(c);
}

TEST_F(Shift, FailedRunLeavesCompleteLinesOnly) {
  std::string in;
  for (unsigned i = 0; i < 3; ++i)
    in += ihex_record(0, i * 0x100, std::vector<unsigned>(16, i)) + "\n";
  dir.write("in", crlf(in + ":0400000500001000E7\n"));
  RunResult r = run({"in", "+1", "out.hex"});
  EXPECT_EQ(r.status, 1);
  // Two records were complete when the bad line came; the third was pending.
  EXPECT_EQ(dir.read("out.hex"), crlf(ihex_record(0, 1, std::vector<unsigned>(16, 0)) + "\n" +
                                      ihex_record(0, 0x101, std::vector<unsigned>(16, 1)) + "\n"));
  dir.write("in", crlf("hello\n"));
  EXPECT_EQ(run({"in", "+1", "out.hex"}).status, 1);
  EXPECT_EQ(dir.read("out.hex"), "");
}

}  // namespace
}  // namespace morbel_test
