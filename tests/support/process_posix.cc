/*
 * Runs a program in a forked child and collects what it writes and how it ends. launch makes the
 * pipes before fork, so both processes hold them; the child puts its streams on descriptors 0, 1
 * and 2 and calls execvp, while the parent keeps just the read ends. A caller that asked for pipes
 * calls read_pipes before wait_child, because a child blocked on a full pipe would not end.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "process.h"

namespace testing_support {
namespace {

// The descriptor a stream opens in the child, or -1 to leave it as it is.
int open_in_child(const stream& s, int pipe_write_end, int flags) {
  switch (s.how) {
    case stream::kind::NUL:
      return open("/dev/null", flags);
    case stream::kind::FILE:  // standard input reads the file; an output writes it
      if (flags == O_RDONLY) return open(s.path.c_str(), O_RDONLY);
      return open(s.path.c_str(), O_WRONLY | O_CREAT | (s.append ? O_APPEND : O_TRUNC), 0644);
    case stream::kind::PIPE:
      return pipe_write_end;
    case stream::kind::INHERIT:
      break;
  }
  return -1;
}

void put_stream(const stream& s, int pipe_write_end, int flags, int target) {
  if (s.how == stream::kind::INHERIT) return;
  int fd = open_in_child(s, pipe_write_end, flags);
  if (fd < 0) _exit(127);
  dup2(fd, target);
}

struct pipe_pair {
  int read_end = -1, write_end = -1;
};

pipe_pair pipe_for(const stream& s) {
  int ends[2] = {-1, -1};
  if (s.how == stream::kind::PIPE && ::pipe(ends) != 0) throw std::runtime_error("pipe");
  return {ends[0], ends[1]};
}

void close_if_open(int fd) {
  if (fd >= 0) close(fd);
}

[[noreturn]] void run_in_child(std::vector<char*>& argv, const child_setup& setup,
                               const pipe_pair& out, const pipe_pair& err) {
  put_stream(setup.in, -1, O_RDONLY, 0);
  put_stream(setup.out, out.write_end, O_WRONLY, 1);
  put_stream(setup.err, err.write_end, O_WRONLY, 2);
  // Descriptors 1 and 2 now hold the write ends; the numbers they were made under would otherwise
  // stay open in the program.
  for (int fd : {out.read_end, out.write_end, err.read_end, err.write_end}) close_if_open(fd);
  // The FILE streams are already open here, so their relative paths start from the parent's
  // folder, not from cwd.
  if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) _exit(127);
  if (setup.prepare) setup.prepare();
  execvp(argv[0], argv.data());
  std::string why = std::string("cannot run ") + argv[0] + ": " + std::strerror(errno) + "\n";
  ssize_t ignored = write(2, why.data(), why.size());
  (void)ignored;
  _exit(127);
}

}  // namespace

child launch(const std::vector<std::string>& command, const child_setup& setup) {
  std::vector<std::string> words = command;  // argv wants non-const text
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pipe_pair out = pipe_for(setup.out), err = pipe_for(setup.err);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) run_in_child(argv, setup, out, err);
  // While the parent held a write end, read would never return 0 and read_pipes would not finish.
  close_if_open(out.write_end);
  close_if_open(err.write_end);
  return {pid, out.read_end, err.read_end};
}

void read_pipes(child& c, std::string* out, std::string* err) {
  // poll skips a negative descriptor, so a stream that is no pipe, or one closed below, is passed
  // over.
  pollfd fds[2] = {{c.out, POLLIN, 0}, {c.err, POLLIN, 0}};
  std::string* sinks[2] = {out, err};
  char buf[65536];
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        if (sinks[i]) sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  c.out = c.err = -1;
}

child_end wait_child(pid_t pid) {
  int wstatus = 0;
  rusage usage{};
  while (wait4(pid, &wstatus, 0, &usage) < 0 && errno == EINTR) {
  }
  // A child ended by SIGINT (2) gives 130; one that calls exit(3) gives 3.
  int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return {status, usage.ru_maxrss};
}

}  // namespace testing_support
