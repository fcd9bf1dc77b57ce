// What a person at a terminal sees: on a terminal whose locale is UTF-8 the
// messages arrive as UTF-8, while a pipe, a file or a terminal in another
// locale gets the same Shift_JIS bytes as ever. Records are ASCII either way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

using testing_support::crlf;
using testing_support::exec_tool;
using testing_support::run_tool;
using testing_support::RunResult;
using testing_support::sjis;
using testing_support::TempDir;

// Runs program in cwd with standard output and standard error on a fresh
// pseudo-terminal in raw mode (so the terminal adds no CR of its own) and the
// given locale; returns every byte the terminal received.
std::string run_on_terminal(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd, const std::string& locale) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "<no pty>";
  std::string slave_name = ptsname(master);
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);
    if (slave < 0) _exit(127);
    termios t;
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    dup2(slave, 1);
    dup2(slave, 2);
    close(master);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    setenv("LC_ALL", locale.c_str(), 1);
    exec_tool(program, args);
  }
  std::string got;
  char buf[4096];
  for (;;) {
    ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) {
      got.append(buf, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO: the program has gone and the terminal is closed
    }
  }
  close(master);
  waitpid(pid, nullptr, 0);
  return got;
}

const std::string RECORD = ":0100000041BE\n:00000001FF\n";
const std::string SREC = "S104000041BA\r\nS9030000FC\r\n";

TEST(Console, TerminalShowsTheCharactersPipesGetShiftJis) {
  SKIP_ON_FOREIGN_BUILD("a POSIX pseudo-terminal is no Windows console");
  TempDir dir;
  dir.write("a.hex", RECORD);
  const std::string missing = "ファイルが有りません [none.hex]\n";
  struct Case {
    std::vector<std::string> args;
    std::string locale;
    std::string want;
  } cases[] = {
      {{"none.hex", "-IS"}, "C.UTF-8", crlf(missing)},
      {{"none.hex", "-IS"}, "C", crlf(sjis(missing))},
      {{"a.hex", "-IS"},
       "C.UTF-8",
       crlf("Convert start(format change)!!!\n") + SREC + crlf("Convert end!!!\n\n")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.want, run_on_terminal(MORBEL_PATH, c.args, dir.path(), c.locale))
        << c.args[0] << " in " << c.locale;

  // The same run into a pipe, in a UTF-8 locale: Shift_JIS as before.
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(crlf(sjis(missing)), run_tool(MORBEL_PATH, {"none.hex", "-IS"}, dir.path()).out);
  unsetenv("LC_ALL");
}

TEST(Console, StandardErrorOnATerminalToo) {
  SKIP_ON_FOREIGN_BUILD("a POSIX pseudo-terminal is no Windows console");
  TempDir dir;
  // One name more than the name table holds: the table's message goes to
  // standard error, the run's own to standard output, both on the terminal
  // and in the order they were written.
  std::string lib;
  for (int i = 0; i <= 4000; ++i) lib += "S\nC 0\nD 0\nPC f" + std::to_string(i) + " 0\nE\n";
  dir.write("x.lib", lib);
  dir.write("y.obj", "PC g 0\n:00000001FF\n");
  std::string want = crlf(
      "VORK library tool Version 1.10  Copyright (c) 2026 Tessvar project\n\n"
      "key table overflow (max:4000)!!!\n"
      "ライブラリ名登録に失敗しました [f4000]\n");
  EXPECT_EQ(want, run_on_terminal(QUOR_PATH, {"x.lib", "+y.obj"}, dir.path(), "C.UTF-8"));
}

// File names in any language open, and messages show them in the console's
// encoding: Shift_JIS on Windows, where the tools hold names as Unicode; on
// POSIX a name is bytes and shows as it came.
TEST(Console, JapaneseFileNamesOpenAndShowInMessages) {
  TempDir dir;
  dir.write("ファーム.hex", RECORD);
  RunResult r = run_tool(MORBEL_PATH, {"ファーム.hex", "-IS", "出力.mot"}, dir.path());
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_EQ(SREC, dir.read("出力.mot"));

  std::string name = "データ.hex";
  std::string shown = testing_support::foreign_build() ? sjis(name) : name;
  r = run_tool(MORBEL_PATH, {name, "-IS"}, dir.path());
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(sjis("ファイルが有りません [") + shown + "]\r\n", r.out);
  r = run_tool(QUOR_PATH, {"ライブラリ.lib", "+テスト.obj"}, dir.path());
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(crlf("VORK library tool Version 1.10  Copyright (c) 2026 Tessvar project\n\n") +
                "File open error [" +
                (testing_support::foreign_build() ? sjis("テスト.obj") : "テスト.obj") + "]!!!\r\n",
            r.out);
}

}  // namespace
