// The spool file on POSIX systems (see spooled_input.h): mkstemp in TMPDIR,
// else /tmp.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "spooled_input.h"

namespace platform {

file_handle make_spool_file(std::string* path) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern =
      std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/tessvar-stdin-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return NO_FILE;
  *path = name.data();
  return fd;
}

}  // namespace platform
