// Interrupts on Windows (see interrupts.h). The console runs the handler on a
// thread of its own; the temporary file was made with FILE_SHARE_DELETE, so
// it can be marked for removal while it is still open, and goes when the
// process ends.
#include <windows.h>

#include <mutex>

#include "interrupts.h"
#include "wide_win32.h"

namespace platform {
namespace {

struct pending_removal {
  std::mutex lock;
  std::wstring path;
  bool handler_installed = false;
};

pending_removal& pending() {
  static pending_removal p;
  return p;
}

BOOL WINAPI on_console_event(DWORD event) {
  {
    pending_removal& p = pending();
    std::lock_guard<std::mutex> hold(p.lock);
    if (!p.path.empty()) DeleteFileW(p.path.c_str());
    p.path.clear();
  }
  // Windows' own handler ends a process on Ctrl-C with STATUS_CONTROL_C_EXIT;
  // Wine's ends it with status 0, which a script would take for success.
  // Ended here, the status is the same on both.
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) ExitProcess(STATUS_CONTROL_C_EXIT);
  return FALSE;  // the default handler ends the process
}

}  // namespace

// No file size signal here; the console's handler from the start, so that an
// interrupt before any file is replaced ends the run as one during it does.
void prepare_signals() {
  pending_removal& p = pending();
  std::lock_guard<std::mutex> hold(p.lock);
  if (!p.handler_installed) {
    SetConsoleCtrlHandler(on_console_event, TRUE);
    p.handler_installed = true;
  }
}

// The mutex below makes noting and removing one step; nothing to hold back.
interrupts_held::interrupts_held() { pending().lock.lock(); }
interrupts_held::~interrupts_held() { pending().lock.unlock(); }

void remove_on_interrupt(const std::string& temp_path) {
  pending_removal& p = pending();
  // Called with interrupts_held in force: the lock is already ours.
  p.path = system_path(temp_path);
  if (!p.handler_installed) {
    SetConsoleCtrlHandler(on_console_event, TRUE);
    p.handler_installed = true;
  }
}

void forget_on_interrupt() { pending().path.clear(); }

}  // namespace platform
