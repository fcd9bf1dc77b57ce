// quor runs that change one library take turns however its path is spelled,
// and when they run under two Wine servers (as on two machines that share the
// folder). A library that another program holds open is waited for a few
// seconds on Windows, then left as it was; a listing reads it all the same.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quor_support.h"

namespace {

using namespace quor_test;
using testing_support::env_or_empty;
using testing_support::foreign_build;
using testing_support::start_tool;
using testing_support::wait_tool;

constexpr int RACERS = 20;

// A path of this machine as the Windows build under Wine spells it.
std::string wine_path(const std::string& unix_path) {
  std::string p = "Z:" + unix_path;
  std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

// A command of the Windows build's folder run by the launcher under the Wine
// prefix given (the usual one when empty).
std::vector<std::string> windows_command(const std::string& exe, const std::string& prefix) {
  std::vector<std::string> c;
  if (!prefix.empty()) c = {"env", "WINEPREFIX=" + prefix};
  c.push_back(env_or_empty("TESSVAR_LAUNCHER"));
  c.push_back(env_or_empty("TESSVAR_PROGRAM_DIR") + "/" + exe);
  return c;
}

pid_t start(const std::vector<std::string>& command, const std::vector<std::string>& args,
            const std::string& cwd, const std::string& out) {
  std::vector<std::string> all(command.begin() + 1, command.end());
  all.insert(all.end(), args.begin(), args.end());
  return start_tool(command[0], all, cwd, out);
}

// quor in dir, output in the file out there; under the second Wine prefix
// when one is given.
pid_t start_quor(const TempDir& dir, const std::vector<std::string>& args, const std::string& out,
                 const std::string& prefix = "") {
  if (prefix.empty()) return start_tool(QUOR_PATH, args, dir.path(), dir.file(out));
  return start(windows_command("quor.exe", prefix), args, dir.path(), dir.file(out));
}

// Another Wine prefix with a server of its own, made of the usual one (its
// folders linked, its registry copied): a run there takes locks through the
// host's file system only, as a run on another machine does through a file
// server. The server ends with the object.
class second_wine_prefix {
 public:
  second_wine_prefix() {
    std::string first = env_or_empty("WINEPREFIX");
    if (first.empty()) first = env_or_empty("HOME") + "/.wine";
    for (const char* entry : {"dosdevices", "drive_c"})
      EXPECT_EQ(0, symlink((first + "/" + entry).c_str(), dir_.file(entry).c_str()));
    for (const char* file : {"system.reg", "user.reg", "userdef.reg", ".update-timestamp"}) {
      std::ifstream from(first + "/" + file, std::ios::binary);
      if (from) std::ofstream(dir_.file(file), std::ios::binary) << from.rdbuf();
    }
    server({"-p"});
    // Its first program starts slowly: started here, not in the race.
    wait_tool(start(windows_command("quor.exe", path()), {}, path(), "/dev/null"));
  }
  ~second_wine_prefix() { server({"-k"}); }
  const std::string& path() const { return dir_.path(); }

 private:
  void server(const std::vector<std::string>& args) {
    std::string launcher = env_or_empty("TESSVAR_LAUNCHER");
    size_t slash = launcher.rfind('/');
    std::string wineserver =
        slash == std::string::npos ? "wineserver" : launcher.substr(0, slash + 1) + "wineserver";
    std::vector<std::string> all = {"WINEPREFIX=" + path(), wineserver};
    all.insert(all.end(), args.begin(), args.end());
    wait_tool(start_tool("env", all, path(), "/dev/null"));
  }
  TempDir dir_;
};

// The name of the i-th racing run's function.
std::string racer(int i) {
  std::string name = std::to_string(i);
  name.insert(0, 1, 'f');  // not "f" + ...: GCC 12 warns falsely (-Wrestrict) there
  return name;
}

std::string object_defining(const std::string& name) {
  return "PC " + name + " 0\n:0100000001FE\n:00000001FF\n";
}

std::string appended(const std::string& name) {
  return "Append function\n > CODE  " + name + " 0\nAppend end\n\n";
}

// Every name that a library's function lines define, sorted.
std::vector<std::string> sorted_names_in(const std::string& library) {
  std::vector<std::string> names = names_in(library);
  std::sort(names.begin(), names.end());
  return names;
}

// The short (8.3) path of a file, as the system under Wine gives it.
std::string short_path(const TempDir& dir, const std::string& name) {
  TempDir work;
  wait_tool(start(windows_command("file_holder.exe", ""), {"short", wine_path(dir.file(name))},
                  work.path(), work.file("out")));
  std::string out = work.read("out");
  return out.substr(0, out.find_first_of("\r\n"));
}

struct spelling_case {
  const char* what;
  bool windows_only;   // a spelling that only Windows has
  bool second_server;  // the second spelling runs under another Wine server
  std::string library;
  // The two spellings, once the library exists in dir.
  std::function<std::pair<std::string, std::string>(const TempDir&)> spell;
  bool listings = false;  // a listing through the second spelling starts beside every append
  bool linux_second = false;  // the second spelling's runs are the Linux build's
};

const spelling_case SPELLING_CASES[] = {
    {"a linked folder", false, false, "app.lib",
     [](const TempDir& dir) {
       EXPECT_EQ(0, symlink(".", dir.file("link").c_str()));
       return std::pair<std::string, std::string>{"app.lib", "link/app.lib"};
     }},
    {"./ and ..", false, false, "app.lib",
     [](const TempDir& dir) {
       EXPECT_EQ(0, mkdir(dir.file("sub").c_str(), 0755));
       return std::pair<std::string, std::string>{"./app.lib", "sub/../app.lib"};
     }},
    {"case", true, false, "app.lib",
     [](const TempDir&) {
       return std::pair<std::string, std::string>{"app.lib", "APP.LIB"};
     }},
    {"long and short name", true, false, "long library name.lib",
     [](const TempDir& dir) {
       return std::pair<std::string, std::string>{"long library name.lib",
                                                  short_path(dir, "long library name.lib")};
     }},
    {"drive path with slashes, \\\\?\\ path", true, false, "app.lib",
     [](const TempDir& dir) {
       std::string drive = "Z:" + dir.file("app.lib");
       return std::pair<std::string, std::string>{drive,
                                                  "\\\\?\\" + wine_path(dir.file("app.lib"))};
     }},
    {"two Wine servers", true, true, "app.lib",
     [](const TempDir&) {
       return std::pair<std::string, std::string>{"app.lib", "app.lib"};
     }},
    {"listings meanwhile", false, false, "app.lib",
     [](const TempDir&) {
       return std::pair<std::string, std::string>{"app.lib", "app.lib"};
     },
     true},
    {"a Linux and a Windows run", true, false, "app.lib",
     [](const TempDir&) {
       return std::pair<std::string, std::string>{"app.lib", "app.lib"};
     },
     false, true},
};

// Twenty appends started together, every other one through the second
// spelling: each ends well and its module is in the library. A run that had
// to wait a second says so first. Listings meanwhile (which take no lock)
// hinder no change. With the Windows build under test, every other run is
// the Linux build's: the two builds' locks exclude each other.
TEST(QuorOneLock, AppendsThroughTwoSpellingsAllLand) {
  SKIP_ON_WEB_BUILD("a page runs one tool at a time: no lock");
  for (const spelling_case& c : SPELLING_CASES) {
    if (c.windows_only && !foreign_build()) continue;
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("seed.obj", object_defining("seed"));
    ASSERT_EQ(0, quor(dir, {c.library, "+seed.obj"}).status);
    auto [first, second] = c.spell(dir);
    ASSERT_FALSE(second.empty());
    std::unique_ptr<second_wine_prefix> other;
    if (c.second_server) other = std::make_unique<second_wine_prefix>();
    std::vector<std::string> want = {"seed"};
    int not_started = 0;
    std::vector<pid_t> runs, listings;
    for (int i = 0; i < RACERS; ++i) {
      std::string name = racer(i);
      dir.write(name + ".obj", object_defining(name));
      bool odd = i % 2 == 1;
      std::vector<std::string> args = {odd ? second : first, "+" + name + ".obj"};
      if (odd && c.linux_second) {
        args.insert(args.begin(), QUOR_PATH);  // through env: no launcher, the Linux build
        runs.push_back(start_tool("env", args, dir.path(), dir.file(name + ".out")));
      } else {
        runs.push_back(start_quor(dir, args, name + ".out", odd && other ? other->path() : ""));
      }
      if (c.listings) listings.push_back(start_quor(dir, {second}, name + ".list"));
    }
    // Wine, heavily loaded, now and then fails to start a program (status 1,
    // not even the banner); such a run changed nothing.
    auto never_started = [&dir](int status, const std::string& out_name) {
      return status != 0 && foreign_build() && dir.read(out_name).empty();
    };
    for (size_t i = 0; i < listings.size(); ++i) {
      int status = wait_tool(listings[i]);
      if (!never_started(status, racer(static_cast<int>(i)) + ".list")) {
        EXPECT_EQ(0, status) << "listing " << i;
      }
    }
    for (int i = 0; i < RACERS; ++i) {
      std::string name = racer(i);
      int status = wait_tool(runs[i]);
      std::string out = dir.read(name + ".out");
      if (never_started(status, name + ".out")) {
        ++not_started;
        continue;
      }
      EXPECT_EQ(0, status) << name;
      want.push_back(name);
      std::string shown = i % 2 == 1 ? second : first;
      EXPECT_TRUE(out == console(appended(name)) ||
                  out == console("Waiting for library [" + shown + "]!!!\n" + appended(name)))
          << name << ": " << out;
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, sorted_names_in(dir.read(c.library)));
    ::testing::Test::RecordProperty(std::string("not_started, ") + c.what, not_started);
  }
}

// The lock file is named after the library's own name in its folder, and
// stays; nothing else is left beside the library.
TEST(QuorOneLock, LockFileBesideTheLibraryStays) {
  SKIP_ON_WEB_BUILD("a page runs one tool at a time: no lock file");
  TempDir dir;
  dir.write("x.obj", object_defining("x"));
  EXPECT_EQ(0, mkdir(dir.file("sub").c_str(), 0755));
  ASSERT_EQ(0, quor(dir, {"sub/../My Lib.lib", "+x.obj"}).status);
  EXPECT_TRUE(dir.exists(".My Lib.lib.quor-lock"));
  EXPECT_EQ((std::vector<std::string>{"My Lib.lib", "sub", "x.obj"}), dir.list());
}

// Waits (up to half a minute) until the file holds the text.
void wait_for_text(const std::string& path_in_dir, const TempDir& dir, const std::string& text) {
  for (int i = 0; i < 3000 && dir.read(path_in_dir).find(text) == std::string::npos; ++i) {
    timespec t = {0, 10'000'000};
    nanosleep(&t, nullptr);
  }
}

// A POSIX record lock on the first byte of a file, held by this process
// (the test), as the Linux build, Wine and Samba lock a lock file.
int posix_lock(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0);
  struct flock first_byte = {};
  first_byte.l_type = F_WRLCK;
  first_byte.l_whence = SEEK_SET;
  first_byte.l_len = 1;
  EXPECT_EQ(0, fcntl(fd, F_SETLKW, &first_byte));
  return fd;
}

// Another program holds a file of dir: open with read and write sharing (an
// editor, a virus scanner), open so that others may only read it (DENY_WRITE),
// shared with nobody (ALONE: a backup or sync tool; on POSIX systems, where
// a file cannot be held so, a folder in its place), or locked as a run of quor
// locks its lock file: by the build under test (LOCK) or by a POSIX process
// (POSIX_LOCK, this test itself).
class holder {
 public:
  enum class how { OPEN, LOCK, POSIX_LOCK, DENY_WRITE, ALONE };
  // release_ms: how long the file is held (0: until the holder is destroyed).
  holder(const TempDir& dir, const std::string& name, int release_ms, how kind = how::OPEN) {
    if (kind == how::POSIX_LOCK || (!foreign_build() && kind == how::LOCK)) {
      fd_ = posix_lock(dir.file(name));
      return;
    }
    if (!foreign_build() && kind == how::ALONE) {
      folder_ = dir.file(name);
      unlink(folder_.c_str());
      EXPECT_EQ(0, mkdir(folder_.c_str(), 0755));
      return;
    }
    if (!foreign_build()) {
      fd_ = open(dir.file(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      EXPECT_GE(fd_, 0);
      return;
    }
    const char* command = kind == how::LOCK         ? "lock"
                          : kind == how::DENY_WRITE ? "deny"
                          : kind == how::ALONE      ? "alone"
                                                    : "hold";
    std::vector<std::string> args = {command, wine_path(dir.file(name))};
    if (release_ms > 0) args.push_back(std::to_string(release_ms));
    // Wine, heavily loaded, now and then fails to start a program: the
    // holder is started again when it ended without a word.
    for (int attempt = 0; attempt < 3 && pid_ < 0; ++attempt) {
      pid_ = start(windows_command("file_holder.exe", ""), args, work_.path(), work_.file("out"));
      auto silent = [this] { return work_.read("out").find('\n') == std::string::npos; };
      for (int i = 0; i < 3000 && silent(); ++i) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          break;
        }
        timespec t = {0, 10'000'000};
        nanosleep(&t, nullptr);
      }
    }
    EXPECT_EQ("held\r\n", work_.read("out"));
  }
  ~holder() {
    if (fd_ >= 0) close(fd_);
    if (!folder_.empty()) rmdir(folder_.c_str());
    if (pid_ > 0) {
      work_.write("release", "");
      wait_tool(pid_);
    }
  }

 private:
  int fd_ = -1;
  std::string folder_;
  pid_t pid_ = -1;
  TempDir work_;
};

// A run that finds the library locked by another says so after a second,
// waits, and makes its change once the lock is let go: a lock of a run of the
// same build, a POSIX record lock of another process (the Linux build's, or
// Wine's or Samba's for a Windows run), or a lock file that does not open for
// a while (another program holds it without sharing). With the Windows build
// under test, the Linux build waits for a Windows run's lock too.
TEST(QuorOneLock, ARunThatWaitsSaysSo) {
  SKIP_ON_WEB_BUILD("a page runs one tool at a time: no lock");
  const struct {
    const char* what;
    holder::how kind;
    bool linux_run = false;  // the run is the Linux build's (only beside a foreign build)
  } cases[] = {
      {"a run of this build", holder::how::LOCK},
      {"a POSIX record lock", holder::how::POSIX_LOCK},
      {"a lock file held without sharing", holder::how::ALONE},
      {"the Linux build, a Windows run's lock", holder::how::LOCK, true},
  };
  for (const auto& c : cases) {
    if (c.linux_run && !foreign_build()) continue;
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("new.obj", object_defining("new"));
    pid_t run;
    {
      holder other_run(dir, ".x.lib.quor-lock", 0, c.kind);
      const std::vector<std::string> args = {"x.lib", "+new.obj"};
      if (c.linux_run) {  // through env: no launcher
        std::vector<std::string> all = {QUOR_PATH, "x.lib", "+new.obj"};
        run = start_tool("env", all, dir.path(), dir.file("out"));
      } else {
        run = start_quor(dir, args, "out");
      }
      wait_for_text("out", dir, "Waiting");
    }
    EXPECT_EQ(0, wait_tool(run));
    EXPECT_EQ(console("Waiting for library [x.lib]!!!\n" + appended("new")), dir.read("out"));
    EXPECT_EQ((std::vector<std::string>{"new"}), sorted_names_in(dir.read("x.lib")));
  }
}

// A lock file that stays unavailable is no reason to change the library
// unguarded: the run waits a few seconds, says why it gives up, and leaves
// the library as it was.
TEST(QuorOneLock, LockFileThatNeverOpensLeavesTheLibraryAlone) {
  SKIP_ON_WEB_BUILD("a page runs one tool at a time: no lock");
  TempDir dir;
  dir.write("seed.obj", object_defining("seed"));
  dir.write("new.obj", object_defining("new"));
  ASSERT_EQ(0, quor(dir, {"x.lib", "+seed.obj"}).status);
  const std::string before = dir.read("x.lib");
  RunResult r;
  {
    holder backup_tool(dir, ".x.lib.quor-lock", 0, holder::how::ALONE);
    r = quor(dir, {"x.lib", "+new.obj", "-seed"});
  }
  EXPECT_EQ(1, r.status);
  EXPECT_EQ(console("Waiting for library [x.lib]!!!\nライブラリをロックできません [x.lib]!!!\n"),
            r.out);
  EXPECT_EQ(before, dir.read("x.lib"));
}

// On POSIX systems nothing hinders the replacement of a library that another
// program holds open; on Windows quor waits for it to close the file for a
// few seconds, then leaves the library as it was. A listing reads it at any
// time.
TEST(QuorHeldLibrary, ChangeWaitsThenFailsCleanlyListingReads) {
  SKIP_ON_WEB_BUILD("a page runs one tool at a time: no lock");
  const std::string LISTING_OPTION = "";  // no option: the listing
  struct held_case {
    const char* what;
    std::string option;
    int release_ms;         // 0: held all along
    bool fails_on_windows;  // the library stays held for longer than quor waits
    holder::how kind = holder::how::OPEN;
  } cases[] = {
      {"append, held a moment", "+new.obj", 1500, false},
      {"append, held all along", "+new.obj", 0, true},
      {"listing, held all along", LISTING_OPTION, 0, false},
      {"append, held a moment denying writing", "+new.obj", 1500, false, holder::how::DENY_WRITE},
      {"append, held all along denying writing", "+new.obj", 0, true, holder::how::DENY_WRITE},
      {"listing, held all along denying writing", LISTING_OPTION, 0, false,
       holder::how::DENY_WRITE},
  };
  for (const held_case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("seed.obj", object_defining("seed"));
    dir.write("new.obj", object_defining("new"));
    ASSERT_EQ(0, quor(dir, {"x.lib", "+seed.obj"}).status);
    const std::string before = dir.read("x.lib");
    const std::vector<std::string> names = dir.list();
    std::vector<std::string> args = {"x.lib"};
    if (!c.option.empty()) args.push_back(c.option);
    RunResult alone;
    if (c.option.empty()) alone = quor(dir, args);
    RunResult r;
    {
      holder held(dir, "x.lib", c.release_ms, c.kind);
      r = quor(dir, args);
    }
    if (c.option.empty()) {
      EXPECT_EQ(0, r.status);
      EXPECT_EQ(alone.out, r.out);
      EXPECT_EQ(before, dir.read("x.lib"));
    } else if (c.fails_on_windows && foreign_build()) {
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(console("Append function\n > CODE  new 0\nFile open error [x.lib]!!!\n"), r.out);
      EXPECT_EQ(before, dir.read("x.lib"));
    } else {
      EXPECT_EQ(0, r.status);
      EXPECT_EQ(console(appended("new")), r.out);
      EXPECT_EQ((std::vector<std::string>{"new", "seed"}), sorted_names_in(dir.read("x.lib")));
    }
    EXPECT_EQ(names, dir.list());  // no temporary file
  }
}

// Windows: a change keeps the library's Hidden, System and Not content
// indexed attributes, as a POSIX change keeps the mode.
TEST(QuorHeldLibrary, ChangeKeepsTheLibrarysAttributes) {
  if (!foreign_build() || testing_support::web_build())
    GTEST_SKIP() << "Windows file attributes";
  TempDir dir;
  dir.write("seed.obj", object_defining("seed"));
  dir.write("new.obj", object_defining("new"));
  ASSERT_EQ(0, quor(dir, {"x.lib", "+seed.obj"}).status);
  auto attributes = [&dir](const std::vector<std::string>& flags) {
    TempDir work;
    std::vector<std::string> args = {"attributes", wine_path(dir.file("x.lib"))};
    args.insert(args.end(), flags.begin(), flags.end());
    EXPECT_EQ(0, wait_tool(start(windows_command("file_holder.exe", ""), args, work.path(),
                                 work.file("out"))));
    return std::strtoul(work.read("out").c_str(), nullptr, 16);
  };
  constexpr unsigned long HIDDEN = 0x2, SYSTEM = 0x4, NOT_CONTENT_INDEXED = 0x2000;
  constexpr unsigned long KEPT = HIDDEN | SYSTEM | NOT_CONTENT_INDEXED;
  // Wine keeps Hidden and System (in an extended attribute), not every one.
  const unsigned long set = attributes({"+h", "+s", "+n"}) & KEPT;
  if ((set & HIDDEN) == 0) GTEST_SKIP() << "this file system keeps no DOS attributes for Wine";
  RunResult r = quor(dir, {"x.lib", "+new.obj", "-seed"});
  EXPECT_EQ(0, r.status) << r.out;
  EXPECT_EQ((std::vector<std::string>{"new"}), sorted_names_in(dir.read("x.lib")));
  EXPECT_EQ(set, attributes({}) & KEPT);
}

}  // namespace
