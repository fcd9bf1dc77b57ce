// The console: messages on standard output (and, for the few that belong
// there, standard error), with CR LF line ends.
//
// Files and pipes get the messages in Shift_JIS, byte for byte the same on
// every system. A screen gets them as the characters they are: a POSIX
// terminal whose locale is UTF-8 as UTF-8, a Windows console through its
// wide-character output. Records are ASCII and the same everywhere.
//
// Standard output is one buffered stream shared by messages and by records
// written without an output file, so the two interleave in program order.
// It is written out when full, on console_flush and at exit; the tools flush
// it where a log must show progress (each quor option, morbel's start).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "compiler.h"
#include "out_file.h"

namespace platform {

// Standard output as a text stream.
out_file& console();

// printf-style message on standard output. The format is UTF-8; the
// arguments pass unchanged, so a file name goes through shown_name first
// and text read from a file through shown_text.
void say(const char* format, ...) PLATFORM_PRINTF_FORMAT(1, 2);

// The same on standard error; standard output is flushed first, so that the
// two streams read in order on a terminal.
void say_err(const char* format, ...) PLATFORM_PRINTF_FORMAT(1, 2);

// A file name (or a name typed on the command line) as a message on
// standard output shows it: in Shift_JIS for a file or a pipe, as typed on a
// screen. A POSIX name that is not UTF-8 passes as its bytes.
std::string shown_name(const std::string& path);

// Text read from a library or an object file as a message shows it: its
// stored bytes for a file or a pipe; on a screen, UTF-8 as it is and anything
// else read as Shift_JIS. shown_text_err is the same for standard error.
std::string shown_text(std::string_view text);
std::string shown_text_err(std::string_view text);

// Text read from a file on standard output as it is (line end turned into
// CR LF), shown as shown_text shows it.
void say_stored(std::string_view text);

// Flushes standard output; false if anything written to it was lost.
bool console_flush();

// Messages on standard output kept back while one lives, so that a message
// decided later can still go before them (an update's "Delete end", which a
// log shows only when the change is in). One at a time.
class held_output {
 public:
  held_output();   // from now on say() and say_stored() keep their text here
  ~held_output();  // what is still held goes out, in order
  held_output(const held_output&) = delete;
  held_output& operator=(const held_output&) = delete;

  // Stops holding: what before says goes out first, then the held text.
  void release(const std::function<void()>& before = {});

 private:
  std::string text_;  // as the stream shows it, line ends still LF
  bool holding_ = false;
};

}  // namespace platform
