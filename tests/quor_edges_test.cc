// quor at the edges where a run once lost work or reported a failure as
// success: a byte-order mark before the first line, an update whose append
// is refused, and a library that exists but cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "quor_support.h"

namespace {

using namespace quor_test;

const std::string BOM = "\xEF\xBB\xBF";
const std::string SAMPLE_MODULE =
    "S\nC 2A\nD 4\n;C sample program\nPC main 0\nPC wait 2A\nPD count 0\n"
    ":0400000001020304F2\nE\n";
const std::string BEEP_MODULE = "S\nC 0\nD 0\nPC beep 0\n:0500000021222324254C\nE\n";
const std::string DEMO_LIB = SAMPLE_MODULE + BEEP_MODULE;
const std::string SAMPLE_SHOWN = " > CODE  main 0\n > CODE  wait 2A\n > DATA  count 0\n";

// A library or object that begins with a byte-order mark is read as the
// text after it: every operation prints and writes what it does without
// the mark, and a library written anew starts with its first line.
TEST(QuorByteOrderMark, IsNoPartOfTheText) {
  const struct Case {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"listing", {"x.lib"}},
      {"append", {"x.lib", "+new.obj"}},
      {"delete", {"x.lib", "-main"}},
      {"update", {"x.lib", "-+upd.obj"}},
      {"refused append", {"x.lib", "+dup.obj"}},
  };
  const std::string new_obj = "PC fresh 0\n:0100000011EE\n:00000001FF\n";
  const std::string upd_obj = "PC main 10\nPC wait 0\n:00000001FF\n";
  const std::string dup_obj = "PC beep 0\n:00000001FF\n";
  for (const Case& c : cases) {
    for (int marked = 1; marked < 4; ++marked) {  // bit 0: the library, bit 1: the objects
      SCOPED_TRACE(std::string(c.what) + " marks " + std::to_string(marked));
      TempDir plain, dir;
      for (const TempDir* d : {&plain, &dir}) {
        const std::string mark = d == &dir ? BOM : "";
        d->write("x.lib", ((marked & 1) ? mark : "") + crlf(DEMO_LIB));
        const std::string obj_mark = (marked & 2) ? mark : "";
        d->write("new.obj", obj_mark + new_obj);
        d->write("upd.obj", obj_mark + upd_obj);
        d->write("dup.obj", obj_mark + dup_obj);
      }
      RunResult want = quor(plain, c.args), got = quor(dir, c.args);
      EXPECT_EQ(want.status, got.status);
      EXPECT_EQ(want.out, got.out);
      EXPECT_EQ(want.err, got.err);
      if (want.status == 0 && c.args.size() > 1) {
        EXPECT_EQ(plain.read("x.lib"), dir.read("x.lib"));
      }
    }
  }
}

// A first line that begins with a mark of its own (behind the one skipped)
// is written back behind one more, so that the library reads as it did: no
// line becomes a function line by a change elsewhere.
TEST(QuorByteOrderMark, AMarkInTheTextStaysText) {
  const std::string first = BOM + BOM + "PC f 1\r\n";
  const std::string rest = crlf("S\nC 0\nD 0\nPC g 0\nE\n");
  const struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string after;
  } cases[] = {
      {"append", {"x.lib", "+new.obj"}, first + rest + crlf("S\nC 0\nD 0\nPC fresh 0\nE\n")},
      {"delete", {"x.lib", "-g"}, first},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("x.lib", first + rest);
    dir.write("new.obj", "PC fresh 0\n:00000001FF\n");
    EXPECT_EQ(0, quor(dir, c.args).status);
    EXPECT_EQ(c.after, dir.read("x.lib"));
    RunResult listed = quor(dir, {"x.lib"});
    EXPECT_EQ(0, listed.status);
    EXPECT_EQ(std::string::npos, listed.out.find(" f 1")) << "f became a function line";
  }
}

// An update is one change: the object's names are checked against the
// library less the old module, and a refused append leaves the library
// byte for byte as it was, with the console lines of the delete and the
// refusal, and ends the run.
// A refused update shows the old module, then why: no "Delete end", as the
// module is still there.
TEST(QuorUpdate, RefusedAppendLeavesTheLibraryAsItWas) {
  const struct Case {
    const char* what;
    std::string object;
    std::string shown;
  } cases[] = {
      {"a name another module holds", "PC main 0\nPC beep 4\n:00000001FF\n",
       "Delete function\n" + SAMPLE_SHOWN + "２重登録です [beep]\n"},
      {"a name the object defines twice", "PC main 0\nPC twice 0\nPC twice 2\n:00000001FF\n",
       "Delete function\n" + SAMPLE_SHOWN + "２重登録です [twice]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("x.lib", crlf(DEMO_LIB));
    dir.write("upd.obj", c.object);
    dir.write("later.obj", "PC later 0\n:00000001FF\n");
    RunResult r = quor(dir, {"x.lib", "-+upd.obj", "+later.obj"});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(console(c.shown), r.out);
    EXPECT_EQ(crlf(DEMO_LIB), dir.read("x.lib"));
    EXPECT_EQ((std::vector<std::string>{"later.obj", "upd.obj", "x.lib"}), dir.list());
  }
}

// Only a library that is not there lists as not found (status 0); one that
// is there and does not open is an error.
TEST(QuorListing, LibraryThatDoesNotOpenIsAnError) {
  const struct Case {
    const char* what;
    std::string shown;
    int status;
  } cases[] = {
      {"missing", "Library not found [x.lib]!!!\n", 0},
      {"dangling link", "Library not found [x.lib]!!!\n", 0},
      {"folder", "File open error [x.lib]!!!\n", 1},
      {"unreadable", "File open error [x.lib]!!!\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string what = c.what;
    if (what == "dangling link") {
      if (testing_support::foreign_build()) continue;  // a POSIX symbolic link
      ASSERT_EQ(0, symlink("gone.lib", dir.file("x.lib").c_str()));
    } else if (what == "folder") {
      ASSERT_EQ(0, mkdir(dir.file("x.lib").c_str(), 0755));
    } else if (what == "unreadable") {
      // POSIX permissions; root reads every file (CI runs this as a user too).
      if (testing_support::foreign_build() || geteuid() == 0) continue;
      dir.write("x.lib", crlf(DEMO_LIB));
      ASSERT_EQ(0, chmod(dir.file("x.lib").c_str(), 0));
    }
    RunResult r = quor(dir, {"x.lib"});
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(console(c.shown), r.out);
  }
}

}  // namespace
