// The console on POSIX systems (see console_os.h).
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "console_os.h"
#include "sjis.h"

namespace platform {

console_kind console_kind_of(file_handle h) {
  if (!isatty(static_cast<int>(h))) return console_kind::BYTES;
  // Only a terminal asks for the locale: files and pipes start no faster
  // or slower for it, and their bytes never depend on it.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  bool utf8 = codeset != nullptr &&
              (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  std::setlocale(LC_CTYPE, "C");
  return utf8 ? console_kind::UTF8_TERMINAL : console_kind::BYTES;
}

bool write_wide_console(file_handle, std::string_view, bool) { return false; }

// File names are bytes here. One that is UTF-8 goes to a file or a pipe in
// Shift_JIS, like the message around it; any other, and every name on a
// screen, as it came.
std::string name_for_stream(const std::string& path, console_kind kind) {
  if (kind == console_kind::BYTES && is_utf8(path)) return to_sjis(path);
  return path;
}

}  // namespace platform
