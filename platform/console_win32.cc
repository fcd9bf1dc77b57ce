// The console on Windows (see console_os.h).
#include <windows.h>

#include "console_os.h"
#include "sjis.h"
#include "wide_win32.h"

namespace platform {

console_kind console_kind_of(file_handle h) {
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(h), &mode) ? console_kind::WIDE_CONSOLE
                                                            : console_kind::BYTES;
}

bool write_wide_console(file_handle h, std::string_view text, bool utf8) {
  std::wstring wide = widen(text, utf8 ? CODE_PAGE_UTF8 : CODE_PAGE_SHIFT_JIS);
  const wchar_t* p = wide.data();
  size_t left = wide.size();
  while (left > 0) {
    DWORD chunk = static_cast<DWORD>(left < 8192 ? left : 8192), put = 0;
    if (!WriteConsoleW(reinterpret_cast<HANDLE>(h), p, chunk, &put, nullptr) || put == 0)
      return false;
    p += put;
    left -= put;
  }
  return true;
}

// Paths are UTF-8 inside the tools. A console shows them as they are; a file
// or a pipe gets them in Shift_JIS, like the rest of the message.
std::string name_for_stream(const std::string& path, console_kind kind) {
  if (kind == console_kind::WIDE_CONSOLE) return path;
  return to_sjis(path);  // '?' for what Shift_JIS lacks: no best fit, which names another file
}

}  // namespace platform
