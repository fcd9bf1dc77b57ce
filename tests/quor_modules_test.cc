// quor from outside: append, delete and update, their console output and the
// library bytes they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quor_support.h"

namespace {

using namespace quor_test;

// new.lib does not exist beforehand, so the append has to create it, and the file must hold the
// sample module and nothing else.
TEST(QuorAppend, SampleObjectBecomesTheSampleModule) {
  TempDir dir;
  dir.write("sample.obj", SAMPLE_OBJ);
  RunResult r = quor(dir, {"new.lib", "+sample.obj"});
  EXPECT_EQ(0, r.status);
  // console() puts the banner in front and turns the text into Shift_JIS with CR LF, so the whole
  // output is compared byte for byte, including the empty line at its end.
  EXPECT_EQ(console("Append function\n" + SAMPLE_SHOWN + "Append end\n\n"), r.out);
  EXPECT_EQ(crlf(SAMPLE_MODULE), dir.read("new.lib"));
}

// Each module opens with S and its C and D values, which are the highest value met in that
// section. A record counts with its start address, not its end: records at 0 and 10 (hex) give C
// 10, and one byte at 20 gives C 20, not 21. Function values compete with the addresses: after the
// D line, a record at 40 and PX x 50 give D 50.
TEST(QuorAppend, ModuleOfEachKindOfObject) {
  // object goes to disk exactly as given. module and shown are written with LF and converted at
  // the comparison; shown leaves out the banner.
  struct Case {
    const char* what;
    std::string object;
    std::string module;
    std::string shown;
  } cases[] = {
      {"records only", ":10000000000102030405060708090A0B0C0D0E0FFF\n:1000100000\n:00000001FF\n",
       "S\nC 10\nD 0\n:10000000000102030405060708090A0B0C0D0E0FFF\n:1000100000\nE\n",
       "library information not found!!!\nAppend function\nAppend end\n\n"},
      {"largest value, not a sum", "PC a 2A\nPC b 10\n:00000001FF\n",
       "S\nC 2A\nD 0\nPC a 2A\nPC b 10\nE\n",
       "Append function\n > CODE  a 2A\n > CODE  b 10\nAppend end\n\n"},
      {"records after D raise the data extent; function lines their own section",
       ":0100200000\nD\n:0100400000\nPC c 8\nPX x 50\n:00000001FF\n",
       "S\nC 20\nD 50\n:0100200000\nD\n:0100400000\nPC c 8\nPX x 50\nE\n",
       "Append function\n > CODE  c 8\n > DATA  x 50\nAppend end\n\n"},
      {"other record types leave the extents",
       ":020000040001F9\n:02FFF0020000FF\nPC z 0\n:00000001FF\n",
       "S\nC 0\nD 0\n:020000040001F9\n:02FFF0020000FF\nPC z 0\nE\n",
       "Append function\n > CODE  z 0\nAppend end\n\n"},
      {"E lines stay out, the end record becomes E", "PC a 1\nEC 40\nED 8\nEND\nE\n:00000001FF\n",
       "S\nC 40\nD 8\nPC a 1\nE\n", "Append function\n > CODE  a 1\nAppend end\n\n"},
      {"CR LF object", "PC a 1\r\nEC 3\r\n:00000001FF\r\n", "S\nC 3\nD 0\nPC a 1\nE\n",
       "Append function\n > CODE  a 1\nAppend end\n\n"},
      {"E lines and blank lines after the end record are taken", "PC a 1\n:00000001FF\n\nED 8\n",
       "S\nC 1\nD 8\nPC a 1\nE\n\n", "Append function\n > CODE  a 1\nAppend end\n\n"},
      {"values that do not read; an extent value follows the first field",
       "PC a\nPD b zz\nEC\nEDx 5\nother line\n:00000001FF\n",
       "S\nC 0\nD 5\nPC a\nPD b zz\nother line\nE\n",
       "Append function\n > CODE  a\n > DATA  b zz\nAppend end\n\n"},
  };
  for (const Case& c : cases) {
    // A new directory for each case keeps x.lib absent before the append. In a shared one the
    // modules would pile up, and the name a, which several cases define, would be refused as a
    // duplicate.
    TempDir dir;
    dir.write("x.obj", c.object);
    RunResult r = quor(dir, {"x.lib", "+x.obj"});
    EXPECT_EQ(0, r.status) << c.what;
    EXPECT_EQ(console(c.shown), r.out) << c.what;
    // The CR LF object must come out with a single CR LF per line as well, so its CR must not
    // survive into the module as text.
    EXPECT_EQ(crlf(c.module), dir.read("x.lib")) << c.what;
  }
}

// An object that would break the library is refused before anything is
// written, by the append and by the update alike: a line that a delete would
// take for a module start, no end record (the module would run on into the
// next one), a function no delete could find, bytes that are no text.
TEST(QuorAppend, ObjectThatWouldBreakTheLibraryIsRefused) {
  // In order, the messages say: lines beginning with S cannot be registered; there is no end
  // record; a function line has no function name; this is not a text file; there are lines after
  // the end record.
  const std::string S_LINE = "S で始まる行は登録できません [x.obj]!!!\n";
  const std::string NO_END = "エンドレコードがありません [x.obj]!!!\n";
  const std::string NAMELESS = "関数名のない関数行があります [x.obj]!!!\n";
  const std::string NOT_TEXT = "テキストファイルではありません [x.obj]!!!\n";
  const std::string AFTER_END = "エンドレコードの後ろに行があります [x.obj]!!!\n";
  // Objects with NUL bytes pass their length to std::string, because construction from a plain
  // literal would stop at the first NUL. The length must be changed together with the literal: "PC
  // main 0\n" is 10 bytes, ":00", NUL and LF are 5, and the end record with its LF is 12, which
  // makes 27.
  const struct Case {
    const char* what;
    std::string object;
    std::string refusal;
  } cases[] = {
      {"a line that begins with S", "PC main 0\nSYMBOLS 1\n:00000001FF\n", S_LINE},
      {"a lone S after the end record", "PC main 0\n:00000001FF\nS\n", S_LINE},
      // A delete finds a function line after the end record, outside every
      // module, and removes the module before it.
      {"a function line after the end record", "PC main 0\n:00000001FF\nPC other 0\n", AFTER_END},
      {"two end records", "PC main 0\n:00000001FF\n:00000001FF\n", AFTER_END},
      {"a record after the end record", "PC main 0\n:00000001FF\n:0100000000\n", AFTER_END},
      {"no end record", "PC main 0\n:0100000000\n", NO_END},
      {"end record in lower case", "PC main 0\n:00000001ff\n", NO_END},
      {"cut off inside the end record", "PC main 0\n:0000000", NO_END},
      {"empty object", "", NO_END},
      {"byte-order mark only", "\xEF\xBB\xBF", NO_END},
      {"function line without a name", "PC\n:00000001FF\n", NAMELESS},
      {"function line of blanks after its letter", "PC main 0\nPD   \n:00000001FF\n", NAMELESS},
      {"a last line of the mark alone", "PC main 0\n:00000001FF\nP", NAMELESS},
      {"UTF-16 LE with its mark", std::string("\xFF\xFEP\0C\0 \0m\0\n\0", 12), NOT_TEXT},
      {"UTF-16 BE with its mark", std::string("\xFE\xFF\0P\0C\0 \0m\0\n", 12), NOT_TEXT},
      {"UTF-16 mark before text without NUL", "\xFF\xFE\x42\x30\n:00000001FF\n", NOT_TEXT},
      {"a NUL byte in a line", std::string("PC main 0\n:00\0\n:00000001FF\n", 27), NOT_TEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // x.lib is there for the update further down; the append goes to new.lib, so that its absence
    // afterwards shows that nothing was written.
    dir.write("x.lib", crlf(DEMO_LIB));
    dir.write("x.obj", c.object);
    RunResult r = quor(dir, {"new.lib", "+x.obj"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(console(c.refusal), r.out);
    EXPECT_FALSE(dir.exists("new.lib"));

    // The update (of an object whose first function has a module: every
    // kind of refusal has one) shows the module it would replace, then the
    // refusal.
    if (!c.object.starts_with("PC main")) continue;
    // The update looks for the module by the object's first function, here main, which the sample
    // module in DEMO_LIB defines.
    r = quor(dir, {"x.lib", "-+x.obj"});
    EXPECT_EQ(1, r.status);
    // "Delete end" must not appear: the module has been listed, but the refusal comes before the
    // deletion takes effect.
    EXPECT_EQ(console("Delete function\n" + SAMPLE_SHOWN + c.refusal), r.out);
    EXPECT_EQ(crlf(DEMO_LIB), dir.read("x.lib"));
    // Comparing the complete listing also catches a temporary file left in the directory.
    EXPECT_EQ((std::vector<std::string>{"x.lib", "x.obj"}), dir.list());
  }
}

TEST(QuorAppend, ExistingLibraryIsKeptByteForByte) {
  TempDir dir;
  const std::string old = "S\nC 0\nD 0\nPC a 0\r\nE\n";  // mixed line ends stay as they are
  dir.write("x.lib", old);
  dir.write("beep.obj", "PC beep 0\n:0500000021222324254C\n:00000001FF\n");
  RunResult r = quor(dir, {"x.lib", "+beep.obj"});
  EXPECT_EQ(0, r.status);
  // old is compared without crlf(), since an append copies the existing bytes; the new module
  // alone gets CR LF. A delete differs: it rewrites the lines it keeps with CR LF.
  EXPECT_EQ(old + crlf("S\nC 0\nD 0\nPC beep 0\n:0500000021222324254C\nE\n"), dir.read("x.lib"));
}

// The object's first name, other, is new and its second is taken, so checking the first function
// alone would not be enough.
TEST(QuorAppend, NameTheLibraryHoldsIsRefused) {
  TempDir dir;
  dir.write("demo.lib", crlf(DEMO_LIB));
  // count is DATA in the library, CODE here: the section does not matter.
  dir.write("x.obj", "PC other 0\nPC count 0\n:00000001FF\n");
  RunResult r = quor(dir, {"demo.lib", "+x.obj"});
  EXPECT_EQ(1, r.status);
  // The message says that count is registered twice. "Append function" is missing before it
  // because the check comes ahead of the append's own output.
  EXPECT_EQ(console("２重登録です [count]\n"), r.out);
  EXPECT_EQ(crlf(DEMO_LIB), dir.read("demo.lib"));
  EXPECT_EQ((std::vector<std::string>{"demo.lib", "x.obj"}), dir.list());
}

// One function's name removes its whole module, and the output lists all the functions that go
// with it.
TEST(QuorDelete, DeletesTheModuleOfWait) {
  TempDir dir;
  dir.write("demo.lib", crlf(DEMO_LIB));
  RunResult r = quor(dir, {"demo.lib", "-wait"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(console("Delete function\n" + SAMPLE_SHOWN + "Delete end\n\n"), r.out);
  EXPECT_EQ(crlf(BEEP_MODULE), dir.read("demo.lib"));
}

// A module runs from its S line to the next E line. Where a has no E, the deletion passes the S of
// b and stops at b's E: both functions are shown and lost, and the beep module after them stays.
TEST(QuorDelete, WhichLinesGo) {
  // library is written to disk as it stands, mostly with LF, while left is compared after crlf(),
  // because a delete that finds its name rewrites the file.
  struct Case {
    const char* what;
    std::string library;
    std::string name;
    std::string shown;
    std::string left;
  } cases[] = {
      {"name of the DATA section", DEMO_LIB, "count",
       "Delete function\n" + SAMPLE_SHOWN + "Delete end\n\n", BEEP_MODULE},
      {"last module", DEMO_LIB, "beep", "Delete function\n > CODE  beep 0\nDelete end\n\n",
       SAMPLE_MODULE},
      {"only module leaves an empty library", BEEP_MODULE, "beep",
       "Delete function\n > CODE  beep 0\nDelete end\n\n", ""},
      {"module without end line runs into the next",
       "S\nC 0\nD 0\nPC a 0\nS\nC 0\nD 0\nPC b 0\nE\n" + BEEP_MODULE, "a",
       "Delete function\n > CODE  a 0\n > CODE  b 0\nDelete end\n\n", BEEP_MODULE},
      {"module without end line at the end", BEEP_MODULE + "S\nC 0\nD 0\nPC a 0\n", "a",
       "Delete function\n > CODE  a 0\nDelete end\n\n", BEEP_MODULE},
      {"first of two modules with the name", "S\nPC f 1\nE\nS\nPC g 0\nE\n", "g",
       "Delete function\n > CODE  g 0\nDelete end\n\n", "S\nPC f 1\nE\n"},
      {"LF library comes back with CR LF", "S\nPC a 0\nE\nS\nPC b 0\nE\n", "a",
       "Delete function\n > CODE  a 0\nDelete end\n\n", "S\nPC b 0\nE\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("x.lib", c.library);
    RunResult r = quor(dir, {"x.lib", "-" + c.name});
    EXPECT_EQ(0, r.status) << c.what;
    EXPECT_EQ(console(c.shown), r.out) << c.what;
    EXPECT_EQ(crlf(c.left), dir.read("x.lib")) << c.what;
  }
}

// The library defines main, so looking for Main shows that case matters in names. A name that is
// not found still ends with status 0.
TEST(QuorDelete, NameInNoModuleLeavesTheLibraryAlone) {
  TempDir dir;
  dir.write("demo.lib", DEMO_LIB);  // LF: a rewrite would show as CR LF
  RunResult r = quor(dir, {"demo.lib", "-Main"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(console("Not found name [Main]!!!\n"), r.out);
  EXPECT_EQ(DEMO_LIB, dir.read("demo.lib"));
}

// A name typed in UTF-8 finds the module whose library holds it in
// Shift_JIS, or as typed. With both, the one the command line means is
// first: the bytes as typed on POSIX, code page 932 on Windows.
TEST(QuorDelete, JapaneseNameFindsItsModuleInEitherEncoding) {
  SKIP_ON_WEB_BUILD("arguments reach it as text: a Shift_JIS argument cannot be typed");
  const std::string name = "初期化", kana = "ｼｮｷｶ";
  // Takes the name as bytes already in the wanted encoding and uses LF, so the library differs
  // from the CR LF text that a rewrite leaves.
  auto module = [](const std::string& n) { return "S\nC 0\nD 0\nPC " + n + " 0\nE\n"; };
  // console() cannot be used here: it would convert the stored name too, but the tool shows that
  // name in the bytes the library holds. The fixed text around it is converted separately.
  auto deleted = [](const std::string& stored) {
    return BANNER +
           crlf(sjis("Delete function\n") + " > CODE  " + stored + " 0\n" + sjis("Delete end\n\n"));
  };
  // Decides which module goes when the name is stored both ways: the UTF-8 one on POSIX, the
  // Shift_JIS one on Windows. The other must remain.
  const bool windows = testing_support::foreign_build();
  // out and left are final bytes, compared without conversion. That is why the case in no module
  // expects BEEP_MODULE with its LF: the file was not rewritten.
  struct Case {
    const char* what;
    std::string library;
    std::string typed;
    std::string out;
    std::string left;
  } cases[] = {
      {"stored in Shift_JIS", module(sjis(name)) + BEEP_MODULE, name, deleted(sjis(name)),
       crlf(BEEP_MODULE)},
      {"half-width katakana in Shift_JIS", BEEP_MODULE + module(sjis(kana)), kana,
       deleted(sjis(kana)), crlf(BEEP_MODULE)},
      {"stored in UTF-8", module(name) + BEEP_MODULE, name, deleted(name), crlf(BEEP_MODULE)},
      {"stored both ways", module(name) + module(sjis(name)), name,
       deleted(windows ? sjis(name) : name), crlf(module(windows ? name : sjis(name)))},
      {"in no module", BEEP_MODULE, name, console("Not found name [初期化]!!!\n"), BEEP_MODULE},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("x.lib", c.library);
    RunResult r = quor(dir, {"x.lib", "-" + c.typed});
    EXPECT_EQ(0, r.status) << c.what;
    EXPECT_EQ(c.out, r.out) << c.what;
    EXPECT_EQ(c.left, dir.read("x.lib")) << c.what;
  }
}

TEST(QuorDelete, MissingLibraryFails) {
  TempDir dir;
  RunResult r = quor(dir, {"none.lib", "-main"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(console("File open error [none.lib]!!!\n"), r.out);
  // The failed delete must not create the library it could not open.
  EXPECT_EQ(std::vector<std::string>{}, dir.list());
}

// The old module is removed before the new one is added, so main and wait do not count as
// duplicates. The new module goes to the end, behind beep, not into the old place. Its C is 40
// because EC 40 exceeds the 30 of wait.
TEST(QuorUpdate, ReplacesTheModuleOfTheObject) {
  TempDir dir;
  dir.write("demo.lib", crlf(DEMO_LIB));
  dir.write("sample.obj", "PC main 0\nPC wait 30\nEC 40\n:00000001FF\n");
  RunResult r = quor(dir, {"demo.lib", "-+sample.obj"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(console("Delete function\n" + SAMPLE_SHOWN + "Delete end\n\n" +
                    "Append function\n > CODE  main 0\n > CODE  wait 30\nAppend end\n\n"),
            r.out);
  EXPECT_EQ(crlf(BEEP_MODULE + "S\nC 40\nD 0\nPC main 0\nPC wait 30\nE\n"), dir.read("demo.lib"));
}

// The name to delete comes from the object's first function line; without such a line the message
// shows the object's file name instead. Either way the update goes on to append and ends with
// status 0.
TEST(QuorUpdate, NothingToDeleteStillAppends) {
  struct Case {
    const char* what;
    std::string object;
    std::string shown;
    std::string module;
  } cases[] = {
      {"first function in no module", "PC fresh 0\nPC main2 0\n:00000001FF\n",
       "Not found name [fresh]!!!\nAppend function\n > CODE  fresh 0\n > CODE  main2 0\nAppend "
       "end\n\n",
       "S\nC 0\nD 0\nPC fresh 0\nPC main2 0\nE\n"},
      {"object without function line", ":0100100000\n:00000001FF\n",
       "Not found name [x.obj]!!!\nlibrary information not found!!!\nAppend function\nAppend "
       "end\n\n",
       "S\nC 10\nD 0\n:0100100000\nE\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("demo.lib", crlf(DEMO_LIB));
    dir.write("x.obj", c.object);
    RunResult r = quor(dir, {"demo.lib", "-+x.obj"});
    EXPECT_EQ(0, r.status) << c.what;
    EXPECT_EQ(console(c.shown), r.out) << c.what;
    // The old modules must all still be there, with the new one behind them.
    EXPECT_EQ(crlf(DEMO_LIB + c.module), dir.read("demo.lib")) << c.what;
  }
}

TEST(QuorUpdate, FailuresBeforeTheAppend) {
  struct Case {
    const char* what;
    std::string library;  // bytes of x.lib; "-" for no library
    std::string shown;
  } cases[] = {
      {"no library: only an append creates one", "-", "File open error [x.lib]!!!\n"},
      {"no object file", crlf(DEMO_LIB), "File open error [none.obj]!!!\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.library != "-") dir.write("x.lib", c.library);
    // beep.obj is written in both cases, so that in the first one the library is the only thing
    // missing.
    dir.write("beep.obj", "PC beep 0\n:00000001FF\n");
    // Each case lacks exactly one file, which ties the expected message to that file.
    std::string object = c.library == "-" ? "beep.obj" : "none.obj";
    RunResult r = quor(dir, {"x.lib", "-+" + object});
    EXPECT_EQ(1, r.status) << c.what;
    EXPECT_EQ(console(c.shown), r.out) << c.what;
    if (c.library == "-") {
      EXPECT_FALSE(dir.exists("x.lib")) << c.what;
    } else {
      // c.library already has CR LF, so it is compared as it is. The module of beep must still be
      // in it: an object that cannot be opened stops the update before anything is deleted.
      EXPECT_EQ(c.library, dir.read("x.lib")) << c.what;
    }
  }
}

}  // namespace
