// What a person at a terminal sees: on a terminal whose locale is UTF-8 the
// messages arrive as UTF-8, while a pipe, a file or a terminal in another
// locale gets the same Shift_JIS bytes as ever. Records are ASCII either way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "process.h"
#include "tool_runner.h"

namespace {

using testing_support::crlf;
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
  auto on_terminal = [&] {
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
    setenv("LC_ALL", locale.c_str(), 1);
  };
  testing_support::child_setup setup;
  setup.cwd = cwd;
  setup.prepare = on_terminal;
  pid_t pid = testing_support::launch(testing_support::tool_command(program, args), setup).pid;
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
  testing_support::wait_child(pid);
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
      // A name typed in UTF-8 shows as typed on the terminal, in Shift_JIS elsewhere.
      {{"存在しない.hex", "-IS"}, "C.UTF-8", crlf("ファイルが有りません [存在しない.hex]\n")},
      {{"存在しない.hex", "-IS"}, "C", crlf(sjis("ファイルが有りません [存在しない.hex]\n"))},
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
// encoding: Shift_JIS for a file or a pipe, like the message around them.
TEST(Console, JapaneseFileNamesOpenAndShowInMessages) {
  TempDir dir;
  dir.write("ファーム.hex", RECORD);
  RunResult r = run_tool(MORBEL_PATH, {"ファーム.hex", "-IS", "出力.mot"}, dir.path());
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_EQ(SREC, dir.read("出力.mot"));

  std::string name = "データ.hex";
  r = run_tool(MORBEL_PATH, {name, "-IS"}, dir.path());
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(sjis("ファイルが有りません [") + sjis(name) + "]\r\n", r.out);
  r = run_tool(QUOR_PATH, {"ライブラリ.lib", "+テスト.obj"}, dir.path());
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(crlf("VORK library tool Version 1.10  Copyright (c) 2026 Tessvar project\n\n") +
                "File open error [" + sjis("テスト.obj") + "]!!!\r\n",
            r.out);
}

// A whole message through a pipe is Shift_JIS, the name in it included; a
// character Shift_JIS lacks shows as '?'.
TEST(Console, FileNamesInMessagesAreShiftJisOnPipes) {
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"存在しない.hex", "\x91\xB6\x8D\xDD\x82\xB5\x82\xC8\x82\xA2.hex"},
      {"ﾃﾞｰﾀ.hex", "\xC3\xDE\xB0\xC0.hex"},  // half-width katakana
      {"한글.hex", "??.hex"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    RunResult r = run_tool(MORBEL_PATH, {c.name, "-IS"}, dir.path());
    EXPECT_EQ(1, r.status) << c.name;
    EXPECT_EQ(sjis("ファイルが有りません [") + c.shown + "]\r\n", r.out) << c.name;
  }
}

// On POSIX a name is bytes: one that is no UTF-8 (here Shift_JIS) opens, and
// shows in messages as the bytes it is.
TEST(Console, NameThatIsNoUtf8PassesAsBytes) {
  SKIP_ON_FOREIGN_BUILD("names are Unicode on Windows; bytes that are no UTF-8 name no file there");
  TempDir dir;
  const std::string name = sjis("ファーム") + ".hex", missing = sjis("データ") + ".hex";
  dir.write(name, RECORD);
  RunResult r = run_tool(MORBEL_PATH, {name, "-IS", "out.mot"}, dir.path());
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_EQ(SREC, dir.read("out.mot"));
  r = run_tool(MORBEL_PATH, {missing, "-IS"}, dir.path());
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(sjis("ファイルが有りません [") + missing + "]\r\n", r.out);
  EXPECT_EQ(crlf("ファイルが有りません [") + missing + "]\r\n",
            run_on_terminal(MORBEL_PATH, {missing, "-IS"}, dir.path(), "C.UTF-8"));
}

// Library text goes to a pipe as it is stored; a UTF-8 terminal shows it as
// characters: UTF-8 as it is, anything else read as Shift_JIS.
TEST(Console, LibraryTextShowsAsCharactersOnATerminal) {
  SKIP_ON_FOREIGN_BUILD("a POSIX pseudo-terminal is no Windows console");
  const std::string module = "S\nC 10\nD 2\nPC 初期化 0\nPD ｶｳﾝﾀ 0\n;C 起動時に呼ぶ\nE\n";
  const std::string listed =
      "\nCODE  10    DATA   2\n > CODE  初期化 0\n > DATA  ｶｳﾝﾀ 0\n ; 起動時に呼ぶ\n";
  struct Case {
    const char* what;
    std::string library;
    std::string shown;  // after "LIBRARY NAME [x.lib]\n", as the terminal gets it
    int status;
  } cases[] = {
      {"Shift_JIS", sjis(module), listed, 0},
      {"UTF-8", module, listed, 0},
      {"bytes that are no character", "PC f\x80g 0\n;C \x85\x40z\n", " > CODE  f?g 0\n ; ?@z\n", 0},
      {"a name twice, in the message too", sjis("PC 初期化 0\nPC 初期化 1\n"),
       " > CODE  初期化 0\n２重定義されています [初期化]\n", 1},
  };
  const std::string head =
      "VORK library tool Version 1.10  Copyright (c) 2026 Tessvar project\n\nLIBRARY NAME "
      "[x.lib]\n";
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("x.lib", c.library);
    EXPECT_EQ(crlf(head + c.shown), run_on_terminal(QUOR_PATH, {"x.lib"}, dir.path(), "C.UTF-8"))
        << c.what;
  }
  TempDir dir;
  dir.write("x.lib", sjis(module));
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(crlf(sjis(head + listed)), run_tool(QUOR_PATH, {"x.lib"}, dir.path()).out);
  unsetenv("LC_ALL");
}

}  // namespace
