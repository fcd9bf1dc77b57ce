// Finding in a program's C++ sources the texts it can print: every string
// literal in the format argument of a call of say() or say_err() (both sides
// of a ?: too), and every other literal that ends in a line end, since a
// message format may be handed on to say() through a variable or a parameter.
// The arguments that fill a format in (names, lines, labels) are not messages
// and are not collected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace msgtable {

struct found_literal {
  std::string text;   // escapes undone, adjacent literals joined
  std::string where;  // file:line of the literal's start
};

// The literals of one source text; file names the source in `where`.
std::vector<found_literal> scan_source(std::string_view source, const std::string& file);

// The literals of every .cc and .h file directly in folder, but not of the
// *_test.cc files; `where` names files as label/name. Empty, with *error
// set, when the folder cannot be read.
std::vector<found_literal> scan_folder(const std::string& folder, const std::string& label,
                                       std::string* error);

}  // namespace msgtable
