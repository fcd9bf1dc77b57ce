// Changes to one file wait for each other, on Windows (see change_lock.h).
// The lock is a named mutex whose name is made from the file's full path in
// lower case: Windows releases a mutex whose owner has ended (the next owner
// sees it abandoned and takes it).
#include <windows.h>

#include "change_lock.h"
#include "wide_win32.h"

namespace platform {
namespace {

std::wstring full_path(const std::string& path) {
  std::wstring wide = widen(path);
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(n);
  CharLowerBuffW(full.data(), static_cast<DWORD>(full.size()));
  return full;
}

// FNV-1a over the path: a mutex name has a length limit that paths do not.
std::wstring mutex_name(const std::wstring& path) {
  unsigned long long h = 1469598103934665603ull;
  for (wchar_t c : path) {
    h ^= static_cast<unsigned long long>(c);
    h *= 1099511628211ull;
  }
  static constexpr wchar_t DIGITS[] = L"0123456789abcdef";
  std::wstring name = L"Local\\quor-change-";
  for (int i = 0; i < 16; ++i, h >>= 4) name.push_back(DIGITS[h & 15]);
  return name;
}

}  // namespace

change_lock::~change_lock() {
  if (handle_ == -1) return;
  HANDLE m = reinterpret_cast<HANDLE>(handle_);
  ReleaseMutex(m);
  CloseHandle(m);
}

bool change_lock::acquire(const std::string& path) {
  HANDLE m = CreateMutexW(nullptr, FALSE, mutex_name(full_path(path)).c_str());
  if (m == nullptr) return false;
  DWORD got = WaitForSingleObject(m, INFINITE);
  if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) {
    CloseHandle(m);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(m);
  return true;
}

}  // namespace platform
