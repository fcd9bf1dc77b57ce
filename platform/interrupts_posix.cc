// Interrupts on POSIX systems (see interrupts.h). The handler may only use
// what is safe in a signal handler: the path waits in a fixed buffer.
#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "interrupts.h"

namespace platform {
namespace {

// SIGPIPE too: a log whose reader went away ends the run at its next line.
constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Set before the handlers are installed and read only by them.
char temp_to_remove[PATH_MAX + 1];
volatile std::sig_atomic_t have_temp = 0;
bool handlers_installed = false;

extern "C" void on_interrupt(int sig) {
  if (have_temp) unlink(temp_to_remove);
  have_temp = 0;
  std::signal(sig, SIG_DFL);
  raise(sig);  // delivered when the handler returns, with the signal unblocked
}

sigset_t interrupt_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : SIGNALS) sigaddset(&set, s);
  return set;
}

void install_handlers() {
  if (handlers_installed) return;
  handlers_installed = true;
  for (int s : SIGNALS) {
    struct sigaction old;
    sigaction(s, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // a run started to ignore it keeps ignoring it
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(s, &sa, nullptr);
  }
}

}  // namespace

void prepare_signals() { std::signal(SIGXFSZ, SIG_IGN); }  // then a write fails with EFBIG

interrupts_held::interrupts_held() {
  sigset_t set = interrupt_set();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

interrupts_held::~interrupts_held() {
  sigset_t set = interrupt_set();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void remove_on_interrupt(const std::string& temp_path) {
  if (temp_path.size() > PATH_MAX) return;
  have_temp = 0;
  std::memcpy(temp_to_remove, temp_path.c_str(), temp_path.size() + 1);
  install_handlers();
  have_temp = 1;
}

void forget_on_interrupt() { have_temp = 0; }

}  // namespace platform
