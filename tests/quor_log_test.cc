// quor's standard output as a log: never written into the library it
// changes, and a log that cannot be written is said on standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "process.h"
#include "quor_support.h"

namespace {

using namespace quor_test;
using testing_support::child;
using testing_support::child_setup;
using testing_support::launch;
using testing_support::read_pipes;
using testing_support::stream;
using testing_support::tool_command;
using testing_support::wait_tool;

const std::string WAIT_MODULE = "S\nC 0\nD 0\nPC wait 0\nE\n";

// quor in dir with standard output as given; standard error read.
RunResult quor_to(const TempDir& dir, const std::vector<std::string>& args, const stream& out,
                  const std::function<void()>& prepare = {}) {
  child c = launch(tool_command(QUOR_PATH, args),
                   child_setup{dir.path(), stream::null(), out, stream::pipe(), prepare});
  RunResult r;
  read_pipes(c, &r.out, &r.err);
  r.status = wait_tool(c.pid);
  return r;
}

// `quor x.lib >> x.lib` and the like: refused before a byte is written, as
// morbel refuses standard output that is its input or output. So is
// standard output that is an object file the run reads.
TEST(QuorLog, StandardOutputThatIsTheLibraryIsRefused) {
  SKIP_ON_WEB_BUILD("standard output is the page's");
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool append;  // >> rather than >, which empties the file first
    std::string out = "x.lib";
  } cases[] = {
      {"listing >>", {"x.lib"}, true},
      {"append >>", {"x.lib", "+beep.obj"}, true},
      {"delete >>", {"x.lib", "-wait"}, true},
      {"append >", {"x.lib", "+beep.obj"}, false},
      {"append >> its object", {"x.lib", "+beep.obj"}, true, "beep.obj"},
      {"update >> its object, after another option",
       {"x.lib", "-wait", "-+beep.obj"},
       true,
       "beep.obj"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("x.lib", crlf(WAIT_MODULE));
    dir.write("beep.obj", BEEP_OBJ);
    const std::string before = dir.read(c.out);
    RunResult r = quor_to(dir, c.args, stream::file(dir.file(c.out), c.append));
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(crlf(sjis("入出力ファイル名が同一です\n")), r.err);
    EXPECT_EQ(c.append ? before : "", dir.read(c.out));
    if (c.out != "x.lib") {
      EXPECT_EQ(crlf(WAIT_MODULE), dir.read("x.lib"));
    }
  }
}

// Standard output full, or closed: standard error says that the log is
// incomplete, and the run fails. The change may be in the library (the
// manual says so); the library is one of its two states and still lists.
TEST(QuorLog, LogThatCannotBeWrittenIsSaidOnStandardError) {
  SKIP_ON_WEB_BUILD("standard output is the page's, never a full device");
  const struct {
    const char* what;
    bool closed;  // else /dev/full
  } cases[] = {{"full", false}, {"closed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.closed && testing_support::foreign_build()) continue;  // Wine's own start
    for (const std::string option : {"+beep.obj", "-wait"}) {
      SCOPED_TRACE(option);
      TempDir dir;
      dir.write("x.lib", crlf(WAIT_MODULE));
      dir.write("beep.obj", BEEP_OBJ);
      RunResult r = c.closed ? quor_to(dir, {"x.lib", option}, stream::inherit(),
                                       [] { close(STDOUT_FILENO); })
                             : quor_to(dir, {"x.lib", option}, stream::file("/dev/full"));
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(crlf(sjis("標準出力に書き込めません!!!\n")), r.err);
      const std::string after = option == "-wait" ? "" : crlf(WAIT_MODULE + BEEP_MODULE_NO_EXTENTS);
      const std::string now = dir.read("x.lib");
      EXPECT_TRUE(now == crlf(WAIT_MODULE) || now == after) << now;
      // Nothing of the console went into a file the run opened.
      EXPECT_EQ((std::vector<std::string>{"beep.obj", "x.lib"}), dir.list());
      EXPECT_EQ("", dir.read(".x.lib.quor-lock"));
      EXPECT_EQ(0, quor(dir, {"x.lib"}).status);
    }
  }
}

// A log that is written shows exactly the changes in the library, each
// option's output as it ends, the refused update without "Delete end".
TEST(QuorLog, UpdateSaysDeleteEndOnlyWithTheChange) {
  const std::string OLD = "S\nC 0\nD 0\nPC beep 0\nE\n";
  const struct {
    const char* what;
    std::string object;
    int status;
    std::string shown;
    std::string library;
  } cases[] = {
      {"done", BEEP_OBJ, 0,
       "Delete function\n > CODE  beep 0\nDelete end\n\nAppend function\n > CODE  beep 0\n"
       "Append end\n\n",
       WAIT_MODULE + BEEP_MODULE_NO_EXTENTS},
      {"a name another module holds", "PC beep 0\nPC wait 1\n:00000001FF\n", 1,
       "Delete function\n > CODE  beep 0\n２重登録です [wait]\n", OLD + WAIT_MODULE},
      {"an object without end record", "PC beep 0\n", 1,
       "Delete function\n > CODE  beep 0\nエンドレコードがありません [beep.obj]!!!\n",
       OLD + WAIT_MODULE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("x.lib", crlf(OLD + WAIT_MODULE));
    dir.write("beep.obj", c.object);
    RunResult r = quor(dir, {"x.lib", "-+beep.obj"});
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(console(c.shown), r.out);
    EXPECT_EQ(crlf(c.library), dir.read("x.lib"));
  }
}

}  // namespace
