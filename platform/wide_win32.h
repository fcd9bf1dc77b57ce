// Text and UTF-16 on Windows: the tools keep paths as UTF-8 and hand the
// system wide strings, so that a name in any language opens; the console
// needs Shift_JIS (code page 932) the same way.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned CODE_PAGE_UTF8 = 65001;
inline constexpr unsigned CODE_PAGE_SHIFT_JIS = 932;

std::wstring widen(std::string_view text, unsigned code_page = CODE_PAGE_UTF8);
// A character the code page lacks becomes the code page's default ('?').
std::string narrow(std::wstring_view wide, unsigned code_page = CODE_PAGE_UTF8);

// A UTF-8 path as the file system calls (CreateFileW, MoveFileExW, ...) take
// it: as typed, or in the \\?\ form when its full path is too long for the
// plain form (see long_path.h).
std::wstring system_path(const std::string& path);

// The file a path leads to, as the system names it (links followed, the
// long name of an 8.3 spelling, the case it is stored in); empty when the
// path leads to nothing.
std::wstring final_path(const std::wstring& path);

}  // namespace platform
