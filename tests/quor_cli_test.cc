// quor from outside: banner, usage, dispatch of the options, exit status and
// the listing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "quor_support.h"

namespace {

using namespace quor_test;

// Expected whole and on standard output, both when no argument is given and when an argument is no
// option.
const std::string USAGE =
    " >quor lib_name [options]\n"
    "  [options]\n"
    "     +xxx   : append library(xxx:filename)\n"
    "     -xxx   : delete library(xxx:function)\n"
    "    -+xxx   : update library(xxx:filename)\n"
    "    nothing : display library\n";

// Two modules, each from S to E. C and D with a number give the extents in hex, PC and PD name
// functions and data, and ;C is a comment. The D without a number is no extent line; it stands
// before the data record of the first module.
const std::string DEMO_LIB =
    "S\nC 30\nD 4\n;C sample program\nPC main 0\nPC wait 2A\nPD count 0\n"
    ":100000000102030405060708090A0B0C0D0E0F1068\n"
    ":100010001112131415161718191A1B1C1D1E1F2058\n"
    "D\n:0400000001000000FB\nE\n"
    "S\nC 5\nD 0\nPC beep 0\n:0500000021222324254C\nE\n";

// An object file has no S or E line and closes with an end record. Appending it adds the frame and
// extents and drops the end record, as the dispatch test below expects.
const std::string BEEP_OBJ = "PC beep 0\n:0500000021222324254C\n:00000001FF\n";

TEST(QuorEntry, NoArgumentPrintsUsage) {
  TempDir dir;
  RunResult r = quor(dir, {});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(console(USAGE), r.out);
  EXPECT_EQ("", r.err);
}

TEST(QuorEntry, ListsTheDemoLibrary) {
  TempDir dir;
  dir.write("demo.lib", crlf(DEMO_LIB));
  RunResult r = quor(dir, {"demo.lib"});
  EXPECT_EQ(0, r.status);
  // Extents are right-aligned to three places after a blank, and a blank line comes before each
  // module.
  EXPECT_EQ(console("LIBRARY NAME [demo.lib]\n"
                    "\n"
                    "CODE  30    DATA   4\n"
                    " ; sample program\n"
                    " > CODE  main 0\n"
                    " > CODE  wait 2A\n"
                    " > DATA  count 0\n"
                    "\n"
                    "CODE   5    DATA   0\n"
                    " > CODE  beep 0\n"),
            r.out);
  EXPECT_EQ("", r.err);
}

TEST(QuorEntry, MissingLibraryIsReportedWithStatusZero) {
  TempDir dir;
  RunResult r = quor(dir, {"none.lib"});
  // A missing library counts as a normal end, unlike a missing object file, which gives status 1.
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(console("Library not found [none.lib]!!!\n"), r.out);

  // A character that Shift_JIS lacks shows as '?', never as a look-alike
  // that names another file (Muller.lib).
  r = quor(dir, {"Müller.lib"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(console("Library not found [M?ller.lib]!!!\n"), r.out);
}

// Library bytes -> what the listing prints after its head line.
TEST(QuorListing, LineKinds) {
  // In the lone D case the C extent is printed without a line end, which the D extent would
  // supply, so the function follows on the same line. In the case of a name given twice, the
  // second f is not listed: the error takes its place and h is never reached.
  struct Case {
    const char* what;
    std::string library;
    std::string shown;  // after "LIBRARY NAME [x.lib]\n"
    int status;
  } cases[] = {
      {"empty library", "", "", 0},
      {"lone D is no extent line", "S\nC 5\nD\nPC f 0\nE\n", "\nCODE   5     > CODE  f 0\n", 0},
      {"extents above FFF keep every digit", "C 12345\nD abcdef\n", "\nCODE 12345    DATA ABCDEF\n",
       0},
      {"extent that is no number", "C zz\nD 1\n", "\nCODE   ?    DATA   1\n", 0},
      {"section letter other than C is DATA", "PX odd 1\nPD d 2\n",
       " > DATA  odd 1\n > DATA  d 2\n", 0},
      {"comment without line end at the end", ";C last", " ; last", 0},
      {"CR LF and LF read alike", "PC a 0\r\nPC b 0\n", " > CODE  a 0\n > CODE  b 0\n", 0},
      {"0x1A ends the text",
       "PC a 0\n\x1A"
       "PC a 0\n",
       " > CODE  a 0\n", 0},
      {"records and module lines are not shown", "S\n:0100000001FE\nE\n", "", 0},
      {"name twice stops the listing", "PC f 0\nPD g 0\nPD f 1\nPC h 0\n",
       " > CODE  f 0\n > DATA  g 0\n２重定義されています [f]\n", 1},
      {"names differing in case are two names", "PC f 0\nPC F 0\n", " > CODE  f 0\n > CODE  F 0\n",
       0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("x.lib", c.library);
    RunResult r = quor(dir, {"x.lib"});
    EXPECT_EQ(c.status, r.status) << c.what;
    EXPECT_EQ(console("LIBRARY NAME [x.lib]\n" + c.shown), r.out) << c.what;
    // Holds for the failing case too, as the error about a double name goes to standard output.
    EXPECT_EQ("", r.err) << c.what;
  }
}

TEST(QuorListing, LongLinesAndNamesAreReadWhole) {
  TempDir dir;
  const std::string comment(300, 'c');
  const std::string name(200, 'n');
  // Pieces of 99 characters would start a function line and an "E" line
  // inside these lines.
  const std::string pad(96, 'x');
  dir.write("x.lib", ";C " + comment + "\nPC " + name + " 1\n;C " + pad + "PC fake 0\n");
  RunResult r = quor(dir, {"x.lib"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(console("LIBRARY NAME [x.lib]\n ; " + comment + "\n > CODE  " + name + " 1\n ; " + pad +
                    "PC fake 0\n"),
            r.out);
}

TEST(QuorListing, FullKeyTableFailsTheListing) {
  TempDir dir;
  std::string library, shown;
  // Runs to 4000 inclusive, which makes 4001 names, one more than the table takes. The last name
  // is still listed before the error, so a line is printed before its name is registered.
  for (int i = 0; i <= 4000; ++i) {
    std::string line = "PC f" + std::to_string(i) + " 0\n";
    library += line;
    shown += " > CODE  f" + std::to_string(i) + " 0\n";
  }
  dir.write("x.lib", library);
  RunResult r = quor(dir, {"x.lib"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(console("LIBRARY NAME [x.lib]\n" + shown + "ライブラリ名登録に失敗しました [f4000]\n"),
            r.out);
  // The overflow text alone goes to standard error.
  EXPECT_EQ("key table overflow (max:4000)!!!\r\n", r.err);
}

TEST(QuorDispatch, OptionsRunInOrderAndStopAtTheFirstFailure) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string shown;
    int status;
    // Set when the append took effect, even if a later argument fails: options already carried out
    // are not undone.
    bool beep_appended;
  } cases[] = {
      {"argument that is no option", {"x.lib", "x"}, USAGE, 1, false},
      {"empty argument", {"x.lib", ""}, USAGE, 1, false},
      {"append before a bad argument stays done",
       {"x.lib", "+beep.obj", "beep.obj"},
       "Append function\n > CODE  beep 0\nAppend end\n\n" + USAGE,
       1,
       true},
      {"plus alone opens an empty name", {"x.lib", "+"}, "File open error []!!!\n", 1, false},
      {"failure ends the run",
       {"x.lib", "+none.obj", "+beep.obj"},
       "File open error [none.obj]!!!\n",
       1,
       false},
      {"minus alone deletes the empty name", {"x.lib", "-"}, "Not found name []!!!\n", 0, false},
      {"delete that finds nothing is no failure",
       {"x.lib", "-nothing", "+beep.obj"},
       "Not found name [nothing]!!!\nAppend function\n > CODE  beep 0\nAppend end\n\n",
       0,
       true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string library = crlf("S\nC 0\nD 0\nPC a 0\nE\n");
    dir.write("x.lib", library);
    dir.write("beep.obj", BEEP_OBJ);
    RunResult r = quor(dir, c.args);
    EXPECT_EQ(c.status, r.status) << c.what;
    EXPECT_EQ(console(c.shown), r.out) << c.what;
    // The whole file is compared, so a failed or fruitless option must leave each byte of the
    // library as it was.
    std::string expected = library;
    // BEEP_OBJ gives no extents, so the new module gets C 0 and D 0, although its record holds
    // five bytes.
    if (c.beep_appended) expected += crlf("S\nC 0\nD 0\nPC beep 0\n:0500000021222324254C\nE\n");
    EXPECT_EQ(expected, dir.read("x.lib")) << c.what;
  }
}

TEST(QuorDispatch, LibraryWithANameTwiceIsNotTouched) {
  TempDir dir;
  const std::string library = crlf("S\nC 0\nD 0\nPC f 0\nE\nS\nC 0\nD 0\nPC f 0\nE\n");
  dir.write("x.lib", library);
  dir.write("beep.obj", BEEP_OBJ);
  // The last argument is no option, yet the double name is reported and not the usage, so the
  // library is checked before the options are looked at. One directory serves all four runs, since
  // none of them may change the library.
  for (const std::string option : {"+beep.obj", "-f", "-+beep.obj", "x"}) {
    RunResult r = quor(dir, {"x.lib", option});
    EXPECT_EQ(1, r.status) << option;
    EXPECT_EQ(console("２重定義されています [f]\n"), r.out) << option;
    EXPECT_EQ(library, dir.read("x.lib")) << option;
  }
}

}  // namespace
