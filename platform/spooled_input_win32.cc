// The spool file on Windows (see spooled_input.h): a new name in the user's
// temporary folder, marked temporary so that it stays in the cache.
#include <windows.h>

#include "spooled_input.h"
#include "wide_win32.h"

namespace platform {

file_handle make_spool_file(std::string* path) {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH || GetTempFileNameW(folder, L"tsv", 0, name) == 0) return NO_FILE;
  HANDLE h =
      CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DeleteFileW(name);
    return NO_FILE;
  }
  *path = narrow(name);
  return reinterpret_cast<file_handle>(h);
}

}  // namespace platform
