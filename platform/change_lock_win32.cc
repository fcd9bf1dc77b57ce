// Changes to one file wait for each other, on Windows (see change_lock.h):
// LockFileEx on the lock file, which a file server honours for every machine
// that shares the folder, where a named mutex reached this machine only and
// differed with each spelling of the path.
#include <windows.h>

#include "change_lock.h"
#include "wide_win32.h"

namespace platform {
namespace {

// The full path of what was typed, short names made long where the file
// exists (a file server that gives no final path, a file not made yet).
std::wstring full_path(const std::wstring& path) {
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  full.resize(n);
  std::wstring long_name(full.size() + MAX_PATH, L'\0');
  n = GetLongPathNameW(full.c_str(), long_name.data(), static_cast<DWORD>(long_name.size()));
  if (n == 0 || n >= long_name.size()) return full;
  long_name.resize(n);
  return long_name;
}

}  // namespace

// Names in a folder differ in more than case on Windows, so the lock file of
// `App.lib` is that of `APP.LIB` too. None for a folder or a device.
std::string change_lock::lock_file_for(const std::string& path) {
  std::wstring typed = system_path(path);
  DWORD attributes = GetFileAttributesW(typed.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
    return {};
  std::wstring file = final_path(typed);
  if (file.empty()) file = full_path(typed);
  size_t slash = file.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  return narrow(file.substr(0, slash + 1) + L"." + file.substr(slash + 1) + L".quor-lock");
}

intptr_t change_lock::open_lock_file(const std::string& lock_path, const std::string&) {
  std::wstring wide = system_path(lock_path);
  constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // Hidden: a leading dot hides nothing on Windows.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD made = GetLastError();
    // A lock file this user may only read locks all the same.
    h = CreateFileW(wide.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    // None there, and the folder takes no new file (read-only media or
    // share, no right to create): nor can a new library be made there.
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND &&
        (made == ERROR_ACCESS_DENIED || made == ERROR_WRITE_PROTECT))
      return NO_PLACE;
  }
  if (h == INVALID_HANDLE_VALUE) return -1;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return -1;
  }
  return reinterpret_cast<intptr_t>(h);
}

// The first byte is the lock; a lock may lie past the end of the (empty) file.
change_lock::attempt change_lock::try_lock(intptr_t handle) {
  OVERLAPPED at{};
  if (LockFileEx(reinterpret_cast<HANDLE>(handle),
                 LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
    return attempt::LOCKED;
  DWORD error = GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? attempt::BUSY
                                                                    : attempt::FAILED;
}

void change_lock::release(intptr_t handle) {
  HANDLE h = reinterpret_cast<HANDLE>(handle);
  OVERLAPPED at{};
  UnlockFileEx(h, 0, 1, 0, &at);  // unlocked now: closing alone may unlock later
  CloseHandle(h);
}

}  // namespace platform
