// quor from outside: the cases where a library could once be lost or made
// unusable, each shown to leave a library that quor itself can still load.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "quor_support.h"

namespace {

using namespace quor_test;

// The mask keeps the permission bits with setuid, setgid and sticky, and drops the file type, so a
// regular file of mode 0640 gives 0640 and not 0100640. stat follows links, so a link gives the
// mode of its target. A file that cannot be examined gives 0, which matches none of the modes the
// tests expect.
mode_t file_mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// lstat looks at the link itself; stat would follow it and could not report S_ISLNK. A link that
// leads nowhere therefore still counts as a link, and a name that does not exist gives false.
bool is_link(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The key table follows the library through the run.
TEST(QuorNamesFollowTheLibrary, WithinOneRun) {
  // A row is one run of quor on a library that does not exist at first. Each option takes effect
  // before the next is tested: when the second append is refused, the run ends with status 1 but
  // the module of the first append stays. The text in library is written with LF and compared
  // after crlf().
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string shown;
    int status;
    // "-" differs from an empty string: it demands that no file was made at all, as when the very
    // first append is refused.
    std::string library;  // afterwards; "-" for none
  } cases[] = {
      {"two appends that share a name",
       {"+f.obj", "+f2.obj"},
       "Append function\n > CODE  f 1\nAppend end\n\n２重登録です [f]\n",
       1,
       "S\nC 1\nD 0\nPC f 1\nE\n"},
      {"an object that defines a name twice", {"+twice.obj"}, "２重登録です [f]\n", 1, "-"},
      {"delete, then append the name again",
       {"+f.obj", "-f", "+f2.obj"},
       "Append function\n > CODE  f 1\nAppend end\n\n"
       "Delete function\n > CODE  f 1\nDelete end\n\n"
       "Append function\n > CODE  g 0\n > DATA  f 2\nAppend end\n\n",
       0,
       "S\nC 0\nD 2\nPC g 0\nPD f 2\nE\n"},
      {"append after an update",
       {"+f.obj", "-+f.obj", "+f2.obj"},
       "Append function\n > CODE  f 1\nAppend end\n\n"
       "Delete function\n > CODE  f 1\nDelete end\n\n"
       "Append function\n > CODE  f 1\nAppend end\n\n"
       "２重登録です [f]\n",
       1,
       "S\nC 1\nD 0\nPC f 1\nE\n"},
      {"update whose name is in no module is still tested",
       {"+f2.obj", "-+f3.obj"},
       "Append function\n > CODE  g 0\n > DATA  f 2\nAppend end\n\n"
       "Not found name [h]!!!\n２重登録です [g]\n",
       1,
       "S\nC 0\nD 2\nPC g 0\nPD f 2\nE\n"},
  };
  // The objects share names on purpose. f.obj and f2.obj both define f, once as code and once as
  // data, and twice.obj does so within one object, so a clash counts across PC and PD alike.
  // f3.obj begins with h, which no module has, yet its g still clashes with the g of f2.obj.
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("f.obj", "PC f 1\n:00000001FF\n");
    dir.write("f2.obj", "PC g 0\nPD f 2\n:00000001FF\n");
    dir.write("f3.obj", "PC h 0\nPC g 0\n:00000001FF\n");
    dir.write("twice.obj", "PC f 1\nPD f 2\n:00000001FF\n");
    std::vector<std::string> args = {"x.lib"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = quor(dir, args);
    EXPECT_EQ(c.status, r.status) << c.what;
    EXPECT_EQ(console(c.shown), r.out) << c.what;
    if (c.library == "-") {
      EXPECT_FALSE(dir.exists("x.lib")) << c.what;
    } else {
      EXPECT_EQ(crlf(c.library), dir.read("x.lib")) << c.what;
      // Listing loads the library again in a new run, so a library that holds a name twice would
      // be caught even if its bytes were the expected ones.
      EXPECT_EQ(0, quor(dir, {"x.lib"}).status) << c.what << ": the library must list";
    }
  }
}

// The table holds 4000 names and the library fills 3999. Of two.obj, g1 would take the last place
// and g2 would be number 4001, so g2 is the name in the message and the whole append is refused.
// one.obj then brings the count to exactly 4000, which must still work.
TEST(QuorNamesFollowTheLibrary, FullTableRefusesTheAppend) {
  TempDir dir;
  std::string library = "S\nC 0\nD 0\n";
  for (int i = 0; i < 3999; ++i) library += "PC f" + std::to_string(i) + " 0\n";
  library += "E\n";
  dir.write("x.lib", crlf(library));
  dir.write("two.obj", "PC g1 0\nPC g2 0\n:00000001FF\n");
  dir.write("one.obj", "PC g1 0\n:00000001FF\n");

  RunResult r = quor(dir, {"x.lib", "+two.obj"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(console("ライブラリ名登録に失敗しました [g2]\n"), r.out);
  EXPECT_EQ("key table overflow (max:4000)!!!\r\n", r.err);
  // g1 did fit, but nothing of the object may be written: a library with half a module, or with
  // more names than the table takes, could not be used again.
  EXPECT_EQ(crlf(library), dir.read("x.lib"));

  r = quor(dir, {"x.lib", "+one.obj"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("", r.err);
  EXPECT_EQ(0, quor(dir, {"x.lib"}).status);
}

// Every change goes through a temporary file that replaces the library only
// when it was written whole.
TEST(QuorSafeWrite, WriteErrorLeavesTheLibraryAsItWas) {
  SKIP_ON_WEB_BUILD("no file size limit");
  // limit is the file size limit handed to quor for the run. In the append row the old library
  // fits with 10 bytes to spare, but the new module, S, C 0, D 0, PC newf 0 and E with CR LF,
  // needs 27, so the write fails after the old text was copied.
  struct Case {
    const char* what;
    std::string option;
    long limit;
    std::string shown;
  } cases[] = {
      {"append", "+x.obj", static_cast<long>(crlf(DEMO_LIB_SHORT).size()) + 10,
       "Append function\n > CODE  newf 0\nFile write error [demo.lib]!!!\n"},
      {"delete", "-beep", 100,
       "Delete function\n > CODE  beep 0\nFile write error [demo.lib]!!!\n"},
      {"update", "-+sample.obj", 20,
       "Delete function\n" + SAMPLE_SHOWN + "Append function\n" + SAMPLE_SHOWN +
           "File write error [demo.lib]!!!\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("demo.lib", crlf(DEMO_LIB_SHORT));
    dir.write("x.obj", "PC newf 0\n:00000001FF\n");
    dir.write("sample.obj", SAMPLE_OBJ_SHORT);
    RunResult r = quor(dir, {"demo.lib", c.option}, c.limit);
    EXPECT_EQ(1, r.status) << c.what;
    // The modules are shown before the write is tried, but the "Delete end" and "Append end" lines
    // must be absent, since they report a change that has been made.
    EXPECT_EQ(console(c.shown), r.out) << c.what;
    EXPECT_EQ(crlf(DEMO_LIB_SHORT), dir.read("demo.lib")) << c.what;
    // The exact list of names proves that the failed run removed its temporary file.
    EXPECT_EQ((std::vector<std::string>{"demo.lib", "sample.obj", "x.obj"}), dir.list()) << c.what;
  }
}

// An update is one change: cut short where the library less the old module
// would already fit, it leaves the library as it was, and says no "Delete
// end"; run whole again, it says it between the old module and the new.
TEST(QuorSafeWrite, UpdateCutShortLeavesTheLibraryAsItWas) {
  SKIP_ON_WEB_BUILD("no file size limit");
  TempDir dir;
  dir.write("demo.lib", crlf(DEMO_LIB_SHORT));
  dir.write("sample.obj", SAMPLE_OBJ_SHORT);
  // Room for the library without its old module, plus 10 bytes. An update done as a delete and
  // then an append would get its delete through under this limit and fail in the append, losing
  // the module; done as one write it fails as a whole.
  long limit = static_cast<long>(crlf(BEEP_MODULE_NO_EXTENTS).size()) + 10;
  const std::string old_module = "Delete function\n" + SAMPLE_SHOWN;
  const std::string new_module = "Append function\n" + SAMPLE_SHOWN;
  RunResult r = quor(dir, {"demo.lib", "-+sample.obj"}, limit);
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(console(old_module + new_module + "File write error [demo.lib]!!!\n"), r.out);
  EXPECT_EQ(crlf(DEMO_LIB_SHORT), dir.read("demo.lib"));
  EXPECT_EQ((std::vector<std::string>{"demo.lib", "sample.obj"}), dir.list());

  // The same update without the limit shows that the failed run left nothing behind that hinders
  // the next. The new module goes to the end of the library, behind beep, and not to the place of
  // the old one.
  r = quor(dir, {"demo.lib", "-+sample.obj"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(console(old_module + "Delete end\n\n" + new_module + "Append end\n\n"), r.out);
  EXPECT_EQ(crlf(BEEP_MODULE_NO_EXTENTS + SAMPLE_MODULE_SHORT), dir.read("demo.lib"));
}

TEST(QuorSafeWrite, LibraryKeepsItsMode) {
  SKIP_ON_FOREIGN_BUILD("POSIX file modes and umask");
  TempDir dir;
  dir.write("demo.lib", crlf(DEMO_LIB_SHORT));
  dir.write("x.obj", "PC newf 0\n:00000001FF\n");
  // 0640 is not what a new file gets under the common umask 022 (0644), so a replacement file that
  // did not take over the old mode would show. The run makes two changes, and the mode has to
  // survive both.
  ASSERT_EQ(0, chmod(dir.file("demo.lib").c_str(), 0640));
  EXPECT_EQ(0, quor(dir, {"demo.lib", "-beep", "+x.obj"}).status);
  EXPECT_EQ(0640u, file_mode(dir.file("demo.lib")));

  // umask can be read only by setting it, so it is set to 0 and put back at once, before quor
  // starts and inherits it. A new library then gets 0666 less the mask: with 022 that is 0644.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(0, quor(dir, {"new.lib", "+x.obj"}).status);
  EXPECT_EQ(0666u & ~mask, file_mode(dir.file("new.lib")));
}

TEST(QuorSafeWrite, LinkStaysALinkAndItsFileIsReplaced) {
  TempDir dir;
  ASSERT_EQ(0, mkdir(dir.file("sub").c_str(), 0755));
  dir.write("sub/x.lib", crlf(BEEP_MODULE_NO_EXTENTS));
  dir.write("sample.obj", SAMPLE_OBJ_SHORT);
  // A chain of two links, the second relative to its own folder.
  ASSERT_EQ(0, symlink("sub/b.lnk", dir.file("a.lnk").c_str()));
  ASSERT_EQ(0, symlink("x.lib", dir.file("sub/b.lnk").c_str()));
  ASSERT_EQ(0, symlink("sub/new.lib", dir.file("dangling.lnk").c_str()));

  // Two changes in one run: if the first replaced a link by a plain file, the second would work on
  // that file and sub/x.lib would miss the delete.
  EXPECT_EQ(0, quor(dir, {"a.lnk", "+sample.obj", "-beep"}).status);
  EXPECT_TRUE(is_link(dir.file("a.lnk")));
  EXPECT_TRUE(is_link(dir.file("sub/b.lnk")));
  EXPECT_EQ(crlf(SAMPLE_MODULE_SHORT), dir.read("sub/x.lib"));

  // The skip stands here and not at the top so that the chain of links to an existing file is
  // still tested on such builds.
  SKIP_ON_FOREIGN_BUILD("a link that leads nowhere is a file of its own to Windows");
  EXPECT_EQ(0, quor(dir, {"dangling.lnk", "+sample.obj"}).status);
  EXPECT_TRUE(is_link(dir.file("dangling.lnk")));
  EXPECT_EQ(crlf(SAMPLE_MODULE_SHORT), dir.read("sub/new.lib"));
  // The new library was made in sub, at the link's target; neither it nor a temporary file may
  // appear beside the link.
  EXPECT_EQ((std::vector<std::string>{"a.lnk", "dangling.lnk", "sample.obj", "sub"}), dir.list());
}

TEST(QuorSafeWrite, LibraryThatCannotBeWrittenIsAnOpenError) {
  TempDir dir;
  dir.write("x.obj", "PC newf 0\n:00000001FF\n");
  RunResult r = quor(dir, {"nodir/x.lib", "+x.obj"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(console("Append function\nFile open error [nodir/x.lib]!!!\n"), r.out);

  SKIP_ON_WEB_BUILD("files in a page have no permissions");
  if (testing_support::foreign_build()) {
    // Windows: a library with the read-only attribute (what Wine makes of a
    // file without write permission) is one that cannot be written.
    dir.write("ro.lib", crlf(BEEP_MODULE_NO_EXTENTS));
    // Mode 0444 is set after the write, as the test could not fill the file afterwards.
    ASSERT_EQ(0, chmod(dir.file("ro.lib").c_str(), 0444));
    r = quor(dir, {"ro.lib", "+x.obj"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(console("Append function\nFile open error [ro.lib]!!!\n"), r.out);
    EXPECT_EQ(crlf(BEEP_MODULE_NO_EXTENTS), dir.read("ro.lib"));
    EXPECT_EQ((std::vector<std::string>{"ro.lib", "x.obj"}), dir.list());
    return;
  }
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  // Two different obstacles. In ro the library itself may be written, but the folder's mode 0555
  // allows no new or replaced entry. ro.lib is the reverse: its folder would allow a rename over
  // it, since POSIX asks for write permission on the folder and not on the file, so quor has to
  // respect the file's own mode for the append to fail.
  ASSERT_EQ(0, mkdir(dir.file("ro").c_str(), 0755));
  dir.write("ro/x.lib", crlf(BEEP_MODULE_NO_EXTENTS));
  dir.write("ro.lib", crlf(BEEP_MODULE_NO_EXTENTS));
  ASSERT_EQ(0, chmod(dir.file("ro").c_str(), 0555));
  ASSERT_EQ(0, chmod(dir.file("ro.lib").c_str(), 0444));
  r = quor(dir, {"ro/x.lib", "-beep"});
  EXPECT_EQ(1, r.status);
  // The delete has read the library and shown the module before the write fails, whereas the
  // append stops right after its head line.
  EXPECT_EQ(console("Delete function\n > CODE  beep 0\nFile open error [ro/x.lib]!!!\n"), r.out);
  r = quor(dir, {"ro.lib", "+x.obj"});
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(console("Append function\nFile open error [ro.lib]!!!\n"), r.out);
  EXPECT_EQ(crlf(BEEP_MODULE_NO_EXTENTS), dir.read("ro/x.lib"));
  EXPECT_EQ(crlf(BEEP_MODULE_NO_EXTENTS), dir.read("ro.lib"));
}

// The text a library ends with before an append.
TEST(QuorAppendEnd, LastLineGetsItsLineEnd) {
  // kept is what must stand before the appended module. A last line without LF gets a full CR LF,
  // even behind a lone CR, which gives CR CR LF; earlier lines that end in LF alone are not
  // converted. The 0x1A bytes must go, or the new module would lie behind the end of the text. An
  // empty library gets no blank line.
  struct Case {
    const char* what;
    std::string library;
    std::string kept;
  } cases[] = {
      {"no line end", "S\nC 0\nD 0\nPC a 0", "S\nC 0\nD 0\nPC a 0\r\n"},
      {"CR without LF", "S\r\nPC a 0\r", "S\r\nPC a 0\r\r\n"},
      {"CR CR LF", "S\r\nPC a 0\r\r\nE\r\n", "S\r\nPC a 0\r\r\nE\r\n"},
      {"0x1A ends the text and goes", "S\r\nPC a 0\r\nE\r\n\x1A\x1A", "S\r\nPC a 0\r\nE\r\n"},
      {"empty library", "", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("x.lib", c.library);
    dir.write("beep.obj", BEEP_OBJ);
    RunResult r = quor(dir, {"x.lib", "+beep.obj"});
    EXPECT_EQ(0, r.status) << c.what;
    EXPECT_EQ(c.kept + crlf(BEEP_MODULE_NO_EXTENTS), dir.read("x.lib")) << c.what;
    // The delete has to find beep again, which it could not if its S line had been joined to the
    // last line before it.
    EXPECT_EQ(0, quor(dir, {"x.lib", "-beep"}).status) << c.what;
  }
}

// A change writes what it read, and every reader stops at a 0x1A byte and
// drops CR bytes: a library whose modules lie after a 0x1A, or whose lines
// end in a CR alone (the old Mac OS), would lose them or have its lines
// joined, so no change is made. 0x1A bytes and line ends after the 0x1A (an
// editor's padding), CR CR LF and a CR at the end are no loss (see
// QuorAppendEnd).
TEST(QuorChange, LibraryThatAChangeWouldMangleIsLeftAlone) {
  // In the second library, dropping the CR bytes would turn the start into the single line "SC 0D
  // 0PC a 0E"; in the third, a and b would become "PC a 0PC b 0".
  const struct Library {
    const char* what;
    std::string bytes;
    std::string refusal;
  } libraries[] = {
      {"modules after a 0x1A", "S\r\nC 0\r\nD 0\r\nPC a 0\r\nE\r\n\x1AS\r\nPC b 0\r\nE\r\n",
       "ライブラリの 1A(EOF) の後ろに行があります [x.lib]!!!\n"},
      {"lines that end in a CR alone", "S\rC 0\rD 0\rPC a 0\rE\rS\rC 0\rD 0\rPC b 0\rE\r",
       "ライブラリに CR だけの改行があります [x.lib]!!!\n"},
      {"one CR alone among CR LF", "S\r\nC 0\r\nD 0\r\nPC a 0\rPC b 0\r\nE\r\n",
       "ライブラリに CR だけの改行があります [x.lib]!!!\n"},
  };
  // The delete of b matters for the first library: b lies behind the 0x1A, so a plain search would
  // report the name as not found. The refusal has to come before the search.
  const struct Change {
    const char* what;
    std::vector<std::string> options;
    bool announced;  // the append's head line comes before the library is read
  } changes[] = {
      {"append", {"+beep.obj"}, true},
      {"delete of the first module", {"-a"}, false},
      {"delete of a name the readers do not see", {"-b"}, false},
      {"update", {"-+beep.obj"}, false},
  };
  for (const Library& l : libraries) {
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(l.what) + ", " + c.what);
      TempDir dir;
      dir.write("x.lib", l.bytes);
      dir.write("beep.obj", BEEP_OBJ);
      std::vector<std::string> args{"x.lib"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      RunResult r = quor(dir, args);
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(console((c.announced ? "Append function\n" : "") + l.refusal), r.out);
      EXPECT_EQ(l.bytes, dir.read("x.lib"));
      EXPECT_EQ((std::vector<std::string>{"beep.obj", "x.lib"}), dir.list());
    }
  }
}

// The prefix ";C " and 96 filler characters make 99, so a reader with pieces of that length would
// begin its next piece exactly at "EC 999" or "PC fake 0". The expected module has C 7, from the
// real function, and no trace of fake as a name.
TEST(QuorLongLines, AreKeptWholeThroughAppendAndDelete) {
  TempDir dir;
  const std::string name(150, 'n');
  const std::string pad(96, 'x');
  // Cut into pieces of 99 characters, these would hold an "EC" line and a
  // function line.
  const std::string object =
      ";C " + pad + "EC 999\n;C " + pad + "PC fake 0\nPC " + name + " 7\n:00000001FF\n";
  dir.write("long.obj", object);
  dir.write("beep.obj", BEEP_OBJ);
  RunResult r = quor(dir, {"x.lib", "+long.obj", "+beep.obj"});
  EXPECT_EQ(0, r.status);
  const std::string module =
      "S\nC 7\nD 0\n;C " + pad + "EC 999\n;C " + pad + "PC fake 0\nPC " + name + " 7\nE\n";
  EXPECT_EQ(crlf(module + BEEP_MODULE_NO_EXTENTS), dir.read("x.lib"));

  // The delete must match all 150 characters of the name, and must show the long module's one
  // function and not the fake one in the comment.
  r = quor(dir, {"x.lib", "-" + name});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(console("Delete function\n > CODE  " + name + " 7\nDelete end\n\n"), r.out);
  EXPECT_EQ(crlf(BEEP_MODULE_NO_EXTENTS), dir.read("x.lib"));
}

// The first module has no S line, so its start is taken to be the start of the file. Deleting b
// removes the whole module, with a and the C line before it, and stops at its E, so that beep
// stays.
TEST(QuorDeleteWithoutStart, ModuleRunsFromTheFileStart) {
  TempDir dir;
  dir.write("x.lib", crlf("C 1\nPC a 1\nPC b 0\nE\n" + BEEP_MODULE_NO_EXTENTS));
  RunResult r = quor(dir, {"x.lib", "-b"});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(console("Delete function\n > CODE  a 1\n > CODE  b 0\nDelete end\n\n"), r.out);
  EXPECT_EQ(crlf(BEEP_MODULE_NO_EXTENTS), dir.read("x.lib"));
}

TEST(QuorObjectIsTheLibrary, IsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  dir.write("demo.lib", crlf(DEMO_LIB_SHORT));
  // A hard link is the same file under an unrelated name, so comparing paths, even after "./" is
  // resolved, would not notice it.
  ASSERT_EQ(0, link(dir.file("demo.lib").c_str(), dir.file("hard.lib").c_str()));
  for (const std::string option : {"+./demo.lib", "-+demo.lib", "+hard.lib", "-+hard.lib"}) {
    if (testing_support::web_build() && option.ends_with("hard.lib")) continue;  // no links there
    RunResult r = quor(dir, {"demo.lib", option});
    // Strips the operation to get the path as quor prints it: "-+demo.lib" has '+' at index 1 and
    // loses two characters, while "+./demo.lib" has '.' there and loses one.
    std::string object = option.substr(option[1] == '+' ? 2 : 1);
    EXPECT_EQ(1, r.status) << option;
    // No "Append function" line is expected, because the object is refused before the append
    // announces itself.
    EXPECT_EQ(console("File open error [" + object + "]!!!\n"), r.out) << option;
    EXPECT_EQ(crlf(DEMO_LIB_SHORT), dir.read("demo.lib")) << option;
  }
  EXPECT_EQ((std::vector<std::string>{"demo.lib", "hard.lib"}), dir.list());
}

// The head line tells which file failed: with a folder as the library, the object was read and the
// append announced; with a folder as the object, the run stops before that.
TEST(QuorFolders, AreFilesThatDoNotOpen) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;
    int status;
  } cases[] = {
      {{"sub"}, "File open error [sub]!!!\n", 1},
      {{"sub", "+beep.obj"}, "Append function\nFile open error [sub]!!!\n", 1},
      {{"sub", "-beep"}, "File open error [sub]!!!\n", 1},
      {{"sub", "-+beep.obj"}, "File open error [sub]!!!\n", 1},
      {{"x.lib", "+sub"}, "File open error [sub]!!!\n", 1},
      {{"x.lib", "-+sub"}, "File open error [sub]!!!\n", 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_EQ(0, mkdir(dir.file("sub").c_str(), 0755));
    dir.write("x.lib", crlf(BEEP_MODULE_NO_EXTENTS));
    dir.write("beep.obj", BEEP_OBJ);
    RunResult r = quor(dir, c.args);
    // Picks the option as the label. The row with a single argument has no index 1, and 1 % 1
    // gives 0, so it is labelled with the library name instead.
    EXPECT_EQ(c.status, r.status) << c.args[1 % c.args.size()];
    EXPECT_EQ(console(c.shown), r.out) << c.args[1 % c.args.size()];
    EXPECT_EQ(crlf(BEEP_MODULE_NO_EXTENTS), dir.read("x.lib"));
    EXPECT_EQ((std::vector<std::string>{"beep.obj", "sub", "x.lib"}), dir.list());
  }
}

}  // namespace
