// The console in the browser (see console_os.h). Standard output and standard
// error are byte streams handed to the page, which shows them as characters
// itself: they get what a pipe gets, Shift_JIS.
#include "console_os.h"
#include "sjis.h"

namespace platform {

console_kind console_kind_of(file_handle) { return console_kind::BYTES; }

bool write_wide_console(file_handle, std::string_view, bool) { return false; }

// As on POSIX for a pipe: a UTF-8 name in Shift_JIS, any other as it came.
std::string name_for_stream(const std::string& path, console_kind) {
  return is_utf8(path) ? to_sjis(path) : path;
}

}  // namespace platform
