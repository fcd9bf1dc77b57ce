// What went wrong in a morbel run, as a value: the entry's checks of the
// names, the modes, their input and output and the writers return it, and
// the entry says it (say_error) from the one table of texts in
// run_error.cc.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace convert {

enum class fault : uint8_t {
  NONE,
  NO_INPUT,         // the input does not exist; subject: its name
  SAME_NAME,        // the output would be the input
  SAME_AS_CONSOLE,  // standard output is the input or the output file
  NO_OUTPUT_NAME,   // a binary output needs a name
  BAD_OUTPUT_NAME,  // a fill code given for a text output
  OPEN,             // a file does not open; subject: its name
  OPEN_UNNAMED,     // the same, in the mode whose message names no file
  READ,             // subject: the input's name
  WRITE,            // subject: the output's name
  TOO_LARGE,        // a binary input past 4 GiB; subject: its name
  NOT_IHEX,         // a line of a HEX input that is no HEX record
  NOT_SREC,         // the same for an S-record input
  NOT_ASCENDING,    // a binary image's address that the image has passed
  BAD_LINE,         // subject: the line, as read
  LINE_TOO_LONG,    // a record line longer than the longest record; subject: its start
  TABLE_FULL,       // the run table of shaping is full
  NO_FORM,          // shaping found no record at all
  QUIET,            // a failure with nothing to say
};

struct run_error {
  fault what = fault::NONE;
  std::string subject;  // the file concerned, or the line refused

  bool failed() const { return what != fault::NONE; }
};

// The refusal of a record line too long to be a record: its start shows
// which line it is.
run_error too_long(std::string_view line);

// Prints the message of e on the console (SAME_AS_CONSOLE on standard
// error: standard output is the file being protected); nothing for NONE
// and QUIET.
void say_error(const run_error& e);

}  // namespace convert
