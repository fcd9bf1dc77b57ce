// Format conversion in all six directions, the binary image, and every
// refusal, checked on exact console and file bytes.
#include "morbel_support.h"

namespace morbel_test {
namespace {

// These messages are kept in UTF-8 with LF ends. They are joined first and passed through
// console() as one string, so they must not be converted here as well.
const std::string START = "Convert start(format change)!!!\n";
const std::string END = "Convert end!!!\n\n";
const std::string ERROR_END = "Convert error end!!!\n\n";
const std::string NOT_HEX = "Intel HEX ﾌｫｰﾏｯﾄ では有りません\n";
const std::string NOT_SREC = "ﾓﾄﾛｰﾗ S ﾌｫｰﾏｯﾄ では有りません\n";
const std::string NOT_ASCENDING = "アドレスが昇順になっていません\n";

// For -IB and -SB, output holds the bytes of out.bin and messages the console text between the
// start and end lines. For the other options output is that console text itself, error messages
// included, and messages is not used.
struct Case {
  const char* what;
  std::string input;  // LF line ends; written with CR LF unless raw
  std::string option;
  std::string output;  // expected console (records included) or file bytes
  int status;
  std::string messages = "";  // console when the output went to a file
};

class Convert : public Morbel {
 protected:
  // Runs input through option: to the console for text outputs, to out.bin
  // for binary ones; checks the status and the bytes.
  void check(const Case& c) {
    // Written byte for byte: rows that want CR LF ends call crlf() themselves, which leaves room
    // for binary inputs and for a last line without an end.
    dir.write("in", c.input);
    // The last letter of the option is the target format, so this picks -IB and -SB. The test is
    // for a capital B, and the option must not be empty.
    bool binary_out = c.option.back() == 'B';
    RunResult r = binary_out ? run({"in", c.option, "out.bin"}) : run({"in", c.option});
    EXPECT_EQ(r.status, c.status) << c.what;
    if (binary_out) {
      EXPECT_EQ(dir.read("out.bin"), c.output) << c.what;
      EXPECT_EQ(r.out, console(START + c.messages + (c.status ? ERROR_END : END))) << c.what;
    } else {
      EXPECT_EQ(r.out, console(START + c.output + (c.status ? ERROR_END : END))) << c.what;
    }
  }
};

// In the HEX input, segment base 1000 means 0x10000, so the record at FFFF puts AA at 0x1FFFF and
// BB at 0x20000. Linear base 0002 then puts 55 at 0x20001. The writer cuts at the 64 KiB boundary
// and joins what is contiguous, so BB and 55 share one S2 record though they came from two.
TEST_F(Convert, SixDirections) {
  const std::string hex = crlf(
      ":0400000001020304F2\n"
      ":020000021000EC\n"  // segment base 0x10000
      ":02FFFF00AABB9B\n"  // crosses into 0x20000
      ":020000040002F8\n"  // linear base 0x20000
      ":0100010055A9\n"
      ":00000001FF\n");
  const std::string srec = crlf(
      "S00600004844521B\n"
      "S10700000102030AEE\n"
      "S2050101FFAA4F\n"  // wrong checksums are not looked at
      "S20602000055BBE7\n"
      "S9030000FC\n");
  // Binary inputs that begin with a zero byte are built with an explicit length; as plain literals
  // they would end at that byte and be empty.
  const Case cases[] = {
      {"-IS", hex, "-IS", "S107000001020304EE\nS20501FFFFAA51\nS206020000BB55E7\nS9030000FC\n", 0},
      {"-SI", srec, "-SI",
       ":04000000010203"
       "0AEC\n:020000021000EC\n:0101FF00AA55\n:020000022000DC\n:020000005"
       "5BBEE\n:00000001FF\n",
       0},
      {"-IB: image from address 0, gaps filled", crlf(":02000400ABCD82\n"), "-IB",
       "\xFF\xFF\xFF\xFF\xAB\xCD", 0},
      {"-SB", crlf("S104000201F8\nS1040004033F\n"), "-SB", "\xFF\xFF\x01\xFF\x03", 0},
      {"-BI", std::string("\x00\x11\x22", 3), "-BI", ":03000000001122CA\n:00000001FF\n", 0},
      {"-BS", std::string("\x00\x11\x22", 3), "-BS",
       "S106000000112"
       "2C6\nS9030000FC\n",
       0},
      {"-IB of a HEX holding only its end record", crlf(":00000001FF\n"), "-IB", "", 0},
      {"-BI of an empty file", "", "-BI", ":00000001FF\n", 0},
  };
  for (const auto& c : cases) check(c);
}

// The reader takes each record by itself. A base record replaces the one before: linear 0001
// followed by segment 1000 gives 0x10000, not the sum 0x20000. End records do not stop the
// reading; a 0x1A does. An S3 count of 5 is used up by four address bytes and the checksum, which
// leaves no data.
TEST_F(Convert, RecordsAreReadAsTheyStand) {
  const Case cases[] = {
      {"04 then 02: the 02 base alone", crlf(":020000040001F9\n:020000021000EC\n:0100000011EE\n"),
       "-IS", "S20501000011E8\nS9030000FC\n", 0},
      {"data behind the end record", crlf(":00000001FF\n:0100000011EE\n"), "-IS",
       "S104000011EA\nS9030000FC\n", 0},
      {"data behind S9", crlf("S9030000FC\nS104000011EA\n"), "-SI", ":0100000011EE\n:00000001FF\n",
       0},
      {"S0 S5 S7 S8 S9 carry no data",
       crlf("S0030000FC\nS5030001FB\nS70500000000FA\nS804000000FB\n"), "-SI", ":00000001FF\n", 0},
      {"S3 with count 5 carries no data", crlf("S30501000000F9\n"), "-SI", ":00000001FF\n", 0},
      {"other HEX types are skipped",
       crlf(":0400000300001000E9\n:0400000500001000E7\n:0100000011EE\n"), "-IS",
       "S104000011EA\nS9030000FC\n", 0},
      {"a record cut before its type is refused", crlf(":0100\n:0100000011EE\n"), "-IS", NOT_HEX,
       1},
      {"lower-case digits", crlf(":01000000abEE\n"), "-IS", "S1040000AB50\nS9030000FC\n", 0},
      {"descending records are the writer's business", crlf(":0100100022CD\n:0100000011EE\n"),
       "-IS", "S104001022C9\nS104000011EA\nS9030000FC\n", 0},
      {"no line end on the last line", ":0100000011EE", "-IS", "S104000011EA\nS9030000FC\n", 0},
      {"0x1A ends the input", ":0100000011EE\r\n\x1A:garbage\r\n", "-IS",
       "S104000011EA\nS9030000FC\n", 0},
  };
  for (const auto& c : cases) check(c);
}

// Rows with a good record before the bad line expect the message alone: the data already read are
// not printed.
TEST_F(Convert, Refusals) {
  // 261 characters in all. The first piece starts with ':' but the second starts with '0', and
  // that is what gets refused. Shaping with -F has its own, longer limit.
  std::string long_line = ":" + std::string(260, '0') + "\n";
  const Case cases[] = {
      {"blank line in HEX", crlf(":0100000011EE\n\n"), "-IS", NOT_HEX, 1},
      {"HEX line without ':'", crlf("hello\n"), "-IS", NOT_HEX, 1},
      {"blank line in S-records", crlf("S104000011EA\n\n"), "-SI", NOT_SREC, 1},
      {"lower-case s", crlf("s104000011EA\n"), "-SI", NOT_SREC, 1},
      {"a line of 255 characters or more comes in two pieces", crlf(long_line), "-IS", NOT_HEX, 1},
      // Records too short for their fields are format errors, never read past the line.
      {"count asks for more data than the line holds", crlf(":10000000AABB\n"), "-IS", NOT_HEX, 1},
      {"count without a digit", crlf(":zz000000AA\n"), "-IS", NOT_HEX, 1},
      {"data pair without a digit", crlf(":02000000AAzz00\n"), "-IS", NOT_HEX, 1},
      {"02 record without its base", crlf(":02000002\n"), "-IS", NOT_HEX, 1},
      {"S-record with no address", crlf("S1\n"), "-SI", NOT_SREC, 1},
      {"S-record shorter than its count", crlf("S1130000AABB\n"), "-SI", NOT_SREC, 1},
  };
  for (const auto& c : cases) check(c);
}

// An image is written front to back, so an address below the next free one cannot be placed. With
// one byte written at 0, the next free address is 1, and a second record at 0 fails. The run ends
// with status 1, but out.bin keeps what was written up to then, leading fill included.
TEST_F(Convert, BinaryImageNeedsAscendingAddresses) {
  const Case cases[] = {
      {"descending records keep what was written", crlf(":0200100011229B\n:0100000033CC\n"), "-IB",
       std::string(16, '\xFF') + "\x11\x22", 1, NOT_ASCENDING},
      {"a repeated record fails at its first byte", crlf(":0100000011EE\n:0100000011EE\n"), "-IB",
       "\x11", 1, NOT_ASCENDING},
      {"S-records too", crlf("S104001022C9\nS104000011EA\n"), "-SB",
       std::string(16, '\xFF') + "\x22", 1, NOT_ASCENDING},
      {"a fill code above FF gives its low 8 bits", crlf(":0100020011EC\n"), "-IB", "\xFF\xFF\x11",
       0},
  };
  for (const auto& c : cases) check(c);
  // check() passes out.bin without a fill code, so the case with one is run by hand: 1A5 keeps A5,
  // which fills addresses 0 and 1 before the byte at 2.
  dir.write("in", crlf(":0100020011EC\n"));
  ASSERT_EQ(run({"in", "-IB", "out.bin,1A5"}).status, 0);
  EXPECT_EQ(dir.read("out.bin"), "\xA5\xA5\x11");
}

// Linear base 0100 is address 0x01000000, so 16777216 fill bytes come before the one data byte.
TEST_F(Convert, LargeGapsAreFilledInFull) {
  dir.write("in", crlf(":020000040100F9\n:0100000011EE\n"));  // one byte at 16 MiB
  ASSERT_EQ(run({"in", "-IB", "out.bin,00"}).status, 0);
  std::string image = dir.read("out.bin");
  ASSERT_EQ(image.size(), 0x1000001u);
  // With a fill of 00, the first other byte must be the last one, 0x11. This checks the whole gap
  // in one search.
  EXPECT_EQ(image.find_first_not_of('\0'), 0x1000000u);
}

// The folder nodir does not exist, so the output cannot be created. The start message is already
// out by then, and the error gives the path as typed.
TEST_F(Convert, OpenErrorsNameTheFile) {
  dir.write("in", crlf(":0100000011EE\n"));
  RunResult r = run({"in", "-IS", "nodir/out.mot"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, console(START + "File open error [nodir/out.mot]!!!\n" + ERROR_END));
}

}  // namespace
}  // namespace morbel_test
