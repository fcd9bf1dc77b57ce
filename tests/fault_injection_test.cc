// Fault injection from outside: outputs and libraries that cannot be written
// completely (a file size limit with SIGXFSZ ignored, /dev/full), and quor
// killed with SIGKILL at random moments. Every mode of morbel and every
// operation of quor must fail cleanly, and a library must only ever be in
// one of the states that its operations define.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "record_text.h"
#include "tool_runner.h"

namespace {

using testing_support::crlf;
using testing_support::run_tool;
using testing_support::RunResult;
using testing_support::start_tool;
using testing_support::TempDir;
using testing_support::wait_tool;

// ---- a child process with its standard output in a file, maybe killed ----

// Runs program in cwd with standard output written to stdout_path and
// standard error discarded. When kill_after_us is not negative, the child is
// sent SIGKILL that many microseconds after it started. The exit status, or
// 128 + signal number.
int spawn(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
          const std::string& stdout_path, long kill_after_us = -1) {
  pid_t pid = start_tool(program, args, cwd, stdout_path);
  if (kill_after_us >= 0) {
    timespec t = {kill_after_us / 1000000, (kill_after_us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0) {
    }
    kill(pid, SIGKILL);
  }
  return wait_tool(pid);
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// ---- morbel ----------------------------------------------------------------

// Records with checksums, 16 bytes each from address 0, then a second region
// 1 MiB up: outputs of several hundred KiB, so that the limits below cut
// them in the middle of the run as well as at its last write.
std::string big_ihex() {
  std::string s;
  auto record = [&s](unsigned offset, unsigned type, const std::vector<unsigned>& data) {
    s += record_text::ihex_record(type, offset, data) + "\r\n";
  };
  for (unsigned i = 0; i < 8192; ++i) {
    if (i % 4096 == 0) record(0, 4, {0, i / 4096});
    std::vector<unsigned> data;
    for (unsigned k = 0; k < 16; ++k) data.push_back((i * 7 + k) & 0xFF);
    record((i % 4096) * 16, 0, data);
  }
  record(0, 4, {0, 0x10});
  record(0, 0, {1, 2, 3, 4});
  s += ":00000001FF\r\n";
  return s;
}

std::string big_srec() {
  std::string s = "S00600006864721B\r\n";
  for (unsigned i = 0; i < 12288; ++i) {
    std::vector<unsigned> data;
    for (unsigned k = 0; k < 16; ++k) data.push_back((i + k * 3) & 0xFF);
    s += record_text::srec_record(2, 0x20000 + i * 16, data) + "\r\n";
  }
  return s + "S9030000FC\r\n";
}

class MorbelFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("a.hex", big_ihex());
    dir.write("a.mot", big_srec());
    std::string bin;
    for (unsigned i = 0; i < 300000; ++i) bin += static_cast<char>(i * 13 >> 3);
    dir.write("a.bin", bin);
  }
  RunResult run(const std::vector<std::string>& args, long limit = 0) {
    return run_tool(MORBEL_PATH, args, dir.path(), limit);
  }
  TempDir dir;
};

struct MorbelMode {
  std::string input, option;
  bool binary_out;     // the output name takes ",00"
  bool dev_full_here;  // /dev/full is not yet tried for this mode elsewhere
};

const MorbelMode MODES[] = {
    {"a.hex", "-IS", false, false}, {"a.hex", "-IB", true, false}, {"a.mot", "-SI", false, true},
    {"a.mot", "-SB", true, true},   {"a.bin", "-BI", false, true}, {"a.bin", "-BS", false, true},
    {"a.hex", "-F", false, false},  {"a.mot", "-F", false, true},  {"a.hex", "+100", false, false},
    {"a.mot", "-10", false, true},
};

const char WRITE_ERROR[] = "File write error [%s]!!!\r\nConvert error end!!!\r\n\r\n";

std::string write_error(const std::string& name) {
  char buf[256];
  std::snprintf(buf, sizeof buf, WRITE_ERROR, name.c_str());
  return buf;
}

// An output cut at any point fails the run with one message, and never
// holds more than the limit; at exactly its size it succeeds, whole.
TEST_F(MorbelFaults, EveryModeFailsOnAnOutputThatCannotBeWrittenWhole) {
  SKIP_ON_FOREIGN_BUILD(
      "file size limits (RLIMIT_FSIZE) are POSIX; Wine meets them only now and then");
  for (const MorbelMode& m : MODES) {
    SCOPED_TRACE(m.input + " " + m.option);
    std::string out = m.binary_out ? "out,00" : "out";
    ASSERT_EQ(0, run({m.input, m.option, out}).status);
    const std::string whole = dir.read("out");
    const long size = static_cast<long>(whole.size());
    ASSERT_GT(size, 256 * 1024);  // more than one output block
    for (long limit : {1L, 4096L, size / 2, size - 1}) {
      SCOPED_TRACE(limit);
      RunResult r = run({m.input, m.option, out}, limit);
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(1u, count_of(r.out, write_error("out"))) << r.out;
      EXPECT_LE(static_cast<long>(dir.read("out").size()), limit);
    }
    RunResult r = run({m.input, m.option, out}, size);
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ(whole, dir.read("out"));
    if (m.dev_full_here) {
      r = run({m.input, m.option, m.binary_out ? "/dev/full,00" : "/dev/full"});
      EXPECT_EQ(1, r.status);
      EXPECT_EQ(1u, count_of(r.out, write_error("/dev/full"))) << r.out;
    }
  }
}

// Records on a console that cannot take them: no message can arrive, the
// status says it. Messages alone on such a console fail the run too.
TEST_F(MorbelFaults, AConsoleThatCannotBeWrittenFailsTheRun) {
  SKIP_ON_WEB_BUILD("standard output is the page's, never a full device");
  for (const MorbelMode& m : MODES) {
    SCOPED_TRACE(m.input + " " + m.option);
    if (!m.binary_out) {
      EXPECT_EQ(1, spawn(MORBEL_PATH, {m.input, m.option}, dir.path(), "/dev/full"));
    }
    std::string out = m.binary_out ? "out,00" : "out";
    EXPECT_EQ(1, spawn(MORBEL_PATH, {m.input, m.option, out}, dir.path(), "/dev/full"));
  }
}

// ---- quor ------------------------------------------------------------------

// A module of one function with `records` data records.
std::string module_text(const std::string& name, unsigned seed, int records) {
  char extent[16];  // the highest record address, as the append measures it
  std::snprintf(extent, sizeof extent, "%X", (records - 1) * 16);
  std::string s = "S\nC " + std::string(extent) + "\nD 0\nPC " + name + " 0\n";
  for (int i = 0; i < records; ++i) {
    std::vector<unsigned> data;
    for (unsigned k = 0; k < 16; ++k) data.push_back((seed + i + k) & 0xFF);
    s += record_text::ihex_record(0, static_cast<unsigned>(i) * 16, data) + "\n";
  }
  return s + "E\n";
}

// The object file whose module module_text writes.
std::string object_text(const std::string& name, unsigned seed, int records) {
  std::string m = module_text(name, seed, records);
  std::string body = m.substr(m.find("PC "));
  body = body.substr(0, body.size() - 2);  // the "E" line
  return body + ":00000001FF\n";
}

std::string name_of(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "f%04d", i);
  return buf;
}

// A library of `modules` modules and the states its operations lead to.
struct QuorWorld {
  std::string before;    // the library
  std::string appended;  // after "+new.obj"
  std::string deleted;   // after "-f<del>"
  std::string updated;   // after "-+upd.obj", which is one change
  std::string del_name, upd_name;

  explicit QuorWorld(int modules, int records) {
    const int del = modules / 3, upd = modules * 2 / 3;
    del_name = name_of(del);
    upd_name = name_of(upd);
    for (int i = 0; i < modules; ++i) {
      std::string m = module_text(name_of(i), static_cast<unsigned>(i), records);
      before += m;
      if (i != del) deleted += m;
      if (i != upd) updated += m;
    }
    appended = before + module_text("fresh", 99, records);
    updated += module_text(upd_name, 7, records);
    before = crlf(before), appended = crlf(appended), deleted = crlf(deleted);
    updated = crlf(updated);
  }
  void lay_out(const TempDir& dir, int records) const {
    dir.write("new.obj", object_text("fresh", 99, records));
    dir.write("upd.obj", object_text(upd_name, 7, records));
  }
};

struct QuorOperation {
  const char* what;
  std::string option;
  const std::string QuorWorld::*after;
};

std::vector<QuorOperation> operations(const QuorWorld& w) {
  return {{"append", "+new.obj", &QuorWorld::appended},
          {"delete", "-" + w.del_name, &QuorWorld::deleted},
          {"update", "-+upd.obj", &QuorWorld::updated}};
}

// A library that cannot be written whole is left byte-identical, with one
// message and no temporary file; an update too, which is one change. At
// exactly the new size it succeeds.
TEST(QuorFaults, EveryOperationKeepsTheLibraryWhenItCannotBeWritten) {
  SKIP_ON_FOREIGN_BUILD(
      "file size limits (RLIMIT_FSIZE) are POSIX; Wine meets them only now and then");
  const QuorWorld w(60, 4);
  for (const QuorOperation& op : operations(w)) {
    SCOPED_TRACE(op.what);
    const std::string& after = w.*op.after;
    const long size = static_cast<long>(after.size());
    for (long limit : {1L, 4096L, size / 2, size - 1, size}) {
      SCOPED_TRACE(limit);
      TempDir dir;
      w.lay_out(dir, 4);
      dir.write("x.lib", w.before);
      const std::vector<std::string> names = dir.list();
      RunResult r = run_tool(QUOR_PATH, {"x.lib", op.option}, dir.path(), limit);
      const std::string& expected = limit >= size ? after : w.before;
      EXPECT_EQ(limit >= size ? 0 : 1, r.status);
      EXPECT_EQ(limit >= size ? 0u : 1u, count_of(r.out, "File write error [x.lib]!!!\r\n"))
          << r.out;
      EXPECT_TRUE(dir.read("x.lib") == expected);
      EXPECT_EQ(names, dir.list());
    }
  }
}

// With no console to write to, an operation ends with status 1; the library
// is in one of its two states and still lists.
TEST(QuorFaults, AConsoleThatCannotBeWrittenFailsTheRun) {
  SKIP_ON_WEB_BUILD("standard output is the page's, never a full device");
  const QuorWorld w(20, 2);
  for (const QuorOperation& op : operations(w)) {
    SCOPED_TRACE(op.what);
    TempDir dir;
    w.lay_out(dir, 2);
    dir.write("x.lib", w.before);
    EXPECT_EQ(1, spawn(QUOR_PATH, {"x.lib", op.option}, dir.path(), "/dev/full"));
    std::string now = dir.read("x.lib");
    EXPECT_TRUE(now == w.before || now == w.*op.after);
    EXPECT_EQ(0, run_tool(QUOR_PATH, {"x.lib"}, dir.path()).status);
  }
}

// SIGKILL at random moments of each operation on a library large enough that
// an operation takes a few milliseconds. The library is always one of the
// states the operation defines, and the next runs work: the library lists,
// and the operation run again reaches its end state.
TEST(QuorKills, KilledAtRandomMomentsLeavesABeforeOrAfterState) {
  SKIP_ON_FOREIGN_BUILD("POSIX signals reach the launcher, not the program it runs");
  constexpr int KILLS = 30;
  constexpr int RECORDS = 6;
  const QuorWorld w(1500, RECORDS);
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  for (const QuorOperation& op : operations(w)) {
    SCOPED_TRACE(op.what);
    TempDir dir;
    w.lay_out(dir, RECORDS);
    const std::string& after = w.*op.after;
    std::map<std::string, const std::string*> states = {{"before", &w.before}, {"after", &after}};

    // How long one operation takes, only to spread the kills over it.
    dir.write("x.lib", w.before);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(0, spawn(QUOR_PATH, {"x.lib", op.option}, dir.path(), "/dev/null"));
    long span_us = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
    ASSERT_TRUE(dir.read("x.lib") == after);

    std::map<std::string, int> seen;
    int killed = 0;
    for (int i = 0; i < KILLS; ++i) {
      dir.write("x.lib", w.before);
      long delay = std::uniform_int_distribution<long>(0, span_us + span_us / 5)(random);
      int status = spawn(QUOR_PATH, {"x.lib", op.option}, dir.path(), "/dev/null", delay);
      if (status == 128 + SIGKILL) {
        ++killed;
      } else {
        EXPECT_EQ(0, status);
      }
      const std::string now = dir.read("x.lib");
      std::string state = "other";
      for (const auto& [name, bytes] : states)
        if (now == *bytes) state = name;
      ++seen[state];
      ASSERT_NE("other", state) << "after a kill at " << delay << " us";
      EXPECT_EQ(0, run_tool(QUOR_PATH, {"x.lib"}, dir.path()).status);
      if (state != "after") {
        EXPECT_EQ(0, run_tool(QUOR_PATH, {"x.lib", op.option}, dir.path()).status);
        EXPECT_TRUE(dir.read("x.lib") == after);
      }
    }
    std::string report = std::string(op.what) + ": " + std::to_string(killed) + " of " +
                         std::to_string(KILLS) + " runs killed (operation about " +
                         std::to_string(span_us) + " us);";
    for (const auto& [name, count] : seen) report += " " + name + " " + std::to_string(count);
    std::printf("%s\n", report.c_str());
    ::testing::Test::RecordProperty(std::string("kills_") + op.what, report);
  }
}

}  // namespace
