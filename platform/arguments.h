// The command line as the tools see it: on POSIX the arguments as they came;
// on Windows read again as wide strings and kept as UTF-8, so that a file
// name in any language survives (the narrow argv holds only what the
// system's code page can spell). One implementation per system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string> command_line(int argc, char** argv);

// The forms a function name given on the command line may take in library
// text, in the order to try them: on POSIX the bytes as typed, then, for a
// name in non-ASCII UTF-8, its Shift_JIS; on Windows the Shift_JIS (code page
// 932) first, then the name as typed. A form with a character Shift_JIS
// lacks is left out rather than tried with a '?'.
std::vector<std::string> typed_name_forms(const std::string& typed);

// What a command line of one argument may ask of a tool besides its work.
enum class info_request { NONE, VERSION, HELP };

// The system's own way of asking a program for help: "/?" on Windows, none
// on POSIX, where "/?" is a path like any other.
bool is_system_help_switch(std::string_view arg);

// "--version" or "--help" (or the system's help switch) as the only
// argument; args holds the command name first.
inline info_request info_request_of(const std::vector<std::string>& args) {
  if (args.size() != 2) return info_request::NONE;
  if (args[1] == "--version") return info_request::VERSION;
  if (args[1] == "--help" || is_system_help_switch(args[1])) return info_request::HELP;
  return info_request::NONE;
}

}  // namespace platform
