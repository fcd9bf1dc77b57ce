// quor runs that change one library at the same moment (make -j) take turns:
// no change is lost and no name is written twice. A run interrupted by a
// signal leaves the library as it was and no temporary file, and ends as the
// signal ends a program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "quor_support.h"

namespace {

using namespace quor_test;
using testing_support::start_tool;
using testing_support::wait_tool;

// Starts quor in dir with its output in the file out_name there (or
// nowhere); returns the child's pid.
pid_t start_quor(const TempDir& dir, const std::vector<std::string>& args,
                 const std::string& out_name = "") {
  return start_tool(QUOR_PATH, args, dir.path(),
                    out_name.empty() ? "/dev/null" : dir.file(out_name));
}

std::string object_defining(const std::string& name, int version = 0) {
  return "PC " + name + " 0\n:01000000" + (version ? "02" : "01") + (version ? "FD" : "FE") +
         "\n:00000001FF\n";
}

TEST(QuorTogether, EightAppendsStartedTogetherAllLand) {
  SKIP_ON_WEB_BUILD("a page runs one tool at a time");
  TempDir dir;
  std::vector<std::string> want;
  for (int i = 0; i < 8; ++i) {
    std::string name = std::to_string(i);
    name.insert(0, 1, 'f');  // not "f" + ...: GCC 12 warns falsely (-Wrestrict) there
    dir.write(name + ".obj", object_defining(name));
    want.push_back(name);
  }
  std::vector<pid_t> runs;
  for (const auto& name : want) runs.push_back(start_quor(dir, {"app.lib", "+" + name + ".obj"}));
  for (pid_t pid : runs) EXPECT_EQ(0, wait_tool(pid));
  std::vector<std::string> got = names_in(dir.read("app.lib"));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(want, got);  // every module, each once
  EXPECT_EQ(0, quor(dir, {"app.lib"}).status);
}

// A library made through a link that leads nowhere yet is made at the
// link's target: a run through the link and a run on the target take the
// same lock, or one of the two new libraries is lost.
TEST(QuorTogether, AppendsThroughALinkAndOnItsNewTargetAllLand) {
  SKIP_ON_WEB_BUILD("a page runs one tool at a time");
  SKIP_ON_FOREIGN_BUILD("a POSIX symbolic link is no link to a program under Wine");
  TempDir dir;
  ASSERT_EQ(0, mkdir(dir.file("sub").c_str(), 0755));
  ASSERT_EQ(0, symlink("sub/app.lib", dir.file("link.lib").c_str()));
  std::vector<std::string> want;
  for (int i = 0; i < 6; ++i) {
    std::string name = std::to_string(i);
    name.insert(0, 1, 'f');
    dir.write(name + ".obj", object_defining(name));
    want.push_back(name);
  }
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    std::remove(dir.file("sub/app.lib").c_str());
    std::vector<pid_t> runs;
    for (size_t i = 0; i < want.size(); ++i) {
      const std::string library = i % 2 ? "link.lib" : "sub/app.lib";
      runs.push_back(start_quor(dir, {library, "+" + want[i] + ".obj"}));
    }
    for (pid_t pid : runs) EXPECT_EQ(0, wait_tool(pid));
    std::vector<std::string> got = names_in(dir.read("sub/app.lib"));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(want, got);
  }
}

TEST(QuorTogether, TwoAppendsOfOneNameExactlyOneWins) {
  SKIP_ON_WEB_BUILD("a page runs one tool at a time");
  TempDir dir;
  dir.write("a.obj", object_defining("dup", 0));
  dir.write("b.obj", object_defining("dup", 1));
  pid_t a = start_quor(dir, {"app.lib", "+a.obj"}, "a.out");
  pid_t b = start_quor(dir, {"app.lib", "+b.obj"}, "b.out");
  int status_a = wait_tool(a), status_b = wait_tool(b);
  ASSERT_EQ(1, status_a + status_b) << "exactly one run fails";
  std::string loser = status_a == 1 ? "a" : "b", winner = status_a == 1 ? "b" : "a";
  EXPECT_EQ(console("２重登録です [dup]\n"), dir.read(loser + ".out"));

  // The library is what the winner alone makes.
  TempDir alone;
  alone.write(winner + ".obj", dir.read(winner + ".obj"));
  ASSERT_EQ(0, quor(alone, {"app.lib", "+" + winner + ".obj"}).status);
  EXPECT_EQ(alone.read("app.lib"), dir.read("app.lib"));
}

// Rounds of three runs started together, each an append, a delete or an
// update; after each round the library must be what one of the six serial
// orders of the three makes.
TEST(QuorTogether, MixedRunsEndAsSomeSerialOrder) {
  SKIP_ON_WEB_BUILD("a page runs one tool at a time");
  std::mt19937 random(20261216);
  const std::vector<std::string> names = {"n0", "n1", "n2", "n3"};
  TempDir dir;
  for (const auto& n : names) {
    dir.write(n + ".obj", object_defining(n, 0));
    dir.write(n + "v.obj", object_defining(n, 1));
  }
  ASSERT_EQ(0, quor(dir, {"app.lib", "+n0.obj", "+n1.obj"}).status);

  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> ops;
    for (int k = 0; k < 3; ++k) {
      const std::string& n = names[random() % names.size()];
      switch (random() % 3) {
        case 0:
          ops.push_back("+" + n + ".obj");
          break;
        case 1:
          ops.push_back("-" + n);
          break;
        default:
          ops.push_back("-+" + n + "v.obj");
          break;
      }
    }
    std::string before = dir.read("app.lib");
    std::vector<pid_t> runs;
    for (const auto& op : ops) runs.push_back(start_quor(dir, {"app.lib", op}));
    for (pid_t pid : runs) wait_tool(pid);
    std::string after = dir.read("app.lib");

    std::vector<std::string> order = ops;
    std::sort(order.begin(), order.end());
    bool some_order = false;
    do {
      TempDir serial;
      serial.write("app.lib", before);
      for (const auto& n : names) {
        serial.write(n + ".obj", dir.read(n + ".obj"));
        serial.write(n + "v.obj", dir.read(n + "v.obj"));
      }
      for (const auto& op : order) quor(serial, {"app.lib", op});
      some_order = serial.read("app.lib") == after;
    } while (!some_order && std::next_permutation(order.begin(), order.end()));
    ASSERT_TRUE(some_order) << "round " << round << ": " << ops[0] << " " << ops[1] << " "
                            << ops[2];
  }
}

TEST(QuorInterrupted, EachSignalLeavesTheLibraryAndNoTemporaryFile) {
  SKIP_ON_FOREIGN_BUILD("POSIX signals reach the launcher, not the program it runs");
  TempDir dir;
  // A library large enough that a change takes a while to write.
  std::string big;
  for (int i = 0; i < 2000; ++i) {
    big += "S\nC 10\nD 0\nPC g" + std::to_string(i) + " 0\n";
    for (int k = 0; k < 40; ++k) big += ":10000000000102030405060708090A0B0C0D0E0F78\n";
    big += "E\n";
  }
  dir.write("x.lib", big);
  dir.write("new.obj", object_defining("fresh"));
  ASSERT_EQ(0, quor(dir, {"x.lib", "+new.obj"}).status);
  const std::string after = dir.read("x.lib");

  std::mt19937 random(7);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    int interrupted = 0, left_as_it_was = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
      dir.write("x.lib", big);
      pid_t pid = start_quor(dir, {"x.lib", "+new.obj"});
      timespec t = {0, static_cast<long>(random() % 60000) * 1000};
      nanosleep(&t, nullptr);
      kill(pid, sig);
      int status = wait_tool(pid);
      std::string now = dir.read("x.lib");
      // Interrupted, the library is as it was; an interrupt that comes once
      // the new library is in place ends the run all the same, the change
      // made. (EXPECT_TRUE: a diff of megabytes helps nobody.)
      if (status == 128 + sig) {
        ++interrupted;
        EXPECT_TRUE(now == big || now == after) << "signal " << sig;
      } else {
        EXPECT_EQ(0, status) << "signal " << sig;
        EXPECT_TRUE(now == after) << "signal " << sig;
      }
      if (now == big) ++left_as_it_was;
      EXPECT_EQ((std::vector<std::string>{"new.obj", "x.lib"}), dir.list()) << "signal " << sig;
    }
    ::testing::Test::RecordProperty("interrupted_" + std::to_string(sig), interrupted);
    ::testing::Test::RecordProperty("left_as_it_was_" + std::to_string(sig), left_as_it_was);
  }
}

}  // namespace
