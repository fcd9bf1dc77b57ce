// Safe replacement of a file on Windows (see replace_file.h). The new file is
// moved over the old one with MoveFileExW, which replaces an existing file in
// one step.
#include <windows.h>

#include "fs.h"
#include "interrupts.h"
#include "replace_file.h"
#include "wide_win32.h"

namespace platform {
namespace {

// True when the existing file may be written: not read-only, not locked
// against writing, and this user may write it.
bool writable(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// The file a path leads to, links followed (the path itself when it leads
// to nothing yet).
std::string final_path(const std::string& path) {
  std::wstring file = platform::final_path(system_path(path));
  return file.empty() ? path : narrow(file);
}

std::string hex_of(unsigned long long v) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 12; ++i, v >>= 4) s.push_back(DIGITS[v & 15]);
  return s;
}

}  // namespace

bool replace_file::begin(const std::string& path) {
  discard();
  // A library reached through a link stays a link: the file at its end is replaced.
  target_path_ = final_path(path);
  std::wstring target = system_path(target_path_);
  DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE))
      return false;
    if (!writable(target)) return false;
  }
  // A name no other run picks: the process id, the clock and a counter.
  unsigned long long seed =
      (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::string temp =
        folder_of(target_path_) + "\\.quor-" + hex_of(seed + attempt * 0x9E3779B9ull);
    interrupts_held held;  // an interrupt finds the file noted, or no file
    HANDLE h =
        CreateFileW(system_path(temp).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      remove_on_interrupt(temp);
      handle_ = reinterpret_cast<file_handle>(h);
      temp_path_ = temp;
      out_.attach(handle_);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

}  // namespace platform
