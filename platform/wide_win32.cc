#include "wide_win32.h"

#include <windows.h>

#include "long_path.h"

namespace platform {

std::wstring widen(std::string_view text, unsigned code_page) {
  if (text.empty()) return {};
  // Given an explicit length, the call counts no terminator, so n is the exact result size: the
  // two UTF-8 bytes of "é" give 1.
  int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::string narrow(std::wstring_view wide, unsigned code_page) {
  if (wide.empty()) return {};
  // A code page that lacks a character gets the default character for it,
  // never a look-alike (best fit makes Muller of Müller, another file's name).
  // UTF-8 lacks none and takes no such flag.
  const DWORD flags = code_page == CODE_PAGE_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  int n = WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), nullptr,
                              0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

namespace {

// The absolute path the system makes of a path (`.` and `..` resolved, `/`
// turned to `\`); empty when it makes none.
std::wstring full_path_name(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return {};
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  // Success returns the length without the terminator, so C:\a gives 5 above and 4 here; n
  // reaching the buffer size means the path grew between the calls.
  if (n == 0 || n >= full.size()) return {};
  full.resize(n);
  return full;
}

}  // namespace

std::wstring system_path(const std::string& path) {
  std::wstring typed = widen(path);
  if (typed.empty() || is_extended_path(typed)) return typed;
  return path_for_system(typed, full_path_name(typed));
}

std::wstring final_path(const std::wstring& path) {
  // Access 0 asks for no read or write right, and backup semantics lets directories open too.
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::wstring buf(MAX_PATH, L'\0');
  DWORD n =
      GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), VOLUME_NAME_DOS);
  if (n >= buf.size()) {
    buf.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), VOLUME_NAME_DOS);
  }
  CloseHandle(h);
  if (n == 0 || n >= buf.size()) return {};
  buf.resize(n);
  return buf;
}

}  // namespace platform
