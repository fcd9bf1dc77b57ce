// How quor reads the lines of library and object files: the tests that tell
// line kinds apart, the fields inside a line, and the echo of a function line.
//
// Lines are handed in as read, line end (LF) included when the line has one.
// Every kind test compares leading characters exactly, with case, and a test
// on n characters never matches a shorter line.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/util.h"

namespace libmgr {

bool begins_with(std::string_view line, std::string_view prefix);

// The first blank-delimited field of line at or after position from (blanks
// before it skipped); empty when there is none. *end, when given, receives the
// position just after the field.
std::string_view first_field(std::string_view line, size_t from, size_t* end = nullptr);

// A hexadecimal number read the way "%lx" reads it (platform/util.h).
using platform::read_hex;

// "P", a section letter, the name, the value.
inline bool is_function_line(std::string_view line) { return begins_with(line, "P"); }
// The function name: the first field after the first two characters.
std::string_view function_name(std::string_view line);
// Section letter "C" is CODE; every other letter is DATA.
inline bool is_code_function(std::string_view line) { return begins_with(line, "PC"); }

// An Intel HEX record of type 00 (columns 8-9).
bool is_data_record(std::string_view line);
// The end record, told by its first 11 characters.
inline bool is_end_record(std::string_view line) { return begins_with(line, ":00000001FF"); }

// A line read from a file on the console: its bytes to a file or a pipe, its
// characters to a screen (platform::say_stored); line end turned into CR LF.
void say_text(std::string_view text);
// " > CODE " or " > DATA ", then the line from its third character on.
void say_function_line(std::string_view line);

}  // namespace libmgr
