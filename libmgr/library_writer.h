// Safe replacement of a library file: the platform's file replacement, with
// quor's faults.
//
// Every change writes the whole new library to a temporary file in the
// library's own folder and puts it in place of the library only when every
// write succeeded, so a failure, a full disk or a kill at any moment leaves
// the library as it was before or after the change, never half written.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "fault.h"
#include "platform/in_file.h"
#include "platform/out_file.h"
#include "platform/replace_file.h"

namespace libmgr {

// Text read with its byte-order mark skipped, written as the start of a new
// library: a first line that begins with a mark of its own keeps it only
// behind one more, since the next reader skips one.
inline void keep_own_mark(std::string_view first_text, platform::out_file& out) {
  if (platform::in_file::starts_with_byte_order_mark(first_text))
    out.put_raw(platform::in_file::BYTE_ORDER_MARK.data(),
                platform::in_file::BYTE_ORDER_MARK.size());
}

class library_writer {
 public:
  // Makes the temporary file for library_path; FILE_OPEN when the library
  // cannot be written.
  fault begin(const std::string& library_path);

  // Where the new library's bytes go. Write errors are remembered.
  platform::out_file& out() { return file_.out(); }

  // Puts the new library in place and then runs announce (which prints the
  // end message), standard output flushed before and after it: a log shows
  // the end of every change that is in the library, and only those, even
  // when the run is ended by a signal right after. With the library
  // untouched: FILE_WRITE, or FILE_OPEN when another program kept the
  // library open (Windows).
  fault commit(const std::function<void()>& announce);

 private:
  std::string library_path_;  // as the user named it, for its faults
  platform::replace_file file_{".quor-"};
};

}  // namespace libmgr
