// file_holder hold PATH [MS]  opens PATH for reading and writing as an editor
//                             does (others may read and write it, not delete
//                             or replace it), prints "held", and keeps it open
//                             until a file named "release" appears in the
//                             current folder or MS milliseconds (60000) pass.
// file_holder short PATH      prints the short (8.3) path of PATH.
// Exit status 0, or 1 when the file does not open.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD POLL_MS = 10;

int hold(const wchar_t* path, DWORD limit_ms) {
  HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  if (command == L"hold")
    return hold(argv[2], argc > 3 ? static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)) : 60000);
  if (command == L"short") return print_short_name(argv[2]);
  return 2;
}
