// tessvar info and diff, and the command line around every subcommand:
// what a user reads (text and JSON), what a script relies on (exit
// statuses), and the language the messages come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessvar_support.h"

namespace {

using namespace tessvar_test;

// Two runs with a gap, a start record, and an address given twice with the
// same value; LF line ends.
std::string sample_hex() {
  // The 04 record sets the upper address half to 0x0800, so the offsets after it land at
  // 0x08000000, 0x08000004 and 0x08000100. It must come first. The last literal opens with a
  // newline because the 05 record before it has none.
  return record_text::ihex_record(4, 0, {0x08, 0x00}) + "\n" +
         record_text::ihex_record(0, 0x0000, {1, 2, 3, 4, 5, 6, 7, 8}) + "\n" +
         record_text::ihex_record(0, 0x0004, {5, 6}) + "\n" +
         record_text::ihex_record(0, 0x0100, {9, 9, 9, 9}) + "\n" +
         record_text::ihex_record(5, 0, {0x08, 0x00, 0x01, 0x89}) + "\n:00000001FF\n";
}

TEST(TessvarInfo, TextShowsWhatTheImageHolds) {
  TempDir dir;
  dir.write("app.hex", sample_hex());
  RunResult r = run_tessvar(dir, {"info", "app.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Data bytes count what the records carry, 8 + 2 + 4 = 14, while the ranges cover only 12
  // addresses: the two bytes at 0x08000004 come twice and are reported as given twice. The gap is
  // 0x100 - 8 = 248 bytes.
  const std::string shown =
      "app.hex: Intel HEX\n"
      "  records      6 (3 data)\n"
      "  record sizes 8, 4, 2\n"
      "  line ends    LF\n"
      "  data bytes   14\n"
      "  range        0x08000000-0x08000007  8 bytes\n"
      "  gap          0x08000008-0x080000FF  248 bytes\n"
      "  range        0x08000100-0x08000103  4 bytes\n"
      "  lowest       0x08000000\n"
      "  highest      0x08000103\n"
      "  start        0x08000189 (05)\n"
      "  given twice  2 bytes, values agree\n"
      "  checksums    all correct\n";
  EXPECT_EQ(r.out, shown);
  // Cut short after a whole line: shown, with the end record missed.
  std::string cut = sample_hex();
  // Cutting at the end record's colon keeps the newline before it, so the file stops on a whole
  // line and no record is damaged.
  dir.write("app.hex", cut.substr(0, cut.rfind(":00000001FF")));
  r = run_tessvar(dir, {"info", "app.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string cut_shown = shown;
  // Only the record total drops, from 6 to 5, since the end record holds no data. The 10 is the
  // length of the text being replaced.
  cut_shown.replace(cut_shown.find("6 (3 data)"), 10, "5 (3 data)");
  // A missing end record is reported as a last extra line and leaves the exit status at 0; the
  // rest of the text must match the complete file's.
  EXPECT_EQ(r.out, cut_shown + "  end record   none (the file may be cut short)\n");
}

TEST(TessvarInfo, JsonForScripts) {
  TempDir dir;
  dir.write("app.hex", sample_hex());
  // The count constructor is needed here: a plain literal of zero bytes would stop at the first
  // one and give an empty file.
  dir.write("boot.bin", std::string(4, '\0'));
  // The S0 line carries the bytes 48 44 52, the header "HDR". The second S1 record gives 7 at
  // 0x11, where the first gave 2, so one byte is given twice with different values.
  std::string srec = "S00600004844521B\r\n" + record_text::srec_record(1, 0x10, {1, 2}) + "\r\n" +
                     record_text::srec_record(1, 0x11, {7}) + "\r\n";
  // The match starts at the carriage return ending the S0 line, so two characters back is the
  // first checksum digit. Flipping its low bit turns '1' into '0', making 1B into 0B: still hex
  // digits, so the record can be parsed and only its checksum is wrong.
  srec[srec.find("\r\nS1") - 2] ^= 1;  // a wrong checksum on the S0 line
  dir.write("bad.srec", srec + "S9030000FC\r\n");
  // One file of each form, in a fixed order that the output must keep. The @0x100 suffix places
  // the binary, which carries no addresses itself, at 256.
  RunResult r = run_tessvar(dir, {"info", "--json", "app.hex", "boot.bin@0x100", "bad.srec"});
  // Neither the wrong checksum nor the disagreeing byte in bad.srec makes info fail: both are
  // findings to show, with status 0.
  ASSERT_EQ(r.status, 0) << r.err;
  // Addresses are decimal numbers here: 134217728 is 0x08000000 and 134218121 is 0x08000189. What
  // a form cannot have is null, so end_record is null for the binary, not false.
  EXPECT_EQ(r.out,
            "{\"files\":[\n"
            "{\"file\":\"app.hex\",\"form\":\"ihex\",\"records\":6,\"data_records\":3,"
            "\"record_sizes\":[8,4,2],\"line_ends\":\"lf\",\"data_bytes\":14,"
            "\"ranges\":[{\"start\":134217728,\"end\":134217735,\"bytes\":8},"
            "{\"start\":134217984,\"end\":134217987,\"bytes\":4}],"
            "\"gaps\":[{\"start\":134217736,\"end\":134217983,\"bytes\":248}],"
            "\"lowest\":134217728,\"highest\":134217987,"
            "\"start_address\":{\"address\":134218121,\"record\":\"05\"},\"header\":null,"
            "\"given_twice\":{\"bytes\":2,\"agree\":true,\"first_difference\":null},"
            "\"bad_checksums\":{\"count\":0,\"first_line\":null},\"end_record\":true},\n"
            "{\"file\":\"boot.bin@0x100\",\"form\":\"binary\",\"records\":0,\"data_records\":0,"
            "\"record_sizes\":[],\"line_ends\":\"none\",\"data_bytes\":4,"
            "\"ranges\":[{\"start\":256,\"end\":259,\"bytes\":4}],\"gaps\":[],"
            "\"lowest\":256,\"highest\":259,\"start_address\":null,\"header\":null,"
            "\"given_twice\":{\"bytes\":0,\"agree\":true,\"first_difference\":null},"
            "\"bad_checksums\":{\"count\":0,\"first_line\":null},\"end_record\":null},\n"
            "{\"file\":\"bad.srec\",\"form\":\"srec\",\"records\":4,\"data_records\":2,"
            "\"record_sizes\":[2,1],\"line_ends\":\"crlf\",\"data_bytes\":3,"
            "\"ranges\":[{\"start\":16,\"end\":17,\"bytes\":2}],\"gaps\":[],"
            "\"lowest\":16,\"highest\":17,\"start_address\":null,\"header\":\"HDR\","
            "\"given_twice\":{\"bytes\":1,\"agree\":false,\"first_difference\":17},"
            "\"bad_checksums\":{\"count\":1,\"first_line\":1},\"end_record\":true}\n"
            "]}\n");
}

// A script reads the names it gave: a Japanese name comes back as its
// characters, not as the values of its UTF-8 bytes.
TEST(TessvarInfo, JsonGivesFileNamesAsTheirCharacters) {
  TempDir dir;
  dir.write("\u30A2\u30D7\u30EA.hex", ihex_of(block(0, 2, 1)));
  // A UTF-8 locale: Wine takes the command line in the locale's encoding.
  RunResult r = run_tessvar(dir, {"info", "--json", "\u30A2\u30D7\u30EA.hex"}, "C.UTF-8");
  ASSERT_EQ(r.status, 0) << r.err;
  // The comparison is on the encoded bytes of the name, so output that spelled the characters as
  // JSON escapes would fail as well.
  EXPECT_NE(r.out.find("{\"file\":\"\u30A2\u30D7\u30EA.hex\",\"form\":\"ihex\""), std::string::npos)
      << r.out;
}

// Bytes given three times: the first giving disagrees with the second at
// 0x12 and with the third at 0x11. The first difference is the lower one,
// whichever giving shows it.
TEST(TessvarInfo, FirstDifferenceIsTheLowestAddressOfBytesGivenThreeTimes) {
  TempDir dir;
  dir.write("app.hex", record_text::ihex_record(0, 0x10, {1, 1, 1, 1}) + "\n" +
                           record_text::ihex_record(0, 0x10, {1, 1, 2, 1}) + "\n" +
                           record_text::ihex_record(0, 0x10, {1, 3, 1, 1}) + "\n:00000001FF\n");
  RunResult r = run_tessvar(dir, {"info", "app.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The second and third records each repeat all four addresses, so 8 bytes count as given again,
  // although only 4 addresses are involved.
  EXPECT_NE(r.out.find("  given twice  8 bytes, values differ (first at 0x00000011)\n"),
            std::string::npos)
      << r.out;
  r = run_tessvar(dir, {"info", "--json", "app.hex"});
  EXPECT_NE(r.out.find("\"given_twice\":{\"bytes\":8,\"agree\":false,\"first_difference\":17}"),
            std::string::npos)
      << r.out;
}

TEST(TessvarInfo, ARefusedFileIsNamedAndTheOthersShown) {
  TempDir dir;
  dir.write("ok.hex", ihex_of(block(0, 2, 1)));
  // The count byte promises four data bytes, but after the address and type only one byte is left.
  dir.write("cut.hex", ":0400000001\n");
  // Both refused files stand before the good one, so its report proves that info went on after
  // each refusal.
  RunResult r = run_tessvar(dir, {"info", "cut.hex", "missing.hex", "ok.hex"});
  // One refused file is enough for status 1, even though another was shown.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tessvar: cut.hex: line 1: the record's count does not match its length\n"
            "tessvar: missing.hex: cannot open\n");
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "ok.hex: Intel HEX");
}

// One comparison and what diff must answer. The expected text calls the files a and b; the loop
// below puts in the names really passed. Status 0 means the same data, 1 a difference.
struct diff_case {
  std::string name;
  image a, b;
  std::vector<std::string> options;
  int status;
  std::string out;
};

TEST(TessvarDiff, ComparesByContentWhateverTheForm) {
  // Each byte is the low eight bits of its address, so 0x40 distinct values fill 0x1000-0x103F.
  const image base = pattern(0x1000, 0x40, [](uint32_t a) { return a; });
  image changed = base;
  // Flipping a bit guarantees a changed value. 0x1004 and 0x1005 touch and form one range, 0x1030
  // stands alone: 2 ranges, 3 bytes.
  changed[0x1004] ^= 1;
  changed[0x1005] ^= 1;
  changed[0x1030] ^= 1;
  image more = merged(base, block(0x2000, 0x10, 7));
  image one_byte = base;
  one_byte[0x1010] ^= 1;
  image many;
  image many_other;
  // Steps of two leave an unused address between the bytes, so the 25 differences cannot join into
  // one range. The last lies at 0x100 + 2 * 24 = 0x130.
  for (uint32_t i = 0; i < 25; ++i) {
    many[0x100 + 2 * i] = 1;
    many_other[0x100 + 2 * i] = 2;
  }
  const std::vector<diff_case> cases = {
      {"same", base, base, {}, 0, "a and b hold the same data (64 bytes)\n"},
      {"differ",
       base,
       changed,
       {},
       1,
       "differ       0x00001004-0x00001005\ndiffer       0x00001030-0x00001030\n"
       "2 ranges differ, 3 bytes\n"},
      {"only", base, more, {}, 1, "only in b  0x00002000-0x0000200F\n1 range differs, 16 bytes\n"},
      {"one byte",
       base,
       one_byte,
       {},
       1,
       "differ       0x00001010-0x00001010\n1 range differs, 1 byte\n"},
      {"only a",
       more,
       base,
       {},
       1,
       "only in a  0x00002000-0x0000200F\n1 range differs, 16 bytes\n"},
  };
  for (const diff_case& c : cases) {
    // File b is named b.hex in all three forms, so an S-record file passes only if its form is not
    // taken from the extension.
    for (const std::string form : {"hex", "srec", "bin"}) {
      SCOPED_TRACE(c.name + " as " + form);
      TempDir dir;
      dir.write("a.hex", ihex_of(c.a));
      if (form == "hex") dir.write("b.hex", ihex_of(c.b));
      if (form == "srec") dir.write("b.hex", srec_of(c.b));
      if (form == "bin") {
        std::string bytes;
        // Walks from the lowest to the highest address and puts 0xFF into gaps. The image must not
        // be empty, since both ends are dereferenced.
        for (uint32_t at = c.b.begin()->first; at <= c.b.rbegin()->first; ++at)
          bytes += static_cast<char>(c.b.count(at) ? c.b.at(at) : 0xFF);
        // For "only", the image has 0x50 bytes but its span is 0x1010, so the sizes differ and the
        // binary round is skipped.
        if (c.b.size() != bytes.size()) continue;  // a binary has no gaps
        dir.write("b.hex", bytes);
      }
      // A start of 0x1000 gives "b.hex@1000", which has to be read as hexadecimal for the expected
      // addresses to match. This spelling works only for starts that are multiples of 0x1000 with
      // a quotient below 10.
      std::string b =
          form == "bin" ? "b.hex@" + std::to_string(c.b.begin()->first / 0x1000) + "000" : "b.hex";
      RunResult r = run_tessvar(dir, {"diff", "a.hex", b});
      EXPECT_EQ(r.status, c.status) << r.err;
      std::string expected = c.out;
      // The opening "a" has no space before it, so the loops below would miss it. Seven characters
      // are dropped, and the space after "b" stays.
      if (expected.starts_with("a and b ")) expected = "a.hex and " + b + expected.substr(7);
      // The loop ends because the inserted name no longer matches a lone letter between spaces.
      for (size_t at; (at = expected.find(" a ")) != std::string::npos;)
        expected.replace(at, 3, " a.hex ");
      for (size_t at; (at = expected.find(" b ")) != std::string::npos;)
        expected.replace(at, 3, " " + b + " ");
      EXPECT_EQ(r.out, expected);
    }
  }
  TempDir dir;
  dir.write("a.hex", ihex_of(many));
  dir.write("b.hex", ihex_of(many_other));
  RunResult r = run_tessvar(dir, {"diff", "a.hex", "b.hex"});
  EXPECT_EQ(r.status, 1);
  // 20 of the 25 ranges are listed and 5 counted as left over, but the totals still cover all of
  // them.
  EXPECT_NE(r.out.find("... 5 more (--all shows every one)\n25 ranges differ, 25 bytes\n"),
            std::string::npos)
      << r.out;
  r = run_tessvar(dir, {"diff", "--all", "a.hex", "b.hex"});
  EXPECT_NE(r.out.find("differ       0x00000130-0x00000130\n25 ranges"), std::string::npos)
      << r.out;
  // Status 2 keeps a failed comparison apart from status 1, which tells a script that the data
  // differ.
  r = run_tessvar(dir, {"diff", "a.hex", "nothing.hex"});
  EXPECT_EQ(r.status, 2);
  r = run_tessvar(dir, {"diff", "a.hex"});
  EXPECT_EQ(r.status, 2);
}

// --- the command line --------------------------------------------------------

TEST(TessvarCli, HelpVersionAndUsageErrors) {
  TempDir dir;
  dir.write("a.hex", ihex_of(block(0x100, 0x10, 1)));  // each refusal comes before reading it
  RunResult r = run_tessvar(dir, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 41), "Usage: tessvar SUBCOMMAND [options] ...\n\n");
  for (const std::string sub : {"info", "diff", "build"}) {
    r = run_tessvar(dir, {sub, "--help"});
    EXPECT_EQ(r.status, 0) << sub;
    EXPECT_EQ(r.out.substr(0, 15 + sub.size()), "Usage: tessvar " + sub);
    EXPECT_NE(r.out.find("Examples:"), std::string::npos) << sub;
  }
  r = run_tessvar(dir, {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 8), "tessvar ");
  // An empty error leaves the message unchecked: only the status is compared, as for the call with
  // no arguments.
  struct usage_case {
    std::vector<std::string> args;
    std::string error;
  };
  // The 252-byte header limit follows from the S-record count byte: at most 255, less two address
  // bytes and one checksum byte.
  const std::vector<usage_case> cases = {
      {{}, ""},
      {{"frob"}, "tessvar: unknown subcommand 'frob' (info, diff, build)\n"},
      {{"info"}, "tessvar: no input file given\n"},
      {{"info", "--xml", "a"}, "tessvar: unknown option '--xml'\n"},
      {{"build", "a.hex"}, "tessvar: no output file given (-o OUT)\n"},
      {{"build", "-o", "x.elf", "a.hex"},
       "tessvar: cannot tell the output form from 'x.elf': give --format ihex, srec or bin\n"},
      {{"build", "-o", "x.hex", "--overlap", "maybe", "a.hex"},
       "tessvar: --overlap: 'maybe' is not error, first, last, same\n"},
      {{"build", "-o", "x.hex", "--crop", "0x20-0x10", "a.hex"},
       "tessvar: --crop: '0x20-0x10' is not a range START-END\n"},
      {{"build", "-o", "x.hex", "--fill"}, "tessvar: option --fill needs a value\n"},
      {{"build", "-o", "x.hex", "--no-start=1", "a.hex"}, "tessvar: unknown option '--no-start'\n"},
      // A layout that the output form cannot hold is not left out unseen.
      {{"build", "-o", "x.hex", "--header", "v1", "a.hex"},
       "tessvar: --header: Intel HEX output has no header record (only S-records: S0)\n"},
      {{"build", "-o", "x.bin", "--header", "v1", "a.hex"},
       "tessvar: --header: binary output has no header record (only S-records: S0)\n"},
      {{"build", "-o", "x.hex", "--srec-type", "3", "a.hex"},
       "tessvar: --srec-type: Intel HEX output has no S-record type (S1, S2, S3)\n"},
      {{"build", "-o", "x.s37", "--ihex-address", "segment", "a.hex"},
       "tessvar: --ihex-address: S-record output has no Intel HEX address records (02, 04)\n"},
      {{"build", "-o", "x.bin", "--start", "0x100", "a.hex"},
       "tessvar: --start: binary output has no start address record\n"},
      {{"build", "-o", "x.bin", "--line-end", "lf", "a.hex"},
       "tessvar: --line-end: binary output has no line ends\n"},
      {{"build", "--format", "bin", "-o", "x.hex", "--record-bytes", "32", "a.hex"},
       "tessvar: --record-bytes: binary output has no records\n"},
      // Nor is an option the build would otherwise leave out: a second
      // checksum (the first was dropped, its ",be" given to the second), a
      // checksum range with no checksum, padding past the range.
      {{"build", "-o", "x.hex", "--checksum", "SUM-16@0x200,be", "--checksum", "SUM-16@0x300",
        "a.hex"},
       "tessvar: --checksum can be given only once: a build stores one checksum\n"},
      {{"build", "-o", "x.hex", "--checksum-range", "0-0xFF", "a.hex"},
       "tessvar: --checksum-range needs --checksum\n"},
      {{"build", "-o", "x.bin", "--range", "0x100-0x10F", "--pad-to", "0x200", "a.hex"},
       "tessvar: --pad-to 0x00000200 lies beyond --range 0x00000100-0x0000010F, which the output "
       "covers exactly\n"},
      // An S0 record holds 252 bytes of text: a longer one is not cut short.
      {{"build", "-o", "x.srec", "--header", std::string(253, 'h'), "a.hex"},
       "tessvar: --header: '" + std::string(253, 'h') + "' is not a text of up to 252 bytes\n"},
  };
  for (const usage_case& c : cases) {
    r = run_tessvar(dir, c.args);
    EXPECT_EQ(r.status, 2);
    if (!c.error.empty()) {
      EXPECT_EQ(r.err, c.error + "tessvar: see 'tessvar --help'\n");
    }
  }
}

TEST(TessvarCli, OptionValuesAfterAnEqualsSign) {
  TempDir dir;
  dir.write("a.hex", ihex_of(block(0x10, 4, 1)));
  // The range 0x0C-0x13 is 8 bytes, but the data covers only 0x10-0x13, so the fill value supplies
  // the first four.
  RunResult r =
      run_tessvar(dir, {"build", "--output=x.bin", "--fill=0", "--range=0x0C-0x13", "a.hex"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("x.bin"), bytes_of({0, 0, 0, 0, 1, 1, 1, 1}));
}

// --no-start asks for what a binary output is anyway: scripts that pass it
// for every form are not refused.
TEST(TessvarCli, NoStartIsTakenWithEveryForm) {
  TempDir dir;
  dir.write("a.hex", ihex_of(block(0x10, 4, 1)));
  for (const char* out : {"x.bin", "x.hex", "x.srec"}) {
    RunResult r = run_tessvar(dir, {"build", "-o", out, "--no-start", "a.hex"});
    EXPECT_EQ(r.status, 0) << out << ": " << r.err;
  }
  // Without a range the binary begins at the lowest data address, 0x10, with no padding in front.
  EXPECT_EQ(dir.read("x.bin"), bytes_of({1, 1, 1, 1}));
}

TEST(TessvarCli, JapaneseWhenTheUserReadsJapanese) {
  SKIP_ON_FOREIGN_BUILD("the language comes from the system there, not from LC_ALL");
  TempDir dir;
  // The images cover 0-3 and 2-5, so they collide at 2-3 with different values, and the build has
  // a message to translate.
  dir.write("a.hex", ihex_of(block(0, 4, 1)));
  dir.write("b.hex", ihex_of(block(2, 4, 2)));
  RunResult r = run_tessvar(dir, {"build", "-o", "x.hex", "a.hex", "b.hex"}, "ja_JP.UTF-8");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tessvar: a.hex と b.hex が 0x00000002-0x00000003 で重なっています。"
            "--overlap first, last, same で扱いを指定してください\n");
  r = run_tessvar(dir, {"--help"}, "ja_JP.UTF-8");
  // Nine bytes are three characters, each taking three bytes in UTF-8.
  EXPECT_EQ(r.out.substr(0, 9), "使い方");
  // The same failing build in an English locale shows that the language alone changes the message.
  r = run_tessvar(dir, {"build", "-o", "x.hex", "a.hex", "b.hex"}, "en_US.UTF-8");
  EXPECT_EQ(r.err.substr(0, 29), "tessvar: a.hex and b.hex over");
}

}  // namespace
