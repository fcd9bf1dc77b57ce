/*
 * Chooses the spelling of a path to hand to Windows. path_for_system keeps the typed path while
 * the full one is short enough; a longer one is rebuilt with an extended prefix that depends on
 * its form, network share or drive.
 */
#include "long_path.h"

#include <algorithm>

namespace platform {
namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// `\\server\share\...` or `//server/share/...`, but not `\\?\` nor `\\.\`.
bool is_unc(std::wstring_view path) {
  return path.size() > 2 && is_separator(path[0]) && is_separator(path[1]) &&
         !is_extended_path(path);
}

bool is_drive_absolute(std::wstring_view path) {
  // "C:x" has no separator here and depends on the drive's current folder, so it is not absolute.
  return path.size() > 2 && path[1] == L':' && is_separator(path[2]) &&
         ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

std::wstring with_backslashes(std::wstring_view path) {
  std::wstring out(path);
  // Behind the extended prefix Windows does not turn forward slashes into backslashes.
  std::replace(out.begin(), out.end(), L'/', L'\\');
  return out;
}

}  // namespace

bool is_extended_path(std::wstring_view path) {
  if (path.size() < 4 || !is_separator(path[3])) return false;
  std::wstring_view head = path.substr(0, 3);
  return head == L"\\\\?" || head == L"\\??" || head == L"\\\\." || head == L"//?" ||
         head == L"//.";
}

std::wstring path_for_system(std::wstring_view typed, std::wstring_view full) {
  if (is_extended_path(typed) || full.size() <= LONGEST_PLAIN_PATH) return std::wstring(typed);
  if (is_extended_path(full)) return std::wstring(full);
  // substr(2) drops the two leading separators: \\srv\share\f becomes \\?\UNC\srv\share\f.
  if (is_unc(full)) return L"\\\\?\\UNC\\" + with_backslashes(full.substr(2));
  if (is_drive_absolute(full)) return L"\\\\?\\" + with_backslashes(full);
  return std::wstring(typed);  // not a form the extended prefix can take
}

}  // namespace platform
