// What the console needs from the system: whether a standard stream is a
// screen that a person reads, and writing to a Windows console. One
// implementation per system: console_posix.cc and console_win32.cc.
#pragma once

#include <string>
#include <string_view>

#include "file_io.h"

namespace platform {

enum class console_kind {
  BYTES,          // a file, a pipe, or a terminal that is not UTF-8: Shift_JIS bytes
  UTF8_TERMINAL,  // a POSIX terminal whose locale's character set is UTF-8
  WIDE_CONSOLE,   // a Windows console: text goes through its wide-character output
};

console_kind console_kind_of(file_handle h);

// Shows text on a Windows console as the characters it holds: UTF-8 text
// (messages) when utf8 is set, else Shift_JIS bytes (records, lines read
// from files). False when the console refused it.
bool write_wide_console(file_handle h, std::string_view text, bool utf8);

// A path as it goes into a message on a stream of the given kind.
std::string name_for_stream(const std::string& path, console_kind kind);

}  // namespace platform
