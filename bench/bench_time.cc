// bench_time ERRLOG [--times N] -- PROGRAM ARGS...: runs the program N times
// (default 1) with standard output to /dev/null and standard error appended
// to ERRLOG, and prints "WALL_SECONDS MAXRSS_KIB EXIT_STATUS" for every run.
// A file named by the environment variable BENCH_REMOVE is removed before
// each run, untimed: replacing an existing file waits for the previous run's
// data to reach the disk (ext4 writes a truncated file back on close), which
// would time the disk, not the program.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "process.h"

namespace {

void time_once(const std::vector<std::string>& command, const char* errlog) {
  using namespace testing_support;
  if (const char* remove = std::getenv("BENCH_REMOVE")) ::unlink(remove);
  auto start = std::chrono::steady_clock::now();
  pid_t pid =
      launch(command, {"", stream::inherit(), stream::null(), stream::file(errlog, true), nullptr})
          .pid;
  child_end end = wait_child(pid);
  std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  std::printf("%.6f %ld %d\n", wall.count(), end.max_rss_kib, end.status);
}

}  // namespace

int main(int argc, char** argv) {
  int at = 2;
  long times = 1;
  if (argc > 4 && std::strcmp(argv[at], "--times") == 0) {
    times = std::atol(argv[at + 1]);
    at += 2;
  }
  if (argc < at + 2 || times < 1 || std::strcmp(argv[at], "--") != 0) {
    std::fprintf(stderr, "usage: bench_time ERRLOG [--times N] -- PROGRAM ARGS...\n");
    return 2;
  }
  std::vector<std::string> command(argv + at + 1, argv + argc);
  for (long i = 0; i < times; ++i) time_once(command, argv[1]);
  return 0;
}
