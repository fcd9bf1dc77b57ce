// Black-box test support: run a built program in a temporary folder and
// capture its exit status and the exact bytes of its standard output and
// standard error. Programs start through the launcher of support/process.h.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "expected_text.h"
#include "temp_dir.h"

namespace testing_support {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;  // standard output, bytes as written
  std::string err;  // standard error, bytes as written
};

// What SIGXFSZ does in a child that runs with a file size limit: ignored, a
// write past the limit fails with EFBIG; by default, it ends the program
// unless the program itself takes the signal otherwise.
enum class SizeSignal { IGNORED, DEFAULT_ACTION };

// Runs program with args in folder cwd. stdin is empty. When fsize_limit is
// above 0, RLIMIT_FSIZE is set to it in the child, and SIGXFSZ as size_signal
// says.
RunResult run_tool(const std::string& program, const std::vector<std::string>& args,
                   const std::string& cwd, long fsize_limit = 0,
                   SizeSignal size_signal = SizeSignal::IGNORED);

// Starts program with args in folder cwd and returns at once: standard input
// and standard error are /dev/null, standard output goes to the file (or
// FIFO) stdout_path, created or emptied. No core file is written. The child's
// pid, for wait_tool.
pid_t start_tool(const std::string& program, const std::vector<std::string>& args,
                 const std::string& cwd, const std::string& stdout_path);

// Waits for a child of start_tool: its exit status, or 128 + signal number.
int wait_tool(pid_t pid);

// The command that runs program with args: the program itself, or, for
// morbel, quor and tessvar of a foreign build, its launcher and its file there.
std::vector<std::string> tool_command(const std::string& program,
                                      const std::vector<std::string>& args);

// The value of the environment variable name; empty when it is not set.
std::string env_or_empty(const char* name);

// The same tests serve another build of the tools, for example the Windows
// one under Wine: TESSVAR_LAUNCHER names the program that runs a tool
// ("wine64"), TESSVAR_PROGRAM_DIR the folder that holds the tools
// (morbel.exe, quor.exe, tessvar.exe; TESSVAR_PROGRAM_SUFFIX, when set, in place of
// ".exe"). Without them the tools built beside the tests run.
bool foreign_build();

// The foreign build is the browser one, run under Node (TESSVAR_WEB set):
// one user, files in memory, no signals, no other run at the same time.
bool web_build();

// Skips the current test, with the reason, when the tools under test are a
// foreign build on which the test cannot apply (resource limits, /dev/full,
// POSIX signals and permissions).
#define SKIP_ON_FOREIGN_BUILD(reason)                                                          \
  do {                                                                                         \
    if (::testing_support::foreign_build()) GTEST_SKIP() << "not on this build: " << (reason); \
  } while (0)

// Skips the current test, with the reason, under the browser build, where
// the test cannot apply (concurrent runs, locks, links, permissions).
#define SKIP_ON_WEB_BUILD(reason)                                                           \
  do {                                                                                      \
    if (::testing_support::web_build()) GTEST_SKIP() << "not in the browser: " << (reason); \
  } while (0)

}  // namespace testing_support
