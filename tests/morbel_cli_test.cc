// morbel's command line: argument checks, option choice, fill code, offsets,
// and the exact console text of each path.
#include <sys/stat.h>
#include <unistd.h>

#include "morbel_support.h"

namespace morbel_test {
namespace {

// Written here in UTF-8 with LF line ends; console() turns it into the bytes the tool prints.
// Tests compare it whole, so spacing counts, down to the blank after "Binary" in the option table.
// The version is spelt out in the text, unlike the banner in VersionAndHelp, so a new version
// number has to be entered here by hand.
const std::string USAGE = console(
    "Tessvar Version 3.10 Copyright (C) 2026 the Tessvar developers\n\n"
    "アドレス変更処理\n"
    "  (1)morbel infile +xxxxx outfile\n"
    "  (2)morbel infile -xxxxx outfile\n"
    "      infile  : Intel HEX or ﾓﾄﾛｰﾗ S\n"
    "      +xxxxx  : 左記アドレスを加算する(16進)\n"
    "      -xxxxx  : 左記アドレスを減算する(16進)\n"
    "      outfile : 出力ファイル名(省略時は画面出力)\n"
    "フォーマット変換処理\n"
    "  (3)morbel infile option outfile[,xx]\n"
    "      infile  : Intel HEX or ﾓﾄﾛｰﾗ S or Binary\n"
    "      option                          option\n"
    "       -IS : Intel HEX -> ﾓﾄﾛｰﾗ S      -IB : Intel HEX -> Binary \n"
    "       -SI : ﾓﾄﾛｰﾗ S   -> Intel HEX    -SB : ﾓﾄﾛｰﾗ S   -> Binary \n"
    "       -BI : Binary    -> Intel HEX    -BS : Binary    -> ﾓﾄﾛｰﾗ S\n"
    "      outfile : 各種ファイル(省略時はBinary以外は画面出力)\n"
    "      ,xx     : Binary時の未使用領域コード(16進,通常はff)\n"
    "フォーマット整形処理\n"
    "  (4)morbel infile -F outfile\n"
    "      infile  : Intel HEX or ﾓﾄﾛｰﾗ S\n"
    "      outfile : 出力ファイル名(省略時は画面出力)\n");

// Two data bytes, 01 02, at address 0x0100, then the end record. The address is not 0, so the
// shift tests can move it both up and down.
const std::string HEX = crlf(":020100000102FA\n:00000001FF\n");
const std::string SAME_NAME = console("入出力ファイル名が同一です\n");

// Each argument list below must end in the whole usage text and status 1: too few or too many
// arguments, a zero offset, or an offset that is not a whole hex number of at most 32 bits. For
// example 0x108000000 needs 33 bits and is refused, not cut to 0x08000000.
TEST_F(Morbel, UsageTextIsExactShiftJis) {
  // Spot-check the encoding independently of the table: half-width katakana
  // are single bytes.
  EXPECT_NE(USAGE.find("Intel HEX or \xD3\xC4\xDB\xB0\xD7 S\r\n"), std::string::npos);
  // The input has to exist: a missing file is reported before the option is looked at, and these
  // rows would then get that message in place of the usage text.
  dir.write("a.hex", HEX);
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {"a.hex"},
                                                                {"a.hex", "-IS", "b", "c"},
                                                                {"a.hex", "+0"},
                                                                {"a.hex", "+"},
                                                                {"a.hex", "+zz"},
                                                                {"a.hex", "+108000000"},
                                                                {"a.hex", "+8000000zz"},
                                                                {"a.hex", "-0x10 "},
                                                                {"a.hex", ""},
                                                                {"a.hex", "-"}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.status, 1) << ::testing::PrintToString(args);
    EXPECT_EQ(r.out, USAGE) << ::testing::PrintToString(args);
  }
}

// --version and --help (and /? on Windows) alone answer with status 0; with
// anything beside them, or spelt otherwise, they are arguments as before.
TEST_F(Morbel, VersionAndHelp) {
  const std::string banner = console(std::string("Tessvar Version ") + SUITE_VERSION +
                                     " Copyright (C) 2026 the Tessvar developers\n");
  // "/?" gives the same text on every build and only the status differs: on Windows it asks for
  // help, elsewhere it is a lone argument and so a usage error. In the last row "--help" has
  // company, so it is taken as the name of an input that does not exist.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"--version"}, 0, banner},
      {{"--help"}, 0, USAGE},
      {{"/?"}, testing_support::windows_build() ? 0 : 1, USAGE},
      {{"--VERSION"}, 1, USAGE},
      {{"-v"}, 1, USAGE},
      {{"--help", "-IS"}, 1, console("ファイルが有りません [--help]\n")},
  };
  for (const auto& c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, "") << ::testing::PrintToString(c.args);
  }
  // This test puts nothing in dir itself, so any entry found here was made by one of the runs.
  EXPECT_TRUE(dir.list().empty());
}

// Refusals made before any conversion begins: the expected text is the bare message, without the
// "Convert start" line. The same-name rows show that the fill code is cut off before names are
// compared, and that "./a.hex" counts as a.hex though it is spelt differently. A fill code belongs
// to binary output, so "a.mot,00" with -IS is a bad output name.
TEST_F(Morbel, EntryRefusals) {
  dir.write("a.hex", HEX);
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"nofile", "-ZZ"},
       console("ファイルが有りません [nofile]\n")},  // before the option is looked at
      {{"a.hex", "-XX", "a.hex"}, SAME_NAME},
      {{"a.hex", "-IB", "a.hex,00"}, SAME_NAME},
      {{"a.hex", "-IB", "./a.hex,00"}, SAME_NAME},
      {{"a.hex", "-IS", "./a.hex"}, SAME_NAME},
      {{"a.hex", "-F", "./a.hex"}, SAME_NAME},
      {{"a.hex", "+10", "./a.hex"}, SAME_NAME},
      {{"a.hex", "-ib"}, console("出力ファイル名を指定して下さい\n")},
      {{"a.hex", "-IS", "a.mot,00"}, console("出力ファイル名が間違っています\n")},
  };
  for (const auto& c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, 1) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
  }
  // Looked at once after all rows: a single run that emptied the input or left an output behind
  // would show here.
  EXPECT_EQ(dir.read("a.hex"), HEX);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"a.hex"});
}

// Names alone cannot tell that these outputs are the input, so the tool has to compare the files
// behind them. Opening such an output for writing would empty the input before it was read.
TEST_F(Morbel, SameFileThroughLinksIsRefusedUntouched) {
  SKIP_ON_WEB_BUILD("files come in as copies: no links");
  dir.write("a.hex", HEX);
  // The symlink's target is relative to the folder that holds the link, so the bare name is
  // enough. link() resolves both names from the test's own working folder and needs full paths.
  ASSERT_EQ(symlink("a.hex", dir.file("sym.hex").c_str()), 0);
  ASSERT_EQ(link(dir.file("a.hex").c_str(), dir.file("hard.hex").c_str()), 0);
  for (const std::string out : {"sym.hex", "hard.hex", "sym.hex,00"}) {
    for (const std::string opt : {"-IS", "-IB", "-F", "+100"}) {
      // Only -IB reads ",00" as a fill code. With -F or a shift "sym.hex,00" would be a new file
      // of that name, and -IS refuses the comma with another message.
      if (out.find(',') != std::string::npos && opt != "-IB") continue;
      RunResult r = run({"a.hex", opt, out});
      EXPECT_EQ(r.status, 1) << opt << " " << out;
      EXPECT_EQ(r.out, SAME_NAME) << opt << " " << out;
      EXPECT_EQ(dir.read("a.hex"), HEX) << opt << " " << out;
    }
  }
}

// Without an output name the records go to the console between the start and end messages, so one
// string checks both. The start message also tells which mode was chosen, which is how "-FF" is
// seen to be a shift and not -F: 0x0100 - 0xFF = 0x0001.
TEST_F(Morbel, OptionsAreCaseBlindAndEveryRunEndsWithItsMessages) {
  dir.write("a.hex", HEX);
  RunResult r = run({"a.hex", "-is"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(
      r.out,
      crlf("Convert start(format change)!!!\nS10501000102F6\nS9030000FC\nConvert end!!!\n\n"));
  r = run({"a.hex", "-f"});
  EXPECT_EQ(r.out, crlf("Convert start!!!\n:020100000102FA\n:00000001FF\nConvert end!!!\n\n"));
  r = run({"a.hex", "x1000"});  // any first character but '-' adds
  EXPECT_EQ(
      r.out,
      crlf("Convert start(address change)!!!\n:021100000102EA\n:00000001FF\nConvert end!!!\n\n"));
  r = run({"a.hex", "-FF"});  // not -F: a shift down by 0xFF
  EXPECT_EQ(
      r.out,
      crlf("Convert start(address change)!!!\n:020001000102FA\n:00000001FF\nConvert end!!!\n\n"));
  // 0x0100 - 0x1000 = 0xFFFFF100, written as linear base FFFF and offset F100.
  r = run({"a.hex", "-1000"});  // wraps modulo 2^32
  EXPECT_EQ(r.out, crlf("Convert start(address change)!!!\n:02000004FFFFFC\n:02F1000001020A\n"
                        ":00000001FF\nConvert end!!!\n\n"));
}

// The data lie at 0x10, so the image starts with 16 fill bytes, then AB CD. The code is hex, may
// have a 0x prefix or leading blanks, and keeps its low 8 bits: 1A5 gives A5, and 123456789 gives
// 89 although it does not fit in 32 bits. An offset of that size is refused instead.
TEST_F(Morbel, FillCodeAfterTheOutputName) {
  dir.write("a.hex", crlf(":02001000ABCD76\n"));
  struct Case {
    std::string out_arg;
    std::string file;
    char fill;
  } cases[] = {
      {"a.bin,00", "a.bin", '\x00'}, {"e.bin,1A5", "e.bin", '\xA5'},
      {"f.bin", "f.bin", '\xFF'},    {"g.bin,0x5a", "g.bin", '\x5A'},
      {"h.bin, 7", "h.bin", '\x07'}, {"i.bin,123456789", "i.bin", '\x89'},
  };
  for (const auto& c : cases) {
    RunResult r = run({"a.hex", "-IB", c.out_arg});
    EXPECT_EQ(r.status, 0) << c.out_arg;
    EXPECT_EQ(dir.read(c.file), std::string(16, c.fill) + "\xAB\xCD") << c.out_arg;
  }
  // Text after the comma that is not a whole number: a name with a comma of
  // its own, or a slip. Refused, and nothing written under any name.
  for (const std::string out_arg :
       {"b.bin,", "c.bin,zz", "d.bin,ff,00", "rom.bin,5Azz", "Smith, John.bin"}) {
    RunResult r = run({"a.hex", "-IB", out_arg});
    EXPECT_EQ(r.status, 1) << out_arg;
    EXPECT_EQ(r.out, console("出力ファイル名が間違っています\n")) << out_arg;
    // The part before the first comma is the name a run would have used had it taken the rest as a
    // fill code.
    const std::string name = out_arg.substr(0, out_arg.find(','));
    EXPECT_FALSE(dir.exists(name)) << out_arg;
  }
  // Shaping and shift take the name as typed, commas included.
  EXPECT_EQ(run({"a.hex", "-F", "a,b.hex"}).status, 0);
  // The input has no end record; the writer adds one.
  EXPECT_EQ(dir.read("a,b.hex"), crlf(":02001000ABCD76\n:00000001FF\n"));
}

// /dev/full can be opened but every write to it fails for lack of space. a.hex gives only a few
// bytes of output, so an error that shows up as late as the last flush must still fail the run.
// The file size limit covers the other case, a regular file that fails after part of it has been
// written.
TEST_F(Morbel, WriteErrorsFailTheRun) {
  SKIP_ON_WEB_BUILD("no full device and no file size limit");
  dir.write("a.hex", HEX);
  std::string big;
  // 4000 records of 16 bytes end at 0xFA00, so all addresses fit in 16 bits and no base record is
  // needed. The 64000 data bytes take far more than the 4096 bytes allowed to the output.
  for (unsigned i = 0; i < 4000; ++i)
    big += ihex_record(0, i * 16, std::vector<unsigned>(16, i & 0xFF)) + "\r\n";
  dir.write("big.hex", big);
  dir.write("a.bin", std::string(100000, 'x'));
  struct Case {
    std::vector<std::string> args;
    std::string name;  // the name in the message
    long limit;        // RLIMIT_FSIZE, or 0
  } cases[] = {
      {{"a.hex", "-IS", "/dev/full"}, "/dev/full", 0},
      {{"a.hex", "-IB", "/dev/full,00"}, "/dev/full", 0},
      {{"a.hex", "-F", "/dev/full"}, "/dev/full", 0},
      {{"a.hex", "+10", "/dev/full"}, "/dev/full", 0},
      {{"big.hex", "-IS", "out.mot"}, "out.mot", 4096},
      {{"a.bin", "-BI", "out.hex"}, "out.hex", 4096},
      {{"big.hex", "-F", "out.hex"}, "out.hex", 4096},
      {{"big.hex", "+1", "out.hex"}, "out.hex", 4096},
  };
  for (const auto& c : cases) {
    RunResult r = run(c.args, c.limit);
    EXPECT_EQ(r.status, 1) << ::testing::PrintToString(c.args);
    // Searched for, not compared whole, because the text before it differs by mode. The name in
    // brackets comes without its fill code: "/dev/full,00" is reported as "/dev/full".
    EXPECT_NE(r.out.find("File write error [" + c.name + "]!!!\r\nConvert error end!!!\r\n\r\n"),
              std::string::npos)
        << r.out;
  }
}

// On POSIX systems a folder can often be opened for reading and fails only at the first read. If
// that failure were taken for end of file, the folder would pass as an input without records. The
// shift's message, unlike the other two, does not name the file.
TEST_F(Morbel, FolderInputsDoNotReadAsEmpty) {
  ASSERT_EQ(mkdir(dir.file("d").c_str(), 0755), 0);
  struct Case {
    std::string opt, out;
  } cases[] = {
      {"-IS",
       console(
           "Convert start(format change)!!!\nFile open error [d]!!!\nConvert error end!!!\n\n")},
      {"-F", console("Convert start!!!\nFile open error [d]!!!\nConvert error end!!!\n\n")},
      {"+10",
       console("Convert start(address change)!!!\nFile open error!!!\nConvert error end!!!\n\n")},
  };
  for (const auto& c : cases) {
    RunResult r = run({"d", c.opt});
    EXPECT_EQ(r.status, 1) << c.opt;
    EXPECT_EQ(r.out, c.out) << c.opt;
  }
}

}  // namespace
}  // namespace morbel_test
