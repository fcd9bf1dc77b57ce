// Runs ended from outside. A killed quor leaves a log (standard output in a
// file) that lists exactly the changes that are in the library; a signal
// that can be caught leaves no temporary file; a file size limit is a write
// error, in both tools, and never a silent end.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "quor_support.h"

namespace {

using namespace quor_test;
using testing_support::SizeSignal;
using testing_support::start_tool;
using testing_support::wait_tool;

struct named_signal {
  const char* name;
  int number;
};

std::string object_defining(const std::string& name, const std::string& byte = "01") {
  unsigned sum = (0x100 - ((1 + std::stoul(byte, nullptr, 16)) & 0xFF)) & 0xFF;
  char checksum[3];
  std::snprintf(checksum, sizeof checksum, "%02X", sum);
  return "PC " + name + " 0\n:01000000" + byte + checksum + "\n:00000001FF\n";
}

void sleep_a_moment() {
  timespec t = {0, 1000000};
  nanosleep(&t, nullptr);
}

// Opens the FIFO at path for writing once a reader has it open: then the
// child that was to open it is past every earlier step of its run. -1 when
// the child ended first.
int open_when_read(const std::string& path, pid_t child) {
  for (;;) {
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) return fd;
    if (errno != ENXIO || waitpid(child, nullptr, WNOHANG) != 0) return -1;
    sleep_a_moment();
  }
}

bool has_temporary_file(const TempDir& dir) {
  for (const std::string& name : dir.list())
    if (name.starts_with(".quor-")) return true;
  return false;
}

// The options before the FIFO change the library, print what is no change
// ("Not found name") and update; the run then waits on the FIFO, and a signal
// ends it there. Its log must be the log of a run of the earlier options
// alone, and the library that run's library.
TEST(QuorKilled, TheLogListsExactlyTheChangesInTheLibrary) {
  SKIP_ON_FOREIGN_BUILD("POSIX signals reach the launcher, not the program it runs; no FIFOs");
  const std::vector<std::string> done = {"+a.obj", "-old", "-absent", "+b.obj", "-+c.obj"};
  auto lay_out = [](const TempDir& dir) {
    dir.write("x.lib", crlf("S\nC 0\nD 0\nPC old 0\n:01000000AA55\nE\nS\nC 0\nD 0\nPC c 0\n"
                            ":0100000001FE\nE\n"));
    dir.write("a.obj", object_defining("a"));
    dir.write("b.obj", object_defining("b"));
    dir.write("c.obj", object_defining("c", "02"));
    dir.write("d.obj", object_defining("d"));
  };
  TempDir whole;
  lay_out(whole);
  std::vector<std::string> args = {"x.lib"};
  args.insert(args.end(), done.begin(), done.end());
  const RunResult expected = quor(whole, args);
  ASSERT_EQ(0, expected.status) << expected.out;
  const std::string library = whole.read("x.lib");
  args.insert(args.end(), {"+wait.obj", "+d.obj"});

  for (named_signal sig : {named_signal{"SIGINT", SIGINT},
                           {"SIGTERM", SIGTERM},
                           {"SIGHUP", SIGHUP},
                           {"SIGQUIT", SIGQUIT},
                           {"SIGKILL", SIGKILL}}) {
    SCOPED_TRACE(sig.name);
    TempDir dir, logs;
    lay_out(dir);
    ASSERT_EQ(0, mkfifo(dir.file("wait.obj").c_str(), 0644));
    const std::vector<std::string> names = dir.list();
    pid_t pid = start_tool(QUOR_PATH, args, dir.path(), logs.file("build.log"));
    int fifo = open_when_read(dir.file("wait.obj"), pid);
    ASSERT_GE(fifo, 0) << "quor ended before it opened wait.obj";
    kill(pid, sig.number);
    EXPECT_EQ(128 + sig.number, wait_tool(pid));
    close(fifo);
    EXPECT_EQ(expected.out, logs.read("build.log"));
    EXPECT_EQ(library, dir.read("x.lib"));
    EXPECT_EQ(names, dir.list());  // no temporary file
  }
}

// morbel's start message reaches the log before the mode opens its input:
// a run killed while it waits on the input shows that it started.
TEST(MorbelKilled, TheLogShowsTheStart) {
  SKIP_ON_FOREIGN_BUILD("POSIX signals reach the launcher, not the program it runs; no FIFOs");
  const std::pair<const char*, const char*> CASES[] = {
      {"-IS", "Convert start(format change)!!!\n"},
      {"+100", "Convert start(address change)!!!\n"},
      {"-F", "Convert start!!!\n"}};
  for (const auto& [option, start] : CASES) {
    SCOPED_TRACE(option);
    TempDir dir;
    ASSERT_EQ(0, mkfifo(dir.file("in.hex").c_str(), 0644));
    pid_t pid = start_tool(MORBEL_PATH, {"in.hex", option}, dir.path(), dir.file("log"));
    int fifo = open_when_read(dir.file("in.hex"), pid);
    ASSERT_GE(fifo, 0) << "morbel ended before it opened in.hex";
    kill(pid, SIGTERM);
    EXPECT_EQ(128 + SIGTERM, wait_tool(pid));
    close(fifo);
    EXPECT_EQ(crlf(start), dir.read("log"));
  }
}

// An object whose function lines, echoed while the new library is written,
// are far more than standard output's buffer and a pipe together: with no
// one reading the pipe, quor waits with its temporary file open, and the
// signal comes then.
TEST(QuorKilled, ACaughtSignalRemovesTheTemporaryFile) {
  SKIP_ON_FOREIGN_BUILD("POSIX signals reach the launcher, not the program it runs; no FIFOs");
  std::string object;
  for (int i = 0; i < 2000; ++i)
    object += "PC " + std::string(1000, 'n') + std::to_string(i) + " 0\n";
  object += ":0100000001FE\n:00000001FF\n";
  const std::string library = crlf("S\nC 0\nD 0\nPC old 0\n:01000000AA55\nE\n");

  for (named_signal sig : {named_signal{"SIGINT", SIGINT},
                           {"SIGTERM", SIGTERM},
                           {"SIGHUP", SIGHUP},
                           {"SIGQUIT", SIGQUIT},
                           {"SIGPIPE", SIGPIPE}}) {
    SCOPED_TRACE(sig.name);
    TempDir dir, logs;
    dir.write("x.lib", library);
    dir.write("big.obj", object);
    const std::vector<std::string> names = dir.list();
    ASSERT_EQ(0, mkfifo(logs.file("pipe").c_str(), 0644));
    int unread = open(logs.file("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(unread, 0);
    pid_t pid = start_tool(QUOR_PATH, {"x.lib", "+big.obj"}, dir.path(), logs.file("pipe"));
    while (!has_temporary_file(dir) && waitpid(pid, nullptr, WNOHANG) == 0) sleep_a_moment();
    if (sig.number == SIGPIPE) {
      close(unread);  // the log's reader goes away: the next write meets SIGPIPE
    } else {
      kill(pid, sig.number);
    }
    EXPECT_EQ(128 + sig.number, wait_tool(pid));
    if (sig.number != SIGPIPE) close(unread);
    EXPECT_EQ(library, dir.read("x.lib"));
    EXPECT_EQ(names, dir.list());
  }
}

// A file size limit with SIGXFSZ left at its default: the write fails, the
// tool says so and ends with status 1; a library stays as it was, with no
// temporary file beside it.
TEST(FileSizeLimit, IsAWriteErrorInBothTools) {
  SKIP_ON_FOREIGN_BUILD("file size limits (RLIMIT_FSIZE) and SIGXFSZ are POSIX");
  std::string hex;
  for (int i = 0; i < 4096; ++i) hex += ":10000000000102030405060708090A0B0C0D0E0F78\n";
  hex += ":00000001FF\n";
  const std::string library =
      crlf("S\nC 0\nD 0\nPC old 0\n:01000000AA55\nE\nS\nC 0\nD 0\nPC keep 0\n:0100000001FE\nE\n");
  struct limit_case {
    const char* tool;
    std::vector<std::string> args;
    std::string out;  // console bytes
  };
  const limit_case CASES[] = {
      {QUOR_PATH,
       {"x.lib", "+a.obj"},
       console("Append function\n > CODE  a 0\nFile write error [x.lib]!!!\n")},
      {QUOR_PATH,
       {"x.lib", "-old"},
       console("Delete function\n > CODE  old 0\nFile write error [x.lib]!!!\n")},
      {MORBEL_PATH,
       {"a.hex", "-IS", "out"},
       crlf(
           "Convert start(format change)!!!\nFile write error [out]!!!\nConvert error end!!!\n\n")},
  };
  for (const limit_case& c : CASES) {
    SCOPED_TRACE(c.args[1]);
    TempDir dir;
    dir.write("x.lib", library);
    dir.write("a.obj", object_defining("a"));
    dir.write("a.hex", hex);
    const std::vector<std::string> names = dir.list();
    RunResult r =
        testing_support::run_tool(c.tool, c.args, dir.path(), 16, SizeSignal::DEFAULT_ACTION);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ(c.out, r.out);
    EXPECT_EQ(library, dir.read("x.lib"));
    std::vector<std::string> now = dir.list();
    std::erase(now, "out");
    EXPECT_EQ(names, now);
  }
}

}  // namespace
