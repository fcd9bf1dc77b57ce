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

// True when this user may write the existing file. A file that another
// program holds open without sharing writing may be written once it lets go:
// commit() waits for it as for any program that holds the file.
bool writable(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
  }
  CloseHandle(h);
  return true;
}

// The attributes a file keeps across its replacement, as a POSIX file keeps
// its mode. Archive is set on the new file as on every changed file.
constexpr DWORD KEPT_ATTRIBUTES =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Gives the new file the old file's kept attributes (none for a new file).
void keep_attributes(HANDLE h, DWORD old_attributes) {
  DWORD kept = old_attributes == INVALID_FILE_ATTRIBUTES ? 0 : old_attributes & KEPT_ATTRIBUTES;
  if (kept == 0) return;
  FILE_BASIC_INFO info{};  // times of zero stay as they are
  info.FileAttributes = kept | FILE_ATTRIBUTE_ARCHIVE;
  SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info);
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
        folder_of(target_path_) + "\\" + temp_prefix_ + hex_of(seed + attempt * 0x9E3779B9ull);
    interrupts_held held;  // an interrupt finds the file noted, or no file
    HANDLE h =
        CreateFileW(system_path(temp).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      keep_attributes(h, attributes);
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
