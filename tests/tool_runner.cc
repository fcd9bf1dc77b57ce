/*
 * Runs a program under test as a child process, either directly or through a launcher chosen by
 * environment variables. Both ways of starting share one command builder, which reads the
 * environment afresh on each call. One start collects output and waits for the exit; the other
 * returns a pid that the caller must later wait on.
 */
#include "tool_runner.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>

#include "process.h"

namespace testing_support {
std::string env_or_empty(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

namespace {

// The command that runs program: the launcher and the foreign build's tool of
// the same name, or program itself.
std::vector<std::string> command_for(const std::string& program) {
  std::string launcher = env_or_empty("TESSVAR_LAUNCHER");
  // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole string is kept.
  std::string name = program.substr(program.rfind('/') + 1);
  if (launcher.empty() || (name != "morbel" && name != "quor" && name != "tessvar"))
    return {program};  // peers stay
  // Read directly because set-but-empty differs from unset: quor becomes "quor" with the first,
  // "quor.exe" with the second.
  const char* suffix = std::getenv("TESSVAR_PROGRAM_SUFFIX");
  return {launcher, env_or_empty("TESSVAR_PROGRAM_DIR") + "/" + name + (suffix ? suffix : ".exe")};
}

// The file size limit of a child and what SIGXFSZ does there.
void limit_file_size(long fsize_limit, SizeSignal size_signal) {
  // An ignored signal and the resource limits both survive exec, so they still hold in the
  // launched program.
  if (size_signal == SizeSignal::IGNORED) signal(SIGXFSZ, SIG_IGN);
  struct rlimit rl = {static_cast<rlim_t>(fsize_limit), static_cast<rlim_t>(fsize_limit)};
  setrlimit(RLIMIT_FSIZE, &rl);
}

}  // namespace

bool foreign_build() { return !env_or_empty("TESSVAR_LAUNCHER").empty(); }

bool web_build() { return foreign_build() && !env_or_empty("TESSVAR_WEB").empty(); }

std::vector<std::string> tool_command(const std::string& program,
                                      const std::vector<std::string>& args) {
  std::vector<std::string> command = command_for(program);
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

RunResult run_tool(const std::string& program, const std::vector<std::string>& args,
                   const std::string& cwd, long fsize_limit, SizeSignal size_signal) {
  child_setup setup{cwd, stream::null(), stream::pipe(), stream::pipe(), nullptr};
  if (fsize_limit > 0) setup.prepare = [=] { limit_file_size(fsize_limit, size_signal); };
  child c = launch(tool_command(program, args), setup);
  RunResult r;
  // Drain both pipes before waiting: a child blocked on a full pipe would never exit.
  read_pipes(c, &r.out, &r.err);
  r.status = wait_tool(c.pid);
  return r;
}

pid_t start_tool(const std::string& program, const std::vector<std::string>& args,
                 const std::string& cwd, const std::string& stdout_path) {
  auto no_core = [] {  // SIGQUIT would leave one in the test's folder
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
  };
  return launch(tool_command(program, args),
                {cwd, stream::null(), stream::file(stdout_path), stream::null(), no_core})
      .pid;
}

int wait_tool(pid_t pid) { return wait_child(pid).status; }

}  // namespace testing_support
