// The listing of a library, and the quiet load of its function names into
// the key table that every run with options starts with.
#pragma once

#include <string>

// display 1: lists the library on standard output; display 0: registers
// every function name quietly. 0 when the whole file was read or the file
// does not open; -1 when a name occurs twice or cannot be registered.
int show_library(const std::string& library_path, int display);
