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

#include <string>
#include <string_view>

#include "compiler.h"
#include "out_file.h"

namespace platform {

// Standard output as a text stream.
out_file& console();

// printf-style message on standard output. The format is UTF-8; the
// arguments (lines as read, names) pass unchanged, except that a file name
// goes through shown_name first.
void say(const char* format, ...) PLATFORM_PRINTF_FORMAT(1, 2);

// The same on standard error; standard output is flushed first, so that the
// two streams read in order on a terminal.
void say_err(const char* format, ...) PLATFORM_PRINTF_FORMAT(1, 2);

// A file name as a message on standard output shows it: unchanged on POSIX;
// on Windows, where names are UTF-8 inside the tools, in Shift_JIS for a file
// or a pipe.
std::string shown_name(const std::string& path);

// Flushes standard output; false if anything written to it was lost.
bool console_flush();

}  // namespace platform
