// Files on Windows (see file_io.h). Handles are opened with every sharing
// flag, so that a reader never stops another run from replacing the file.
#include <windows.h>

#include <algorithm>

#include "file_io.h"
#include "wide_win32.h"

namespace platform {
namespace {

HANDLE handle_of(file_handle h) { return reinterpret_cast<HANDLE>(h); }
file_handle from_handle(HANDLE h) {
  return h == INVALID_HANDLE_VALUE || h == nullptr ? NO_FILE : reinterpret_cast<file_handle>(h);
}
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr size_t MAX_CALL_BYTES = 1u << 30;  // one ReadFile or WriteFile takes a DWORD

}  // namespace

file_handle open_for_reading(const std::string& path) {
  // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS.
  return from_handle(CreateFileW(system_path(path).c_str(), GENERIC_READ, SHARE_ALL, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

file_handle open_for_writing(const std::string& path) {
  return from_handle(CreateFileW(system_path(path).c_str(), GENERIC_WRITE, SHARE_ALL, nullptr,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

file_handle standard_input() { return from_handle(GetStdHandle(STD_INPUT_HANDLE)); }
file_handle standard_output() { return from_handle(GetStdHandle(STD_OUTPUT_HANDLE)); }
file_handle standard_error() { return from_handle(GetStdHandle(STD_ERROR_HANDLE)); }

// A handle Windows opens is never a standard stream's, whatever is missing.
void guard_standard_streams() {}

int64_t read_some(file_handle h, char* dst, size_t n) {
  DWORD got = 0;
  if (ReadFile(handle_of(h), dst, static_cast<DWORD>(std::min(n, MAX_CALL_BYTES)), &got, nullptr))
    return got;
  // The writer of a pipe has closed it: the end of the input, not an error.
  return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

int64_t write_some(file_handle h, const char* src, size_t n) {
  DWORD put = 0;
  if (!WriteFile(handle_of(h), src, static_cast<DWORD>(std::min(n, MAX_CALL_BYTES)), &put, nullptr))
    return -1;
  return put;
}

bool seek_to(file_handle h, int64_t offset) {
  LARGE_INTEGER to;
  to.QuadPart = offset;
  return SetFilePointerEx(handle_of(h), to, nullptr, FILE_BEGIN) != 0;
}

int64_t regular_size(file_handle h) {
  LARGE_INTEGER size;
  if (GetFileType(handle_of(h)) != FILE_TYPE_DISK || !GetFileSizeEx(handle_of(h), &size)) return -1;
  return size.QuadPart;
}

bool same_open_file(file_handle a, file_handle b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return GetFileInformationByHandle(handle_of(a), &ia) &&
         GetFileInformationByHandle(handle_of(b), &ib) &&
         ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool sync_file(file_handle h) { return FlushFileBuffers(handle_of(h)) != 0; }

bool close_file(file_handle h) { return CloseHandle(handle_of(h)) != 0; }

}  // namespace platform
