// file_holder hold PATH [MS]  opens PATH for reading and writing as an editor
//                             does (others may read and write it, not delete
//                             or replace it), prints "held", and keeps it open
//                             until a file named "release" appears in the
//                             current folder or MS milliseconds (60000) pass.
// file_holder lock PATH [MS]  the same, but takes quor's change lock instead:
//                             PATH is the lock file, its first byte locked.
// file_holder deny PATH [MS]  the same, but others may only read PATH, as a
//                             program that denies writing holds it.
// file_holder alone PATH [MS] the same, but shares PATH with nobody (made when
//                             absent), as a backup or sync tool may hold it.
// file_holder attributes PATH [+h] [+s] [+n]  sets Hidden, System or Not
//                             content indexed on PATH (with its other
//                             attributes), then prints its attributes in hex.
// file_holder short PATH      prints the short (8.3) path of PATH.
// Exit status 0, or 1 when the file does not open.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD POLL_MS = 10;

enum class hold_kind { OPEN, LOCK, DENY_WRITE, ALONE };

DWORD share_of(hold_kind kind) {
  switch (kind) {
    case hold_kind::OPEN:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    case hold_kind::LOCK:
      return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    case hold_kind::DENY_WRITE:
      return FILE_SHARE_READ;
    case hold_kind::ALONE:
      return 0;
  }
  return 0;
}

int hold(const wchar_t* path, DWORD limit_ms, hold_kind kind) {
  const bool lock = kind == hold_kind::LOCK;
  const bool make = lock || kind == hold_kind::ALONE;
  HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, share_of(kind), nullptr,
                         make ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  OVERLAPPED first_byte{};
  if (h != INVALID_HANDLE_VALUE && lock &&
      !LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &first_byte)) {
    CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
  }
  if (h == INVALID_HANDLE_VALUE) {
    std::printf("not held %lu\n", GetLastError());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  ULONGLONG until = GetTickCount64() + limit_ms;
  while (GetTickCount64() < until && GetFileAttributesW(L"release") == INVALID_FILE_ATTRIBUTES)
    Sleep(POLL_MS);
  CloseHandle(h);
  return 0;
}

int set_attributes(const wchar_t* path, int count, wchar_t** flags) {
  DWORD a = GetFileAttributesW(path);
  if (a == INVALID_FILE_ATTRIBUTES) return 1;
  for (int i = 0; i < count; ++i) {
    std::wstring f = flags[i];
    if (f == L"+h") a |= FILE_ATTRIBUTE_HIDDEN;
    if (f == L"+s") a |= FILE_ATTRIBUTE_SYSTEM;
    if (f == L"+n") a |= FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  }
  if (count > 0 && !SetFileAttributesW(path, a)) return 1;
  std::printf("%lx\n", GetFileAttributesW(path));
  return 0;
}

int print_short_name(const wchar_t* path) {
  wchar_t buf[MAX_PATH * 4];
  DWORD n = GetShortPathNameW(path, buf, MAX_PATH * 4);
  if (n == 0 || n >= MAX_PATH * 4) return 1;
  char utf8[MAX_PATH * 16];
  int m = WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(n), utf8, sizeof utf8, nullptr,
                              nullptr);
  std::fwrite(utf8, 1, static_cast<size_t>(m), stdout);
  std::printf("\n");
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 3) return 2;
  std::wstring command = argv[1];
  if (command == L"attributes") return set_attributes(argv[2], argc - 3, argv + 3);
  DWORD limit_ms = argc > 3 ? static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) : 60000;
  if (command == L"hold") return hold(argv[2], limit_ms, hold_kind::OPEN);
  if (command == L"lock") return hold(argv[2], limit_ms, hold_kind::LOCK);
  if (command == L"deny") return hold(argv[2], limit_ms, hold_kind::DENY_WRITE);
  if (command == L"alone") return hold(argv[2], limit_ms, hold_kind::ALONE);
  if (command == L"short") return print_short_name(argv[2]);
  return 2;
}
