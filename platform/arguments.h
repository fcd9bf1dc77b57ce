// The command line as the tools see it: on POSIX the arguments as they came;
// on Windows read again as wide strings and kept as UTF-8, so that a file
// name in any language survives (the narrow argv holds only what the
// system's code page can spell). One implementation per system.
#pragma once

#include <string>
#include <vector>

namespace platform {

std::vector<std::string> command_line(int argc, char** argv);

}  // namespace platform
