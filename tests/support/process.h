// The one way the tests and the benchmark start a program and wait for it
// (fork and exec; POSIX only: the Windows programs run under a launcher such
// as Wine, started the same way).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Where one of a child's standard streams goes.
struct stream {
  enum class kind { INHERIT, NUL, FILE, PIPE };
  kind how = kind::INHERIT;
  std::string path;     // FILE: standard input reads it; an output creates it when absent
  bool append = false;  // FILE: appended to, else emptied

  static stream inherit() { return {}; }
  static stream null() { return {kind::NUL, "", false}; }
  static stream file(const std::string& path, bool append = false) {
    return {kind::FILE, path, append};
  }
  static stream pipe() { return {kind::PIPE, "", false}; }  // read by the parent
};

struct child_setup {
  std::string cwd;  // the child's folder; empty: the parent's
  stream in = stream::null();
  stream out = stream::inherit();
  stream err = stream::inherit();
  // Further steps in the child just before the program starts (limits, a
  // terminal); not called in the parent.
  std::function<void()> prepare;
};

struct child {
  pid_t pid = -1;
  int out = -1;  // read ends of the PIPE streams, else -1
  int err = -1;
};

// Starts command[0] (looked up in PATH) with the rest as its arguments. A
// program that cannot be run ends the child with status 127, after a line
// on its standard error saying why.
child launch(const std::vector<std::string>& command, const child_setup& setup);

// Reads the child's pipes until both are closed, into out and err; closes
// them.
void read_pipes(child& c, std::string* out, std::string* err);

struct child_end {
  int status = -1;       // exit status, or 128 + signal number
  long max_rss_kib = 0;  // peak resident set
};

// Waits for the child to end.
child_end wait_child(pid_t pid);

}  // namespace testing_support
