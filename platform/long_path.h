// Paths past MAX_PATH on Windows. A stock Windows 10/11 opens such a path
// only in its extended-length form (\\?\C:\..., \\?\UNC\server\share\...),
// which the system takes as it is: no `.` or `..` resolved, no `/` turned to
// `\`. The string work lives here, apart from the system call that makes a
// path absolute, so that it is the same (and tested) on every system.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Longest full path that goes to the system as typed: MAX_PATH less the 12
// characters that a folder's name must leave for an 8.3 file name in it.
inline constexpr size_t LONGEST_PLAIN_PATH = 247;

// True for a path the system takes without any change: \\?\..., \??\...,
// and device paths \\.\...
bool is_extended_path(std::wstring_view path);

// The path to hand the system for `typed`, given `full`, the absolute path
// the system made of it (`.` and `..` resolved; empty when it made none):
// `typed` itself when it is short enough, or already extended, else the
// extended-length form of `full`.
std::wstring path_for_system(std::wstring_view typed, std::wstring_view full);

}  // namespace platform
