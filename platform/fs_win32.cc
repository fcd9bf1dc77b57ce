// The file system on Windows (see fs.h).
#include <windows.h>

#include <cstring>

#include "file_io.h"
#include "fs.h"
#include "wide_win32.h"

namespace platform {

bool path_exists(const std::string& path) {
  return GetFileAttributesW(system_path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool path_leads_somewhere(const std::string& path) {
  // Opening with no access rights follows links and also opens folders.
  HANDLE h = CreateFileW(system_path(path).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

namespace {

// Any file, folder or device by path, for its identity only; NO_FILE when
// nothing opens.
file_handle open_for_identity(const std::string& path) {
  HANDLE h = CreateFileW(system_path(path).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  return h == INVALID_HANDLE_VALUE ? NO_FILE : reinterpret_cast<file_handle>(h);
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  file_handle ha = open_for_identity(a), hb = open_for_identity(b);
  bool same = ha != NO_FILE && hb != NO_FILE && same_open_file(ha, hb);
  if (ha != NO_FILE) close_file(ha);
  if (hb != NO_FILE) close_file(hb);
  return same;
}

// A file's identity: its volume and its 128-bit file id.
struct file_identity {
  ULONGLONG volume = 0;
  FILE_ID_128 id{};
};

bool identify(file_handle h, file_identity* who) {
  FILE_ID_INFO info;
  if (!GetFileInformationByHandleEx(reinterpret_cast<HANDLE>(h), FileIdInfo, &info, sizeof info))
    return false;
  who->volume = info.VolumeSerialNumber;
  who->id = info.FileId;
  return true;
}

// Only a disk file is found out here; a pipe has no file to compare. The
// file id is asked for (FileIdInfo) because Wine answers no other question
// on a standard handle that it inherited from the host, and it gives that
// handle no volume: an unknown volume (0) matches any.
bool standard_output_is(const std::string& path) {
  file_handle out = standard_output();
  if (out == NO_FILE || GetFileType(reinterpret_cast<HANDLE>(out)) != FILE_TYPE_DISK) return false;
  file_handle h = open_for_identity(path);
  if (h == NO_FILE) return false;
  file_identity a, b;
  bool same = identify(out, &a) && identify(h, &b)
                  ? std::memcmp(&a.id, &b.id, sizeof a.id) == 0 &&
                        (a.volume == b.volume || a.volume == 0 || b.volume == 0)
                  : same_open_file(out, h);
  close_file(h);
  return same;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

bool remove_file(const std::string& path) { return DeleteFileW(system_path(path).c_str()) != 0; }

// A file that another program has open without delete sharing (an editor, an
// indexer, a virus scanner) refuses to be replaced until it is closed.
move_result move_over(const std::string& from, const std::string& to) {
  if (MoveFileExW(system_path(from).c_str(), system_path(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return move_result::MOVED;
  DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                 error == ERROR_LOCK_VIOLATION
             ? move_result::TARGET_BUSY
             : move_result::FAILED;
}

// MOVEFILE_WRITE_THROUGH has made the move durable already.
void sync_folder_of(const std::string&) {}

}  // namespace platform
