// Malformed record files in every mode that reads text: a file is either
// read exactly as its well-formed twin, or refused with status 1 and the
// mode's message; never half converted with status 0.
#include <algorithm>
#include <cctype>
#include <map>

#include "morbel_support.h"

namespace morbel_test {
namespace {

// SAME compares console and output file with a run on the row's clean twin. REFUSED wants status 1
// and the error text of the mode.
enum class outcome : uint8_t { SAME, REFUSED };

// The modes that read text, by what they make of a line.
enum mode_class : uint8_t { CONVERSION, SHIFT, SHAPING };

struct Row {
  const char* what;
  bool hex;           // Intel HEX (else S-records)
  std::string input;  // the file as given
  std::string clean;  // its well-formed twin (SAME)
  // Indexed by mode_class, so the order is conversion, shift, shaping. {REFUSED, SAME, SAME} on a
  // comment row means that -IS and -IB turn the file down while +1000 and -F skip the comment.
  outcome by_mode[3];
  // The line a shift or shaping refuses, as its message shows it; empty
  // when only the status and the frame of the console are checked.
  std::string line = "";
  // When set, line holds just the first 16 characters of the record, since the message quotes no
  // more than that before its dots.
  bool too_long = false;
};

// Short names for the table below. They hide no enumerator, because outcome is a scoped enum.
const outcome SAME = outcome::SAME, REFUSED = outcome::REFUSED;

// H1 and H2 adjoin: 41 42 at 0100 and 43 44 at 0102, so a binary made from them ends in "ABCD".
// The constants that follow are built from earlier ones and are initialised in the order written,
// so a part must stay above the text that uses it.
const std::string H1 = ihex_record(0, 0x0100, {0x41, 0x42});
const std::string H2 = ihex_record(0, 0x0102, {0x43, 0x44});
const std::string HEND = ":00000001FF";
const std::string HEX_TEXT = H1 + "\n" + H2 + "\n" + HEND + "\n";
const std::string S1 = srec_record(1, 0x0400, {0xAA, 0xBB});
const std::string S2 = srec_record(1, 0x0402, {0xCC});
const std::string SEND = "S9030000FC";
const std::string SREC_TEXT = S1 + "\n" + S2 + "\n" + SEND + "\n";

// Lowers the S mark along with the hex digits. Lower-case digits are accepted elsewhere, so it is
// the mark that gets such a line refused.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return std::tolower(c); });
  return s;
}

std::string utf16le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  // The braces make a string of two characters, the ASCII one and a NUL. With parentheses the
  // first argument would be a count, and ':' would give 58 NULs.
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}

// The longest records of each form, and the same bytes in 16-byte records.
std::vector<unsigned> ramp(unsigned n) {
  std::vector<unsigned> v;
  // The product is taken before the mask, so i = 37 gives 259 & 0xFF = 3. As 7 is odd, no value
  // repeats within 256 bytes, and a byte that is lost or moved changes the output.
  for (unsigned i = 0; i < n; ++i) v.push_back(i * 7 & 0xFF);
  return v;
}
std::string in_sixteens(bool hex, unsigned n) {
  const std::vector<unsigned> all = ramp(n);
  std::string text;
  for (unsigned at = 0; at < n; at += 16) {
    // The last part may be short: with n = 255 it starts at 240 and holds 15 bytes, with n = 250
    // it holds 10. Without the min the range would run past the end of the vector.
    const std::vector<unsigned> part(all.begin() + at, all.begin() + std::min(n, at + 16));
    text += (hex ? ihex_record(0, at, part) : srec_record(3, at, part)) + "\n";
  }
  return text + (hex ? HEND : SEND) + "\n";
}
// The count field is one byte, so 255 is the most it can state. In an S3 record the count also
// covers four address bytes and the checksum, which leaves 255 - 4 - 1 = 250 for data.
const std::string LONGEST_HEX = ihex_record(0, 0, ramp(255));
const std::string LONGEST_S3 = srec_record(3, 0, ramp(250));
// The checksum's two digits give way to four, so the line grows from 521 to 523 characters while
// its count still says 255.
const std::string TOO_LONG_HEX = LONGEST_HEX.substr(0, LONGEST_HEX.size() - 2) + "0000";

// Inputs are written to disk exactly as they stand here, without a change of line ends. For a
// refused row, line must repeat the bad line with its own line end, or without one where the file
// stops in mid-line: ":0201\n" against ":0201". NUL bytes are expected as ^@. A SAME row needs a
// clean text, a REFUSED one leaves it empty.
std::vector<Row> rows() {
  return {
      // The table, row by row.
      {"a comment first: shaping skips it, the shift refuses a line marked S",
       true,
       "Source: build 12\n" + HEX_TEXT,
       HEX_TEXT,
       {REFUSED, REFUSED, SAME},
       "Source: build 12\n"},
      {"both forms in one file",
       true,
       H1 + "\n" + S1 + "\n" + HEND + "\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       S1 + "\n"},
      {"CR-only line ends",
       true,
       H1 + "\r" + H2 + "\r" + HEND + "\r",
       HEX_TEXT,
       {SAME, SAME, SAME}},
      {"CR-only line ends, S-records",
       false,
       S1 + "\r" + S2 + "\r" + SEND + "\r",
       SREC_TEXT,
       {SAME, SAME, SAME}},
      {"a blank before the mark",
       true,
       H1 + "\n :0201020043447B\n" + HEND + "\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       " :0201020043447B\n"},
      {"a byte-order mark inside the file (two files joined, one saved by Notepad)",
       true,
       H1 + "\n\xEF\xBB\xBF" + H2 + "\n" + HEND + "\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       ""},
      {"a lower-case s",
       false,
       S1 + "\n" + lower(S2) + "\n" + SEND + "\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       lower(S2) + "\n"},
      {"cut inside the last record",
       true,
       H1 + "\n" + H2 + "\n:1001100",
       "",
       {REFUSED, REFUSED, REFUSED},
       ":1001100"},
      {"0G as a data byte",
       true,
       H1 + "\n:02010200430G7B\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       ":02010200430G7B\n"},
      {"-100 as an address",
       true,
       ":02-1000041427B\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       ":02-1000041427B\n"},
      {"-100 as an S-record address",
       false,
       "S105-100AABB95\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       "S105-100AABB95\n"},
      {"a 04 record with two digits",
       true,
       ":0100000410EB\n" + H1 + "\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       ":0100000410EB\n"},
      {"three bytes where the count says one",
       true,
       ":01010000010203F7\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       ":01010000010203F7\n"},
      {"two records on one line",
       true,
       H1 + H2 + "\n" + HEND + "\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       H1 + H2 + "\n"},
      {"two S-records on one line",
       false,
       S1 + " " + S2 + "\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       S1 + " " + S2 + "\n"},
      {"NUL bytes in a line",
       true,
       H1 + "\n" + std::string(3, '\0') + "\n" + H2 + "\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       "^@^@^@\n"},
      {"NUL bytes before the first record, where a comment would be skipped",
       true,
       std::string(3, '\0') + "\n" + HEX_TEXT,
       "",
       {REFUSED, REFUSED, REFUSED},
       "^@^@^@\n"},
      {"a UTF-16 file", true, utf16le(HEX_TEXT), "", {REFUSED, REFUSED, REFUSED}, ""},
      // The rest of the refusals: every field, cut short, digits against the count.
      {"no digit in the count of the first record",
       true,
       ":G201000041427B\n" + HEX_TEXT,
       "",
       {REFUSED, REFUSED, REFUSED},
       ":G201000041427B\n"},
      {"no digit in the type",
       true,
       ":020100G041427B\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       ":020100G041427B\n"},
      {"no digit in the checksum",
       true,
       H1.substr(0, H1.size() - 2) + "zz\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       H1.substr(0, H1.size() - 2) + "zz\n"},
      {"no digit in an S-record's count",
       false,
       S1 + "\nS10z0402CC2C\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       "S10z0402CC2C\n"},
      {"no digit in an S-record's checksum",
       false,
       S1.substr(0, S1.size() - 2) + "g5\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       S1.substr(0, S1.size() - 2) + "g5\n"},
      {"no digit in an S-record's data",
       false,
       "S1050010zzzz\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       "S1050010zzzz\n"},
      {"fewer data digits than the count",
       false,
       "S1060400AABB95\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       "S1060400AABB95\n"},
      {"a count too small for the address",
       false,
       "S3040000100000\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       "S3040000100000\n"},
      {"cut before the type", true, H1 + "\n:0201\n", "", {REFUSED, REFUSED, REFUSED}, ":0201\n"},
      {"a last line cut before the type, no line end",
       true,
       H1 + "\n:0201",
       "",
       {REFUSED, REFUSED, REFUSED},
       ":0201"},
      {"a bare S9", false, S1 + "\nS9\n", "", {REFUSED, REFUSED, REFUSED}, "S9\n"},
      // The longest records, read whole; one character more is too long.
      {"255 bytes in one Intel HEX record",
       true,
       LONGEST_HEX + "\n" + HEND + "\n",
       in_sixteens(true, 255),
       {SAME, SAME, SAME}},
      {"250 bytes in one S3 record",
       false,
       LONGEST_S3 + "\n" + SEND + "\n",
       in_sixteens(false, 250),
       {SAME, SAME, SAME}},
      {"a record line past the longest",
       true,
       TOO_LONG_HEX + "\n",
       "",
       {REFUSED, REFUSED, REFUSED},
       TOO_LONG_HEX.substr(0, 16),
       true},
      // What stays as it was.
      {"blanks after a record",
       true,
       H1 + " \t\n" + H2 + " \n" + HEND + "\n",
       HEX_TEXT,
       {SAME, SAME, SAME}},
      {"CR CR LF line ends",
       true,
       H1 + "\r\r\n" + H2 + "\r\r\n" + HEND + "\r\r\n",
       HEX_TEXT,
       {SAME, SAME, SAME}},
      {"wrong checksums are not verified",
       true,
       H1.substr(0, H1.size() - 2) + "00\n" + H2 + "\n",
       H1 + "\n" + H2 + "\n",
       {SAME, SAME, SAME}},
      {"comment and blank lines: skipped where they were",
       true,
       "# build 12\n" + H1 + "\n\n" + H2 + "\n" + HEND + "\n",
       HEX_TEXT,
       {REFUSED, SAME, SAME},
       ""},
      {"a long comment line",
       false,
       std::string(600, '#') + "\n" + SREC_TEXT,
       SREC_TEXT,
       {REFUSED, SAME, SAME},
       ""},
  };
}

// Closes the console of each refused run. The second line end is the blank line that the tool
// prints last.
const std::string ERROR_END = "Convert error end!!!\n\n";

// check_all() walks the table and hands each fitting pair of row and mode to check(), which runs
// the tool and judges the result with clean() or refusal(). The framework builds a new fixture for
// each test, so the directory and the stored clean runs are not shared between tests.
class StrictRecords : public Morbel {
 protected:
  struct mode {
    std::string option;
    mode_class kind;
    std::string start;
  };
  static std::vector<mode> modes(bool hex) {
    // The two conversions depend on the form of the row, while the shift and the shaping take both
    // forms under one option. A row thus costs four runs on its input, two of them conversions.
    return {{hex ? "-IS" : "-SI", CONVERSION, "Convert start(format change)!!!\n"},
            {hex ? "-IB" : "-SB", CONVERSION, "Convert start(format change)!!!\n"},
            {"+1000", SHIFT, "Convert start(address change)!!!\n"},
            {"-F", SHAPING, "Convert start!!!\n"}};
  }

  // The run of a well-formed twin, once for every row that has it.
  struct clean_run {
    std::string console, file;
  };
  const clean_run& clean(const std::string& text, const std::string& option) {
    // The NUL between text and option keeps two different pairs from joining into the same key.
    // The entry is made before the run, so a twin that fails is reported once and not run again.
    // The returned reference stays valid because later insertions do not move the elements of a
    // map.
    auto [it, fresh] = clean_runs.try_emplace(text + '\0' + option);
    if (fresh) {
      dir.write("clean", text);
      const RunResult want = run({"clean", option, "clean.out"});
      EXPECT_EQ(want.status, 0) << want.out;
      it->second = {want.out, dir.read("clean.out")};
    }
    return it->second;
  }
  std::map<std::string, clean_run> clean_runs;

  // The console a refused run shows.
  static std::string refusal(const Row& row, const mode& m) {
    // Tested before the kind of mode, since an overlong line gives the same message in all of
    // them.
    if (row.too_long) return "Line too long [" + row.line + "...]!!!\n";
    // A conversion names the form it expected and not the line, so its message can be checked in
    // full even where the row gives no line.
    if (m.kind == CONVERSION)
      return row.hex ? "Intel HEX ﾌｫｰﾏｯﾄ では有りません\n" : "ﾓﾄﾛｰﾗ S ﾌｫｰﾏｯﾄ では有りません\n";
    // The line brings its own line end, so a blank line follows it on the console. A line cut off
    // at the end of the file has none, and there the blank line is missing.
    return "ERROR " + row.line + "\n";
  }

  void check(const Row& row, const mode& m) {
    SCOPED_TRACE(std::string(row.what) + " " + m.option);
    dir.write("in", row.input);
    // Old contents show whether the run really replaced the file. A refused shaping, for one, has
    // to leave it empty, not untouched.
    dir.write("out", "stale");
    const RunResult r = run({"in", m.option, "out"});
    const std::string got = dir.read("out");
    if (row.by_mode[m.kind] == SAME) {
      const clean_run& want = clean(row.clean, m.option);
      EXPECT_EQ(r.status, 0) << r.out;
      // The two runs use different file names, so this holds only while a successful run prints
      // neither of them.
      EXPECT_EQ(r.out, want.console);
      EXPECT_TRUE(got == want.file);
      return;
    }
    EXPECT_EQ(r.status, 1) << r.out;
    const std::string start = console(m.start), end = console(ERROR_END);
    // Some rows give no line to compare. For these the start and end messages are checked and the
    // text between is left open, except in the conversions, whose message does not depend on the
    // line.
    if (row.line.empty() && !row.too_long && m.kind != CONVERSION) {
      EXPECT_EQ(r.out.substr(0, start.size()), start);
      EXPECT_TRUE(r.out.ends_with(end)) << r.out;
    } else {
      EXPECT_EQ(r.out, console(m.start + refusal(row, m) + ERROR_END));
    }
    // Not asked of the shift, which writes as it reads and may have put out complete records
    // before it meets the bad line.
    if (m.kind == SHAPING) {
      EXPECT_EQ(got, "");  // nothing is written before the second pass
    }
  }

  // Every row in the modes of one kind (one test a kind, so that the runs
  // spread over parallel test processes).
  void check_all(mode_class kind) {
    for (const Row& row : rows())
      for (const mode& m : modes(row.hex))
        if (m.kind == kind) check(row, m);
  }
};

// Each value of mode_class needs a test of its own here, or its rows would never run.
TEST_F(StrictRecords, EveryRowInTheConversions) { check_all(CONVERSION); }
TEST_F(StrictRecords, EveryRowInTheShift) { check_all(SHIFT); }
TEST_F(StrictRecords, EveryRowInShaping) { check_all(SHAPING); }

// An offset or a fill code is a whole number, or the run is refused.
TEST_F(StrictRecords, OffsetsAndFillCodes) {
  dir.write("a.hex", crlf(HEX_TEXT));
  // The first offset has nine significant digits and does not fit 32 bits; cut to 32 it would pass
  // for 08000000. The others end in something that is no hex digit: letters, a blank, the letter
  // O.
  for (const char* offset : {"+108000000", "+8000000zz", "+1000 ", "-1O"}) {
    const RunResult r = run({"a.hex", offset, "out"});
    EXPECT_EQ(r.status, 1) << offset;
    EXPECT_TRUE(r.out.starts_with("Tessvar Version")) << offset << r.out;
    EXPECT_FALSE(dir.exists("out")) << offset;
  }
  // Also nine digits, but the value is 8000000 and fits, so the limit is on the value and not on
  // the length.
  EXPECT_EQ(run({"a.hex", "+008000000", "out"}).status, 0) << "leading zeros are not significant";
  // A comma parts the file name from the fill code, so a comma inside a directory or file name
  // leaves a code that is no number. An empty code is refused as well. No file may appear under
  // the part before the comma.
  for (const char* out_arg :
       {"Smith, John/rom.bin", "Smith, John.bin", "rom.bin,5Azz", "rom.bin,"}) {
    const RunResult r = run({"a.hex", "-IB", out_arg});
    EXPECT_EQ(r.status, 1) << out_arg;
    EXPECT_EQ(r.out, console("出力ファイル名が間違っています\n")) << out_arg;
    EXPECT_FALSE(dir.exists("Smith") || dir.exists("rom.bin")) << out_arg;
  }
  // Has to come after the loop, which checks that rom.bin does not exist. Of the code 15A the low
  // byte 5A is used, and it fills the 0x100 bytes below the first record.
  EXPECT_EQ(run({"a.hex", "-IB", "rom.bin,15A"}).status, 0);
  EXPECT_EQ(dir.read("rom.bin"), std::string(0x100, '\x5A') + "ABCD");
}

// A NUL ends a text input at once: /dev/zero is refused, not read forever.
TEST_F(StrictRecords, DevZeroEndsAtOnce) {
  SKIP_ON_FOREIGN_BUILD("/dev/zero is a device of this system");
  for (const char* option : {"-IS", "-SB", "+1", "-F"}) {
    const RunResult r = run({"/dev/zero", option, "out"});
    EXPECT_EQ(r.status, 1) << option;
  }
}

}  // namespace
}  // namespace morbel_test
