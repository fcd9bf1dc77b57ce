// The console on Windows (see console_os.h).
#include <windows.h>

#include "console_os.h"
#include "wide_win32.h"

namespace platform {
namespace {

constexpr UINT SHIFT_JIS = 932;

std::wstring from_shift_jis(std::string_view bytes) {
  if (bytes.empty()) return {};
  int n =
      MultiByteToWideChar(SHIFT_JIS, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    MultiByteToWideChar(SHIFT_JIS, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

}  // namespace

console_kind console_kind_of(file_handle h) {
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(h), &mode) ? console_kind::WIDE_CONSOLE
                                                            : console_kind::BYTES;
}

bool write_wide_console(file_handle h, std::string_view text, bool utf8) {
  std::wstring wide = utf8 ? widen(text) : from_shift_jis(text);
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
  std::wstring wide = widen(path);
  if (wide.empty()) return path;
  int n = WideCharToMultiByte(SHIFT_JIS, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(SHIFT_JIS, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

}  // namespace platform
