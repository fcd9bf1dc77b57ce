// The file system on POSIX systems (see fs.h).
#include <sys/stat.h>

#include "fs.h"

namespace platform {

bool path_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 || lstat(path.c_str(), &st) == 0;
}

bool path_leads_somewhere(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace platform
