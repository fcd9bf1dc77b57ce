// The console: messages on standard output (and, for the few that belong
// there, standard error), in Shift_JIS with CR LF line ends.
//
// Standard output is one buffered stream shared by messages and by records
// written without an output file, so the two interleave in program order.
#pragma once

#include <string>
#include <string_view>

#include "out_file.h"

namespace platform {

// Standard output as a text stream.
OutFile& console();

// printf-style message on standard output. The format is UTF-8 and is turned
// into Shift_JIS; the arguments (file names, lines as read) pass unchanged.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same on standard error; standard output is flushed first, so that the
// two streams read in order on a terminal.
void say_err(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Flushes standard output; false if anything written to it was lost.
bool console_flush();

}  // namespace platform
