// A run that is interrupted while it replaces a file leaves no temporary file
// behind: on SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (a log whose reader
// went away; on Windows the console's Ctrl-C, Ctrl-Break and close) the
// temporary file is removed, and then the program ends as that interrupt
// ends a program, so a shell or make sees it.
// One implementation per system: interrupts_posix.cc, interrupts_win32.cc.
#pragma once

#include <string>

namespace platform {

// Called once at the start of each tool: a write past the file size limit
// (ulimit -f) fails as a write error that the tool reports, instead of
// SIGXFSZ ending the run silently with its temporary file left behind.
// Nothing to do on Windows.
void prepare_signals();

// Holds interrupts back from construction to destruction, so that making
// a temporary file and noting it (or putting it in place and forgetting it)
// happen as one step.
class interrupts_held {
 public:
  interrupts_held();
  ~interrupts_held();
  interrupts_held(const interrupts_held&) = delete;
  interrupts_held& operator=(const interrupts_held&) = delete;
};

// The temporary file that an interrupt removes; one at a time.
void remove_on_interrupt(const std::string& temp_path);
// Nothing is to be removed any more (the file was put in place or removed).
void forget_on_interrupt();

}  // namespace platform
